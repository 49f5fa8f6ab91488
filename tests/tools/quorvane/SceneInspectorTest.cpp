// What the script driver reads of a scene: the screen's name apart from its popups, the
// popups bottom up with their readiness and kind, the texts top first with hidden ones left
// out, and the press that reaches the topmost popup's widget before the screen's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SceneInspector.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Widget.h"
#include "screens/Popup.h"

namespace {

using engine::Vec2;
using game::SceneInspector;

// Builds small scenes by hand and checks what SceneInspector reads from them. The fixture gives
// each test a reset director, a new headless backend and a running scene holding one named screen
// layer; the test then adds popups, buttons or labels and queries an inspector made from that
// scene. FakePopup is both a Layer and a game::Popup, so it can sit in the scene while the test
// decides its name, kind and readiness. The inspector reads the scene at each query, so changes
// made after its construction must show in the next answer.
class FakePopup : public engine::Layer, public game::Popup {
public:
    // The new popup goes to autorelease(), so callers don't delete it; each test adds it to
    // m_scene, with an order that puts it above the screen.
    static FakePopup* create(const std::string& name, int kind) {
        auto* popup = new FakePopup();
        popup->init();
        popup->autorelease();
        popup->setName(name);
        popup->m_kind = kind;
        return popup;
    }
    bool IsReady() const override { return ready; }
    int GetKind() const override { return m_kind; }

    // Starts false, so a new popup is listed but not yet showing until a test sets this.
    bool ready = false;

private:
    int m_kind = 0;
};

class SceneInspectorTest : public ::testing::Test {
protected:
    // The director is reset before the new backend and scene are made, so nothing from an earlier
    // test is still running.
    void SetUp() override {
        engine::Director::getInstance()->reset();
        m_backend = std::make_unique<engine::HeadlessBackend>();
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        m_screen = engine::Layer::create();
        m_screen->setName("RankingScene");
        m_scene->addChild(m_screen);
    }
    // Runs while m_backend is still alive, since the fixture's members are destroyed after
    // TearDown.
    void TearDown() override { engine::Director::getInstance()->reset(); }

    static engine::ui::Widget* AddButton(engine::Node* parent, const std::string& name,
                                         const Vec2& at) {
        engine::ui::Widget* button = engine::ui::Widget::create();
        button->setContentSize(engine::Size(100, 60));
        button->setPosition(at);
        button->setName(name);
        button->setTouchEnabled(true);
        parent->addChild(button);
        return button;
    }

    static engine::Label* AddLabel(engine::Node* parent, const std::string& text, const Vec2& at) {
        engine::Label* label = engine::Label::createWithSystemFont(text, "", 24.0f);
        label->setPosition(at);
        parent->addChild(label);
        return label;
    }

    // Owned here, unlike the scene and screen below, which are plain pointers that no test
    // deletes.
    std::unique_ptr<engine::HeadlessBackend> m_backend;
    engine::Scene* m_scene = nullptr;
    engine::Layer* m_screen = nullptr;
};

TEST_F(SceneInspectorTest, TheScreenIsTheNamedLayerAndPopupsAreListedBottomUp) {
    FakePopup* message = FakePopup::create("PopupClass", 7);
    FakePopup* exit = FakePopup::create("PopupExit", 0);
    // Added first but with the higher order, 1001 against 1000, so the expected list proves that
    // popups are sorted by order and not by insertion.
    m_scene->addChild(exit, 1001);
    m_scene->addChild(message, 1000);
    const SceneInspector inspector(m_scene);
    EXPECT_EQ(inspector.ScreenName(), "RankingScene");
    const std::vector<game::OpenPopup> popups = inspector.Popups();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0].name, "PopupClass");
    EXPECT_EQ(popups[0].kind, 7);
    EXPECT_EQ(popups[1].name, "PopupExit");

    // A popup counts as shown once its buttons are ready; a hidden one not at all.
    EXPECT_TRUE(inspector.IsShowing("RankingScene"));
    // Not ready yet, although Popups() has just listed it.
    EXPECT_FALSE(inspector.IsShowing("PopupClass"));
    message->ready = true;
    EXPECT_TRUE(inspector.IsShowing("PopupClass"));
    message->setVisible(false);
    EXPECT_FALSE(inspector.IsShowing("PopupClass"));
    EXPECT_EQ(inspector.Popups().size(), 1u);
}

TEST_F(SceneInspectorTest, TextsAreReadTopFirstAndHiddenOnesAreLeftOut) {
    AddLabel(m_screen, "bottom", Vec2(360, 100));
    AddLabel(m_screen, "top right", Vec2(500, 1200));
    AddLabel(m_screen, "top left", Vec2(100, 1200));
    AddLabel(m_screen, "aside", Vec2(-360, 640));  // slid off the screen
    // Still visible as a node; zero opacity alone must leave it out.
    AddLabel(m_screen, "faded", Vec2(360, 640))->setOpacity(0);
    engine::Node* hidden = engine::Node::create();
    hidden->setVisible(false);
    m_screen->addChild(hidden);
    // The label itself is visible, so it is left out because of its hidden parent.
    AddLabel(hidden, "in a hidden group", Vec2(360, 700));

    const SceneInspector inspector(m_scene);
    std::vector<std::string> texts;
    for (const game::ShownText& text : inspector.Texts()) {
        texts.push_back(text.text);
    }
    // Height decides first, 1200 before 100; at equal height the left one wins, x 100 before 500.
    // The labels were added in another order.
    EXPECT_EQ(texts, (std::vector<std::string>{"top left", "top right", "bottom"}));
    EXPECT_TRUE(inspector.ShowsText("bottom"));
    EXPECT_FALSE(inspector.ShowsText("aside"));
}

TEST_F(SceneInspectorTest, APressFindsTheTopmostPopupsWidgetBeforeTheScreens) {
    engine::ui::Widget* screenOk = AddButton(m_screen, "btn_ok", Vec2(100, 100));
    // Its ready flag stays false, so finding its button below shows that a press does not wait for
    // readiness.
    FakePopup* popup = FakePopup::create("PopupClass", 1);
    m_scene->addChild(popup, 1000);
    engine::ui::Widget* popupOk = AddButton(popup, "btn_ok", Vec2(400, 600));
    AddButton(m_screen, "btn_store", Vec2(300, 300));
    // The inner lambda captures the name by value, because the string passed in is gone by the
    // time the inspector calls it.
    const auto named = [](const std::string& name) {
        return [name](const engine::Node& node) { return node.getName() == name; };
    };
    const SceneInspector inspector(m_scene);
    std::string why;
    EXPECT_EQ(inspector.FindPressable(named("btn_ok"), why), popupOk);
    // An open popup does not block the screen's widgets: a name the popup lacks is still found
    // below it.
    EXPECT_NE(inspector.FindPressable(named("btn_store"), why), nullptr);

    // A disabled widget is named as such; with the popup's one disabled the screen's answers.
    popupOk->setEnabled(false);
    EXPECT_EQ(inspector.FindPressable(named("btn_ok"), why), screenOk);
    screenOk->setTouchEnabled(false);
    EXPECT_EQ(inspector.FindPressable(named("btn_ok"), why), nullptr);
    EXPECT_EQ(why, "it is disabled, not touchable or outside the screen");
    // The same string still holds the last reason, so the empty result shows that a name without
    // any match clears it.
    EXPECT_EQ(inspector.FindPressable(named("btn_none"), why), nullptr);
    EXPECT_EQ(why, "");
}

}  // namespace
