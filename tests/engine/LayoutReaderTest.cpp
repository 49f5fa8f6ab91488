#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestScene.h"
#include "base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelper.h"

namespace engine::ui {
namespace {

class LayoutReaderTest : public test::WidgetSceneTest {
protected:
    // The sink is set first so that nothing the scene's start logs is missed.
    void SetUp() override {
        base::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        WidgetSceneTest::SetUp();
    }
    void TearDown() override {
        base::setLogSink({});
        WidgetSceneTest::TearDown();
    }

    // Returns null when loading fails, and then leaves the scene alone. Callers assert on the
    // result before they use it.
    Widget* loadSample() {
        Widget* root = LayoutReader::widgetFromJsonFile("ui/sample.json");
        if (root) {
            scene->addChild(root);
        }
        return root;
    }
    // Searches the whole tree and then casts, so null means either that no widget has the name or
    // that the widget found is of another type. The null checks after each call therefore test the
    // type as well.
    template <class T>
    T* seek(Widget* root, const char* name) {
        return dynamic_cast<T*>(Helper::seekWidgetByName(root, name));
    }

    // Lines in the order they were logged, including any from the scene's start. A test that
    // counts lines has to clear this first.
    std::vector<std::string> logLines;
};

TEST_F(LayoutReaderTest, BuildsEveryWidgetTypeWithItsProperties) {
    Widget* root = loadSample();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(720.0f, 1280.0f));
    EXPECT_EQ(root->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
    auto* layout = dynamic_cast<Layout*>(root);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(layout->getBackGroundColor(), Color3B(10, 20, 30));
    EXPECT_EQ(layout->getBackGroundColorOpacity(), 200);

    auto* icon = seek<ImageView>(root, "img_icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTag(), 5);
    EXPECT_EQ(icon->getContentSize(), Size(48.0f, 32.0f));  // the picture's own size
    EXPECT_EQ(icon->getTextureFile(), "ui/img_icon.png");   // found beside the layout
    EXPECT_EQ(icon->getPosition(), Vec2(100.0f, 200.0f));
    EXPECT_EQ(icon->getAnchorPoint(), Vec2(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(icon->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(icon->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(icon->getRotation(), 30.0f);
    EXPECT_EQ(icon->getOpacity(), 128);
    EXPECT_EQ(icon->getLocalZOrder(), 2);
    EXPECT_FALSE(icon->isTouchEnabled());

    auto* start = seek<Button>(root, "bt_start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getTag(), 100);
    EXPECT_EQ(start->getContentSize(), Size(120.0f, 60.0f));
    EXPECT_TRUE(start->isTouchEnabled());  // a button's default
    EXPECT_TRUE(start->isPressedActionEnabled());
    EXPECT_FLOAT_EQ(start->getZoomScale(), 0.2f);
    EXPECT_EQ(start->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    auto* locked = seek<Button>(root, "bt_locked");
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->isTouchEnabled());
    EXPECT_FALSE(locked->isEnabled());

    auto* box = seek<CheckBox>(root, "cb_music");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(box->getContentSize(), Size(40.0f, 40.0f));

    auto* bar = seek<LoadingBar>(root, "pg_limit_timer");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40.0f);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->getContentSize(), Size(400.0f, 10.0f));

    auto* group = seek<Layout>(root, "panel_group");
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->isVisible());
    EXPECT_TRUE(group->isClippingEnabled());
    EXPECT_TRUE(group->isTouchEnabled());
    EXPECT_FALSE(group->isSwallowTouches());
    // The start button shows the opposite value to the panel above, so the panel's false is not
    // merely what each widget reports.
    EXPECT_TRUE(start->isSwallowTouches());

    auto* list = seek<ListView>(root, "ListView");
    ASSERT_NE(list, nullptr);
    // The count is asserted, not just expected, because the position check below takes item 1.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_FLOAT_EQ(list->getItemsMargin(), 5.0f);
    // Rows are placed from the top of a list 400 high. The first takes 80, the margin 5, and the
    // second reaches another 80 down, which puts its lower edge at 235.
    EXPECT_FLOAT_EQ(list->getItem(1)->getPositionY(), 400.0f - 80.0f - 5.0f - 80.0f);

    auto* score = seek<TextBMFont>(root, "lbl_score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "12");
    EXPECT_EQ(score->getFntFile(), "ui/test_font.fnt");
    // The width depends on the font's glyphs, so the check asks just that the text was measured at
    // all.
    EXPECT_GT(score->getContentSize().width, 0.0f);
    auto* info = seek<Text>(root, "txt_info");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getString(), "hello");
    EXPECT_FLOAT_EQ(info->getFontSize(), 24.0f);
    EXPECT_EQ(info->getTextHorizontalAlignment(), TextHAlignment::CENTER);
}

TEST_F(LayoutReaderTest, LooksUpByNameAndTagThroughTheTree) {
    Widget* root = loadSample();
    ASSERT_NE(root, nullptr);
    // Direct children by the node lookups; deeper ones by the tree helpers.
    EXPECT_NE(root->getChildByName("bt_start"), nullptr);
    // This image sits inside another widget, so the direct lookup misses it and the tree search
    // below finds it.
    EXPECT_EQ(root->getChildByName("img_deep"), nullptr);
    EXPECT_NE(root->getChildByTag(99999), nullptr);
    Widget* deep = Helper::seekWidgetByName(root, "img_deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->getParent(), Helper::seekWidgetByTag(root, 77));
    // Depth first: the group's image comes before the list's row with the same tag.
    EXPECT_EQ(Helper::seekWidgetByTag(root, 1001), deep);
    auto* list = seek<ListView>(root, "ListView");
    ASSERT_NE(list, nullptr);
    // The same tag gives another widget when the search starts at the list, because the group
    // holding the first match is outside that subtree. Tags need to be unique only within the part
    // of the tree being searched.
    EXPECT_EQ(Helper::seekWidgetByTag(list, 1001), list->getItem(1));
    // Missing values take their defaults.
    Widget* holder = Helper::seekWidgetByTag(root, 77);
    EXPECT_EQ(holder->getPosition(), Vec2::ZERO);
    EXPECT_TRUE(holder->isVisible());
    // A widget without a name reports an empty string, so such rows have to be reached by index or
    // tag.
    EXPECT_EQ(list->getItem(0)->getName(), "");
}

TEST_F(LayoutReaderTest, TheRowTemplateClonesWithItsCells) {
    Widget* root = loadSample();
    ASSERT_NE(root, nullptr);
    auto* list = seek<ListView>(root, "ListView");
    // The template is a direct child of the root and not an item of the list, so emptying the list
    // below leaves it intact.
    auto* model = dynamic_cast<Widget*>(root->getChildByTag(99999));
    ASSERT_NE(model, nullptr);
    list->removeAllItems();
    for (int i = 0; i < 3; ++i) {
        // Each pass makes a separate row from the same template. The template is hidden, so the
        // row is made visible explicitly, and the fresh tag 100 + i lets the checks below tell the
        // rows apart.
        Widget* row = model->clone();
        row->setTag(100 + i);
        row->setVisible(true);
        list->pushBackCustomItem(row);
    }
    ASSERT_EQ(list->getItems().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        Widget* row = list->getItem(i);
        EXPECT_EQ(row->getTag(), 100 + i);
        EXPECT_EQ(row->getContentSize(), Size(600.0f, 80.0f));
        // The cells must come along with the row. They are then fetched by tag, and cell 3 must
        // still be hidden although its row was shown, since visibility is set on the row alone.
        ASSERT_EQ(row->getChildrenCount(), 4u);
        auto* rank = row->getChildByTag<ImageView*>(0);
        ASSERT_NE(rank, nullptr);
        EXPECT_EQ(rank->getTextureFile(), "ui/img_icon.png");
        EXPECT_EQ(rank->getContentSize(), Size(48.0f, 32.0f));
        EXPECT_EQ(rank->getPosition(), Vec2(50.0f, 40.0f));
        EXPECT_EQ(row->getChildByTag(2)->getContentSize(), Size(250.0f, 60.0f));
        EXPECT_FALSE(row->getChildByTag(3)->isVisible());
    }
    // Showing the clones must not change the template they came from.
    EXPECT_FALSE(model->isVisible());
}

TEST_F(LayoutReaderTest, ALoadedButtonTakesTouches) {
    Widget* root = loadSample();
    ASSERT_NE(root, nullptr);
    auto* start = seek<Button>(root, "bt_start");
    // The listener adds the result of a comparison, so the count rises by one for an ENDED event
    // and by zero for the others.
    int ended = 0;
    start->addTouchEventListener([&ended](Widget*, Widget::TouchEventType type) {
        ended += type == Widget::TouchEventType::ENDED;
    });
    // The point has to lie on bt_start as the sample places it. The tap takes effect during the
    // step that follows, so the count is read after it.
    backend->tap(Vec2(360.0f, 300.0f));
    backend->step();
    EXPECT_EQ(ended, 1);
}

TEST_F(LayoutReaderTest, WrongTypesAndBadValuesAreErrorsWithTheirPlace) {
    // Each fragment starts with the path to the faulty value, built from keys and zero-based
    // indexes: a bad zOrder in the second child gives /root/children/1/zOrder. When the text is a
    // bare widget without a "root" key, the path has no /root in front, as in the last row. Empty
    // text fails in the parser, so it names a line instead of a path.
    const struct {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"", "line 1"},
        {"[1, 2]", "expected a widget object"},
        {R"({"root": 5})", "/root: expected a widget object"},
        {R"({"root": {"type": 3}})", "/root/type: expected a string"},
        {R"({"root": {"type": "Slider"}})", "/root/type: unknown widget type \"Slider\""},
        {R"({"root": {"name": ["a"]}})", "/root/name: expected a string"},
        {R"({"root": {"tag": 1.5}})", "/root/tag: expected a whole number"},
        {R"({"root": {"tag": 4294967296}})", "/root/tag: must be"},
        {R"({"root": {"position": [1]}})", "/root/position: expected [number, number]"},
        {R"({"root": {"position": {"x": 1, "y": 2}}})",
         "/root/position: expected [number, number]"},
        {R"({"root": {"size": [-1, 5]}})", "/root/size: must not be negative"},
        {R"({"root": {"scale": "big"}})", "/root/scale: expected [number, number]"},
        {R"({"root": {"opacity": 300}})", "/root/opacity: must be 0 to 255"},
        {R"({"root": {"visible": 1}})", "/root/visible: expected true or false"},
        {R"({"root": {"children": {}}})", "/root/children: expected an array"},
        {R"({"root": {"children": [{}, {"zOrder": "top"}]}})", "/root/children/1/zOrder"},
        {R"({"root": {"type": "ListView", "direction": "diagonal"}})",
         "/root/direction: expected one of vertical, horizontal"},
        {R"({"root": {"type": "Layout", "backgroundColor": [1, 2, 256]}})",
         "/root/backgroundColor"},
        {R"({"root": {"type": "Button", "normal": 7}})", "/root/normal: expected a string"},
        {R"({"root": {"type": "Text", "fontSize": 0}})", "/root/fontSize: must be above 0"},
        {R"({"type": "Layout", "children": [{"type": "Nope"}]})",
         "/children/0/type: unknown widget type"},
    };
    for (const auto& c : cases) {
        std::string error;
        // A fault anywhere in the tree makes the whole load return null, even when it lies in a
        // nested child and the root itself is fine.
        EXPECT_EQ(LayoutReader::widgetFromJsonText(c.text, "", &error), nullptr) << c.text;
        // Matching a fragment leaves the rest of the message free to change. A failure prints both
        // the input and the full message.
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    }
}

TEST_F(LayoutReaderTest, UnknownKeysAreIgnoredAndABareWidgetIsARoot) {
    std::string error;
    // Here "spin" and "extra" are the unknown keys. Their values are an object and a null, so
    // skipping must work for any shape of value and at any depth. The error text is printed if the
    // load fails.
    Widget* root = LayoutReader::widgetFromJsonText(
        R"({"type": "Panel", "tag": 3, "spin": {"fast": true}, "children": [{"type": "Node", "extra": null}]})",
        "", &error);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(root->getTag(), 3);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(LayoutReaderTest, FileErrorsAreLoggedWithThePath) {
    const struct {
        const char* file;
        const char* fragment;
    } cases[] = {
        {"ui/absent.json", "file not found"},
        {"ui/malformed.json", "line 1"},
    };
    for (const auto& c : cases) {
        // Dropping earlier lines makes the count below cover this load alone. The second case
        // would otherwise also see the line from the first.
        logLines.clear();
        EXPECT_EQ(LayoutReader::widgetFromJsonFile(c.file), nullptr) << c.file;
        // One failure must give exactly one line, and that line has to carry both the path and the
        // reason. The assert also guards the access to the first element.
        ASSERT_EQ(logLines.size(), 1u) << c.file;
        EXPECT_NE(logLines[0].find(c.file), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find(c.fragment), std::string::npos) << logLines[0];
    }
}

TEST_F(LayoutReaderTest, AMissingPictureIsLoggedButTheTreeLoads) {
    Widget* root = LayoutReader::widgetFromJsonText(
        R"({"type": "ImageView", "name": "img", "image": "ui/nothing_here.png"})", "");
    ASSERT_NE(root, nullptr);
    // An image view without a size of its own takes the picture's size, so with no picture it
    // stays at zero.
    EXPECT_EQ(root->getContentSize(), Size::ZERO);
    // The captured log may hold lines from the scene's start as well, so the test looks for the
    // file name in any line instead of expecting a fixed count or position.
    bool logged = false;
    for (const std::string& line : logLines) {
        logged = logged || line.find("nothing_here.png") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace engine::ui
