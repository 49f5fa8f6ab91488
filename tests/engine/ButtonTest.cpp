/*
 * Drives buttons with simulated touches in a scene and checks the pictures shown, the zoom and the
 * events reported. The fixture adds a button whose listener appends each touch event to a shared
 * list, which the tests compare as a sequence. Touches go in through the backend, and a frame is
 * stepped before the results are read. Pictures switch at once, while the zoom is animated and
 * needs a few more frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestScene.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

namespace engine::ui {
namespace {

using Type = Widget::TouchEventType;

class ButtonTest : public test::WidgetSceneTest {
protected:
    Button* addButton() {
        Button* button =
            Button::create("ui/bt_normal.png", "ui/bt_pressed.png", "ui/bt_disabled.png");
        button->setPosition(360.0f, 640.0f);
        // The listener writes into the fixture, so events from any button made here land in the
        // same list, in order.
        button->addTouchEventListener([this](Widget*, Type type) { events.push_back(type); });
        scene->addChild(button);
        return button;
    }

    std::vector<Type> events;
};

TEST_F(ButtonTest, TakesItsSizeFromTheNormalPictureAndTakesTouchesAtOnce) {
    Button* button = addButton();
    EXPECT_EQ(button->getContentSize(), Size(120.0f, 60.0f));
    EXPECT_TRUE(button->isTouchEnabled());
    // The picture is 120 x 60 around (360, 640), so it reaches 60 sideways and 30 up and down:
    // offsets of 59 and 29 hit, while 61 misses.
    backend->tap(Vec2(360.0f + 59.0f, 640.0f - 29.0f));
    backend->step();
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    events.clear();
    backend->tap(Vec2(360.0f + 61.0f, 640.0f));
    backend->step();
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTest, PressedZoomGrowsThePicturesAndRestores) {
    Button* button = addButton();
    button->setPressedActionEnabled(true);
    button->setScale(0.9f);  // the game's own pulse must stay untouched
    // The zoom acts on an inner node that carries the pictures, so it does not overwrite a scale
    // that the game sets or animates on the button itself.
    Node* zoom = button->getRendererZoomNode();
    backend->touchDown(Vec2(360.0f, 640.0f));
    backend->step();
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    backend->runFrames(3);  // 0.05 s
    // The default zoom adds 0.1 to the normal scale of 1, reached after 0.05 s, which is 3 frames.
    EXPECT_FLOAT_EQ(zoom->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(zoom->getScaleY(), 1.1f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.9f);

    backend->touchUp(Vec2(360.0f, 640.0f));
    backend->step();
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    backend->runFrames(3);
    EXPECT_FLOAT_EQ(zoom->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(zoom->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.9f);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

// A zoom scale of 0.2 means growth to 1 + 0.2 = 1.2. The point x = 600 lies 240 from the centre,
// far outside the half width of 60, so the zoom goes back while the finger is still down, and
// lifting it there reports CANCELED instead of ENDED.
TEST_F(ButtonTest, ZoomRestoresWhenTheFingerSlidesOff) {
    Button* button = addButton();
    button->setPressedActionEnabled(true);
    button->setZoomScale(0.2f);
    backend->touchDown(Vec2(360.0f, 640.0f));
    backend->runFrames(4);
    EXPECT_FLOAT_EQ(button->getRendererZoomNode()->getScaleX(), 1.2f);
    backend->touchMove(Vec2(600.0f, 640.0f));
    backend->runFrames(4);
    EXPECT_FLOAT_EQ(button->getRendererZoomNode()->getScaleX(), 1.0f);
    backend->touchUp(Vec2(600.0f, 640.0f));
    backend->step();
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::CANCELED}));
}

TEST_F(ButtonTest, ATakenOffButtonComesBackAtItsNormalSize) {
    Button* button = addButton();
    button->setPressedActionEnabled(true);
    backend->touchDown(Vec2(360.0f, 640.0f));
    backend->runFrames(4);
    ASSERT_FLOAT_EQ(button->getRendererZoomNode()->getScaleX(), 1.1f);
    // Leaving the scene gives up the parent's reference, so the test holds its own to be able to
    // add the button again.
    RefPtr<Button> keep(button);
    button->removeFromParent();
    // No frame runs between the removal and this check: the scale has to be reset directly, since
    // an animation would not advance on a node outside the scene.
    EXPECT_FLOAT_EQ(button->getRendererZoomNode()->getScaleX(), 1.0f);
    EXPECT_FALSE(button->isHighlighted());
    // The finger lifts while the button is away, so the button cannot count on a touch end to
    // clear its pressed look.
    backend->touchUp(Vec2(360.0f, 640.0f));
    backend->step();
    scene->addChild(button);
    backend->runFrames(4);
    EXPECT_FLOAT_EQ(button->getRendererZoomNode()->getScaleX(), 1.0f);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
}

// The zoom is off unless asked for, but the pressed picture still appears.
TEST_F(ButtonTest, WithoutThePressedActionThereIsNoZoom) {
    Button* button = addButton();
    backend->touchDown(Vec2(360.0f, 640.0f));
    backend->runFrames(4);
    EXPECT_FLOAT_EQ(button->getRendererZoomNode()->getScaleX(), 1.0f);
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
}

TEST_F(ButtonTest, DisabledButtonsShowTheirDisabledPictureAndTakeNoTouch) {
    Button* button = addButton();
    button->setEnabled(false);
    EXPECT_TRUE(button->getRendererDisabled()->isVisible());
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    backend->tap(Vec2(360.0f, 640.0f));
    backend->step();
    EXPECT_TRUE(events.empty());
    // Enabling again restores both the normal picture and touch input, with the listener still in
    // place.
    button->setEnabled(true);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    backend->tap(Vec2(360.0f, 640.0f));
    backend->step();
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

// With only a normal picture, neither the highlighted nor the disabled state may leave the button
// blank. A picture that cannot be loaded is reported by a false return.
TEST_F(ButtonTest, MissingPicturesFallBackToTheNormalOne) {
    Button* button = Button::create("ui/bt_normal.png");
    scene->addChild(button);
    button->setHighlighted(true);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    button->setHighlighted(false);
    button->setEnabled(false);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_FALSE(button->loadTexturePressed("ui/missing.png"));
}

TEST_F(ButtonTest, AGivenSizeStretchesThePictures) {
    Button* button = addButton();
    // Following the picture's size is switched off first, so that the given size holds. The
    // pictures then scale by 240/120 = 2 and 30/60 = 0.5.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(240.0f, 30.0f));
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleY(), 0.5f);
    // An offset of 119 lies inside the new half width of 120 but outside the picture's own 60, so
    // touches follow the given size.
    EXPECT_TRUE(button->hitTest(Vec2(360.0f + 119.0f, 640.0f)));
}

TEST_F(ButtonTest, CloneKeepsPicturesAndZoomButNotTheHandler) {
    Button* button = addButton();
    button->setPressedActionEnabled(true);
    button->setZoomScale(0.3f);
    button->setTitleText("OK");
    button->setTag(100);
    Button* copy = static_cast<Button*>(button->clone());
    EXPECT_EQ(copy->getNormalFile(), "ui/bt_normal.png");
    EXPECT_EQ(copy->getPressedFile(), "ui/bt_pressed.png");
    EXPECT_EQ(copy->getDisabledFile(), "ui/bt_disabled.png");
    EXPECT_EQ(copy->getContentSize(), Size(120.0f, 60.0f));
    EXPECT_TRUE(copy->isPressedActionEnabled());
    EXPECT_FLOAT_EQ(copy->getZoomScale(), 0.3f);
    EXPECT_EQ(copy->getTitleText(), "OK");
    EXPECT_EQ(copy->getTag(), 100);
    // The original is taken out so that its listener cannot fill the list; the list staying empty
    // then shows that the copy has no listener.
    button->removeFromParent();
    scene->addChild(copy);
    backend->tap(Vec2(360.0f, 640.0f));
    backend->step();
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace engine::ui
