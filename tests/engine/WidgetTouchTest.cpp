/*
 * Drives widgets with simulated touches and checks which of them receive what, and in what order.
 * Touches go into the headless backend and reach the widgets when it steps, so a test that sends
 * them one by one steps after each. Many tests share a widget that records its events in a vector
 * owned by the test. Others check hit testing, cloning and the search through a widget tree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestScene.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
namespace {

using Type = Widget::TouchEventType;

class WidgetTouchTest : public test::WidgetSceneTest {
protected:
    // A 100 x 50 touchable widget centred at (200, 300) that records its events.
    Widget* addRecordingWidget(Node* parent, std::vector<Type>& events) {
        Widget* widget = Widget::create();
        widget->setContentSize(Size(100.0f, 50.0f));
        widget->setPosition(200.0f, 300.0f);
        widget->setTouchEnabled(true);
        // The listener keeps a reference, so the vector must stay alive for as long as a touch can
        // still reach the widget.
        widget->addTouchEventListener([&events](Widget*, Type type) { events.push_back(type); });
        parent->addChild(widget);
        return widget;
    }
};

// A child coordinate c maps to 100 + 2 * c, so the corner (10, 10) lands on (120, 120) and the 40
// x 20 size becomes 80 x 40. Points on the edge count as inside, as (120, 120) and (200, 160)
// show.
TEST_F(WidgetTouchTest, HitTestFollowsTheWorldTransform) {
    Layout* parent = Layout::create();
    parent->setPosition(100.0f, 100.0f);
    parent->setScale(2.0f);
    scene->addChild(parent);
    Widget* widget = Widget::create();
    widget->setContentSize(Size(40.0f, 20.0f));
    widget->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    widget->setPosition(10.0f, 10.0f);
    parent->addChild(widget);
    // In the world the widget covers x 120..200, y 120..160.
    const struct {
        Vec2 point;
        bool inside;
    } cases[] = {
        {{120.0f, 120.0f}, true},  {{200.0f, 160.0f}, true},  {{160.0f, 140.0f}, true},
        {{119.0f, 140.0f}, false}, {{201.0f, 140.0f}, false}, {{160.0f, 161.0f}, false},
        {{130.0f, 119.0f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(widget->hitTest(c.point), c.inside) << c.point.x << "," << c.point.y;
        EXPECT_EQ(widget->canTakeTouchAt(c.point), c.inside) << c.point.x << "," << c.point.y;
    }
    widget->setRotation(90.0f);  // clockwise about its lower-left corner: x 120..160, y 80..120
    // This point lay below the widget before the turn and the next one lay inside it, so both
    // answers change with the rotation.
    EXPECT_TRUE(widget->hitTest(Vec2(150.0f, 90.0f)));
    EXPECT_FALSE(widget->hitTest(Vec2(180.0f, 140.0f)));
}

// Each case starts from a widget that would get the tap and spoils one condition, on the widget
// itself or on its parent.
TEST_F(WidgetTouchTest, WidgetsThatCannotTakeTouchesGetNone) {
    const struct {
        const char* name;
        void (*setUp)(Layout& parent, Widget& widget);
    } cases[] = {
        {"invisible", [](Layout&, Widget& w) { w.setVisible(false); }},
        {"touch disabled", [](Layout&, Widget& w) { w.setTouchEnabled(false); }},
        {"disabled", [](Layout&, Widget& w) { w.setEnabled(false); }},
        {"invisible parent", [](Layout& p, Widget&) { p.setVisible(false); }},
        {"disabled parent", [](Layout& p, Widget&) { p.setEnabled(false); }},
        {"clipped by the parent",
         [](Layout& p, Widget&) {
             // The widget spans x 150..250, so the tap at 200 is on it but past the clip edge at
             // 180.
             p.setClippingEnabled(true);
             p.setContentSize(Size(180.0f, 720.0f));  // ends left of the widget's centre
         }},
    };
    for (const auto& c : cases) {
        scene->removeAllChildren();
        Layout* parent = Layout::create();
        parent->setContentSize(Size(720.0f, 1280.0f));
        scene->addChild(parent);
        std::vector<Type> events;
        Widget* widget = addRecordingWidget(parent, events);
        c.setUp(*parent, *widget);
        tap(Vec2(200.0f, 300.0f));
        EXPECT_TRUE(events.empty()) << c.name;
    }
}

// The widget covers x 150..250 and y 275..325. A touch that began on it keeps reporting moves
// outside, and the place of the release picks the ending: (210, 305) is back inside and gives
// ENDED, (400, 300) gives CANCELED. A cancel from the backend gives CANCELED even at a point
// inside.
TEST_F(WidgetTouchTest, ReleaseInsideEndsAndReleaseOutsideCancels) {
    const struct {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 release;
        bool cancel;
        std::vector<Type> expected;
    } cases[] = {
        {"tap", {}, {200, 300}, false, {Type::BEGAN, Type::ENDED}},
        {"slide off", {{400, 300}}, {400, 300}, false, {Type::BEGAN, Type::MOVED, Type::CANCELED}},
        {"slide off and back",
         {{400, 300}, {210, 305}},
         {210, 305},
         false,
         {Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}},
        {"cancelled", {}, {200, 300}, true, {Type::BEGAN, Type::CANCELED}},
    };
    for (const auto& c : cases) {
        scene->removeAllChildren();
        std::vector<Type> events;
        Widget* widget = addRecordingWidget(scene, events);
        backend->touchDown(Vec2(200.0f, 300.0f));
        // Without a step here the press would not have been handled yet, and the highlight check
        // would see the old state.
        backend->step();
        EXPECT_TRUE(widget->isHighlighted()) << c.name;
        for (const Vec2& point : c.moves) {
            backend->touchMove(point);
            backend->step();
        }
        if (c.cancel) {
            backend->touchCancel(c.release);
        } else {
            backend->touchUp(c.release);
        }
        backend->step();
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_FALSE(widget->isHighlighted()) << c.name;
    }
}

TEST_F(WidgetTouchTest, SwallowingKeepsTheTouchFromWidgetsBelow) {
    std::vector<Type> below;
    std::vector<Type> above;
    addRecordingWidget(scene, below);
    // Both have the same place and z-order, so the one added last is on top and gets the touch
    // first.
    Widget* top = addRecordingWidget(scene, above);
    tap(Vec2(200.0f, 300.0f));
    EXPECT_EQ(above, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_TRUE(below.empty());

    above.clear();
    top->setSwallowTouches(false);
    tap(Vec2(200.0f, 300.0f));
    EXPECT_EQ(above, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_EQ(below, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

TEST_F(WidgetTouchTest, TurningTouchOffAtTheEndStopsASecondPress) {
    int ended = 0;
    Widget* widget = Widget::create();
    widget->setContentSize(Size(100.0f, 50.0f));
    widget->setPosition(200.0f, 300.0f);
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([&ended](Widget* sender, Type type) {
        if (type == Type::ENDED) {
            ++ended;
            // Made while the first tap is still being handled, this must already keep the second
            // from starting.
            sender->setTouchEnabled(false);
        }
    });
    scene->addChild(widget);
    tap(Vec2(200.0f, 300.0f));
    tap(Vec2(200.0f, 300.0f));
    EXPECT_EQ(ended, 1);
}

TEST_F(WidgetTouchTest, AHandlerMayRemoveItsWidget) {
    int clicks = 0;
    Widget* widget = Widget::create();
    widget->setContentSize(Size(100.0f, 50.0f));
    widget->setPosition(200.0f, 300.0f);
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([](Widget* sender, Type type) {
        if (type == Type::ENDED) {
            // Removal drops the scene's reference in the middle of the touch, yet the click
            // listener is still due after this handler. The widget has to stay alive until that
            // has run, which the click count of 1 shows.
            sender->removeFromParent();
        }
    });
    widget->addClickEventListener([&clicks](Widget*) { ++clicks; });
    scene->addChild(widget);
    tap(Vec2(200.0f, 300.0f));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    backend->step();  // the widget is gone; nothing may touch it any more
    tap(Vec2(200.0f, 300.0f));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouchTest, TurningTouchOffDuringAPressDropsThePressedState) {
    std::vector<Type> events;
    Widget* widget = addRecordingWidget(scene, events);
    backend->touchDown(Vec2(200.0f, 300.0f));
    backend->step();
    ASSERT_TRUE(widget->isHighlighted());
    // The highlight is checked before any step: it must go at once. The later release then sends
    // neither ENDED nor CANCELED, since the widget no longer takes part in the touch.
    widget->setTouchEnabled(false);
    EXPECT_FALSE(widget->isHighlighted());
    backend->touchUp(Vec2(200.0f, 300.0f));
    backend->step();
    EXPECT_EQ(events, std::vector<Type>{Type::BEGAN});
}

TEST_F(WidgetTouchTest, CloneCopiesPropertiesAndChildrenButNotCallbacks) {
    std::vector<Type> events;
    Widget* model = addRecordingWidget(scene, events);
    model->setName("row");
    model->setTag(99999);
    model->setScale(1.5f, 0.5f);
    model->setRotation(10.0f);
    model->setOpacity(128);
    model->setLocalZOrder(3);
    model->setSwallowTouches(false);
    for (int i = 0; i < 3; ++i) {
        Widget* cell = Widget::create();
        cell->setTag(i);
        cell->setName("cell" + std::to_string(i));
        cell->setPosition(10.0f * i, 5.0f);
        cell->setVisible(i != 2);
        model->addChild(cell, i);
    }
    model->addChild(Node::create());  // not a widget: left out

    Widget* copy = model->clone();
    EXPECT_EQ(copy->getName(), "row");
    EXPECT_EQ(copy->getTag(), 99999);
    EXPECT_EQ(copy->getContentSize(), Size(100.0f, 50.0f));
    EXPECT_EQ(copy->getPosition(), model->getPosition());
    EXPECT_EQ(copy->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_FLOAT_EQ(copy->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(copy->getRotation(), 10.0f);
    EXPECT_EQ(copy->getOpacity(), 128);
    EXPECT_EQ(copy->getLocalZOrder(), 3);
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_FALSE(copy->isSwallowTouches());
    // The plain node made four children in the model, so 3 shows that it was left out.
    ASSERT_EQ(copy->getChildrenCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        Node* cell = copy->getChildByTag(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_NE(cell, model->getChildByTag(i));
        EXPECT_EQ(cell->getName(), "cell" + std::to_string(i));
        EXPECT_EQ(cell->getPosition(), Vec2(10.0f * i, 5.0f));
        EXPECT_EQ(cell->isVisible(), i != 2);
        EXPECT_EQ(cell->getLocalZOrder(), i);
    }

    // The copy takes touches of its own, but the model's handler is not called for them.
    model->removeFromParent();
    // The model may be gone after its removal and isn't used again. The copy is brought back to
    // plain scale and rotation and centred where the tap lands.
    copy->setPosition(500.0f, 500.0f);
    copy->setScale(1.0f);
    copy->setRotation(0.0f);
    scene->addChild(copy);
    tap(Vec2(500.0f, 500.0f));
    EXPECT_TRUE(events.empty());
    // Shows that the copy can take a touch at that point, so the empty event list comes from the
    // missing listener and not from a miss.
    EXPECT_TRUE(copy->canTakeTouchAt(Vec2(500.0f, 500.0f)));
}

// The tree holds two matches for "target" with tag 7: deep, inside the first child, and later, a
// direct child of root added last. A level-by-level search would find later first; depth first has
// to give deep.
TEST_F(WidgetTouchTest, SeekFindsWidgetsDepthFirst) {
    Layout* root = Layout::create();
    root->setName("root");
    root->setTag(1);
    Layout* group = Layout::create();
    group->setName("group");
    root->addChild(group);
    Widget* deep = Widget::create();
    deep->setName("target");
    deep->setTag(7);
    group->addChild(deep);
    Node* plain = Node::create();  // not a widget, but searched through
    root->addChild(plain);
    Widget* underPlain = Widget::create();
    underPlain->setName("underPlain");
    underPlain->setTag(8);
    plain->addChild(underPlain);
    Widget* later = Widget::create();
    later->setName("target");
    later->setTag(7);
    root->addChild(later);

    EXPECT_EQ(Helper::seekWidgetByName(root, "root"), root);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 1), root);
    EXPECT_EQ(Helper::seekWidgetByName(root, "target"), deep);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 7), deep);
    EXPECT_EQ(Helper::seekWidgetByName(root, "underPlain"), underPlain);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 8), underPlain);
    EXPECT_EQ(Helper::seekWidgetByName(root, "missing"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 12345), nullptr);
    // A null root counts as a miss and gives null.
    EXPECT_EQ(Helper::seekWidgetByName(nullptr, "root"), nullptr);
}

}  // namespace
}  // namespace engine::ui
