/*
 * Checks UI widgets by the geometry they record, not by rendered pixels. Tests of drawing put a
 * widget into the fixture's scene, let the Director visit that scene into a fresh DrawList, and
 * compare the recorded boxes, colours or textures with numbers worked out from the picture's size.
 * The box takes in whatever textured triangles the scene holds, so a stray textured node would
 * widen it and spoil the comparison. Text widgets are checked by their content sizes alone, and
 * several tests also clone a widget to see that its settings go along.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestScene.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

// The world-space box of everything drawn with a texture.
Rect texturedBounds(const DrawList& drawList) {
    // The extents start inside out, so the first vertex replaces them all. If no textured vertex
    // turns up, minX stays above maxX and the result is Rect::ZERO, which the tests read as
    // "nothing drawn".
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const DrawCommand& command : drawList.commands()) {
        // Untextured triangles, such as a layout's solid fill, would stretch the box past the
        // picture being measured.
        if (command.kind != DrawCommand::Kind::Triangles || !command.texture) {
            continue;
        }
        for (uint32_t i = 0; i < command.vertexCount; ++i) {
            // The commands share one vertex array, so a command's own vertices start at
            // firstVertex.
            const Vec2& p = drawList.vertices()[command.firstVertex + i].position;
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    return minX > maxX ? Rect::ZERO : Rect(minX, minY, maxX - minX, maxY - minY);
}

class WidgetPictureTest : public test::WidgetSceneTest {
protected:
    // Starts from an empty list at each call, so a test can change a widget and measure again
    // without the earlier drawing counting.
    Rect drawnBounds() {
        DrawList drawList;
        Director::getInstance()->visitRunningScene(drawList);
        return texturedBounds(drawList);
    }
};

// LEFT keeps the bar's left edge in place and RIGHT its right edge: 25 percent of 200 is 50 wide,
// starting at 200 or at 400 - 50 = 350. Percentages outside 0 to 100 are clamped, so 140 draws the
// full bar and -5 draws nothing.
TEST_F(WidgetPictureTest, LoadingBarShowsItsPercentFromEitherEdge) {
    // bar.png is 200 x 20; the bar is centred at (300, 100): x 200..400.
    const struct {
        LoadingBar::Direction direction;
        float percent;
        Rect expected;
    } cases[] = {
        {LoadingBar::Direction::LEFT, 100.0f, {200, 90, 200, 20}},
        {LoadingBar::Direction::LEFT, 25.0f, {200, 90, 50, 20}},
        {LoadingBar::Direction::RIGHT, 25.0f, {350, 90, 50, 20}},
        {LoadingBar::Direction::LEFT, 140.0f, {200, 90, 200, 20}},
        {LoadingBar::Direction::RIGHT, 0.0f, Rect::ZERO},
        {LoadingBar::Direction::LEFT, -5.0f, Rect::ZERO},
    };
    for (const auto& c : cases) {
        // The bar of the case before has to go, or its box would be merged into this one.
        scene->removeAllChildren();
        LoadingBar* bar = LoadingBar::create("ui/bar.png", c.direction, c.percent);
        bar->setPosition(300.0f, 100.0f);
        scene->addChild(bar);
        // The content size stays that of the whole picture, however little of it is shown.
        EXPECT_EQ(bar->getContentSize(), Size(200.0f, 20.0f));
        EXPECT_FLOAT_EQ(bar->getPercent(), std::clamp(c.percent, 0.0f, 100.0f));
        EXPECT_EQ(drawnBounds(), c.expected) << c.percent;
    }
}

TEST_F(WidgetPictureTest, LoadingBarWithAGivenSizeStretchesThePartShown) {
    LoadingBar* bar = LoadingBar::create("ui/bar.png", 50.0f);
    // Has to be switched off for the size given next to hold; otherwise the widget follows its
    // picture's size.
    bar->ignoreContentAdaptWithSize(false);
    bar->setContentSize(Size(400.0f, 10.0f));
    bar->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    scene->addChild(bar);
    // Half of the given width of 400 is shown at the full given height of 10, so the percentage
    // applies to the stretched bar and not to the picture's 200 x 20.
    EXPECT_EQ(drawnBounds(), Rect(0.0f, 0.0f, 200.0f, 10.0f));
    auto* copy = static_cast<LoadingBar*>(bar->clone());
    EXPECT_FLOAT_EQ(copy->getPercent(), 50.0f);
    EXPECT_EQ(copy->getContentSize(), Size(400.0f, 10.0f));
}

TEST_F(WidgetPictureTest, ImageViewFollowsItsPictureUnlessSized) {
    ImageView* view = ImageView::create("ui/img_icon.png");
    view->setPosition(100.0f, 100.0f);
    scene->addChild(view);
    EXPECT_EQ(view->getContentSize(), Size(48.0f, 32.0f));
    // The view is centred on its position: 100 - 48 / 2 = 76 and 100 - 32 / 2 = 84.
    EXPECT_EQ(drawnBounds(), Rect(76.0f, 84.0f, 48.0f, 32.0f));
    view->ignoreContentAdaptWithSize(false);
    view->setContentSize(Size(96.0f, 16.0f));
    // The picture is stretched to the given size around the same centre: 100 - 96 / 2 = 52 and 100
    // - 16 / 2 = 92.
    EXPECT_EQ(drawnBounds(), Rect(52.0f, 92.0f, 96.0f, 16.0f));
    view->loadTexture("ui/check_bg.png");  // a new picture keeps the given size
    EXPECT_EQ(view->getContentSize(), Size(96.0f, 16.0f));
    EXPECT_FALSE(view->loadTexture("ui/absent.png"));
}

TEST_F(WidgetPictureTest, FadingAParentFadesTheRenderers) {
    Layout* panel = Layout::create();
    scene->addChild(panel);
    ImageView* view = ImageView::create("ui/img_icon.png");
    panel->addChild(view);
    // Set on the grandparent of the node that draws: the value has to pass through the view to its
    // renderer, and from there into the vertex colours.
    panel->setOpacity(128);
    EXPECT_EQ(view->getVirtualRenderer()->getDisplayedOpacity(), 128);
    DrawList drawList;
    Director::getInstance()->visitRunningScene(drawList);
    ASSERT_FALSE(drawList.vertices().empty());
    EXPECT_EQ(drawList.vertices()[0].color.a, 128);
}

TEST_F(WidgetPictureTest, LayoutFillsItsBackgroundBeneathItsChildren) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100.0f, 50.0f));
    panel->setPosition(10.0f, 20.0f);
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B(255, 0, 0));
    panel->setBackGroundColorOpacity(102);
    panel->addChild(ImageView::create("ui/img_icon.png"));
    scene->addChild(panel);
    DrawList drawList;
    Director::getInstance()->visitRunningScene(drawList);
    // Commands are kept in drawing order, so the fill must come first and the picture after it to
    // lie on top. The assertion guards the two index accesses below.
    ASSERT_GE(drawList.commands().size(), 2u);
    const DrawCommand& fill = drawList.commands()[0];
    EXPECT_EQ(fill.texture, nullptr);
    const DrawVertex& corner = drawList.vertices()[fill.firstVertex + 5];  // bottom-left
    // The fill's corner is the panel's own position, so a Layout is placed by its bottom-left
    // corner and not by its centre.
    EXPECT_EQ(corner.position, Vec2(10.0f, 20.0f));
    EXPECT_EQ(corner.color, Color4B(255, 0, 0, 102));
    EXPECT_NE(drawList.commands()[1].texture, nullptr);
}

TEST_F(WidgetPictureTest, LayoutBackgroundPictureIsCentredAtItsOwnSize) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100.0f, 60.0f));
    panel->setPosition(10.0f, 20.0f);
    EXPECT_TRUE(panel->setBackGroundImage("ui/img_icon.png"));
    scene->addChild(panel);
    EXPECT_EQ(panel->getBackGroundImageTextureSize(), Size(48.0f, 32.0f));
    // The panel's centre is (10 + 50, 20 + 30) = (60, 50); taking off half the picture, 24 and 16,
    // gives (36, 34).
    EXPECT_EQ(drawnBounds(), Rect(36.0f, 34.0f, 48.0f, 32.0f));
    panel->setContentSize(Size(200.0f, 60.0f));
    // Widening the panel to 200 moves its centre to x = 110, so the picture is placed again at 110
    // - 24 = 86 without being stretched.
    EXPECT_EQ(drawnBounds(), Rect(86.0f, 34.0f, 48.0f, 32.0f));
    auto* copy = static_cast<Layout*>(panel->clone());
    EXPECT_EQ(copy->getBackGroundImageFile(), "ui/img_icon.png");
    panel->removeBackGroundImage();
    EXPECT_EQ(drawnBounds(), Rect::ZERO);
}

TEST_F(WidgetPictureTest, TextWidgetsTakeTheirTextsSize) {
    TextBMFont* score = TextBMFont::create("12", "ui/test_font.fnt");
    ASSERT_NE(score->getVirtualRenderer(), nullptr);
    // The width of one digit is measured from a second widget, so the test need not know the
    // font's own advances.
    const float oneWide = TextBMFont::create("1", "ui/test_font.fnt")->getContentSize().width;
    EXPECT_GT(oneWide, 0.0f);
    EXPECT_GT(score->getContentSize().width, oneWide);
    EXPECT_FLOAT_EQ(score->getContentSize().height, 24.0f);  // the font's line height
    // A shorter string has to shrink the widget again, so the size is worked out anew and does not
    // merely grow.
    score->setString("1");
    EXPECT_FLOAT_EQ(score->getContentSize().width, oneWide);
    auto* copy = static_cast<TextBMFont*>(score->clone());
    EXPECT_EQ(copy->getString(), "1");
    EXPECT_EQ(copy->getFntFile(), "ui/test_font.fnt");
    EXPECT_FALSE(TextBMFont::create()->setFntFile("ui/absent.fnt"));

    Text* text = Text::create("hello", "", 24.0f);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "hello");
    EXPECT_EQ(text->getContentSize(), text->getVirtualRenderer()->getContentSize());
    // Until now the widget took its label's size. A given area becomes both the widget's size and
    // the label's dimensions, and the clone below has to keep it.
    text->setTextAreaSize(Size(300.0f, 40.0f));
    EXPECT_EQ(text->getContentSize(), Size(300.0f, 40.0f));
    EXPECT_EQ(text->getVirtualRenderer()->getDimensions(), Size(300.0f, 40.0f));
    auto* textCopy = static_cast<Text*>(text->clone());
    EXPECT_EQ(textCopy->getString(), "hello");
    EXPECT_FLOAT_EQ(textCopy->getFontSize(), 24.0f);
    EXPECT_EQ(textCopy->getContentSize(), Size(300.0f, 40.0f));
}

}  // namespace
}  // namespace engine::ui
