#include <gtest/gtest.h>

#include <vector>

#include "EngineTestScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

namespace engine::ui {
namespace {

using Type = Widget::TouchEventType;

// A 300 x 200 list with its lower-left corner at (100, 100): it covers y 100..300.
class ListViewTest : public test::WidgetSceneTest {
protected:
    // The base setup comes first because it provides the scene that the list is added to.
    void SetUp() override {
        WidgetSceneTest::SetUp();
        list = ListView::create();
        list->setContentSize(Size(300.0f, 200.0f));
        list->setPosition(100.0f, 100.0f);
        scene->addChild(list);
    }

    // Makes a row as wide as the list. With the default height of 50, four rows fill the 200-high
    // view and a fifth makes it scroll.
    static Layout* row(int tag, float height = 50.0f) {
        Layout* item = Layout::create();
        item->setContentSize(Size(300.0f, height));
        item->setTag(tag);
        return item;
    }

    // Set anew for each test and added to the scene, so tests use it without creating or freeing
    // it.
    ListView* list = nullptr;
};

TEST_F(ListViewTest, ItemsAreStackedFromTheTopWithTheMargin) {
    list->setItemsMargin(10.0f);
    for (int i = 0; i < 3; ++i) {
        list->pushBackCustomItem(row(100 + i));
    }
    // Layouts are anchored at their lower-left corner: a 50-high row starting at the top
    // (y 200 in the list) sits at y 150; the next one 60 lower.
    const float expectedY[] = {150.0f, 90.0f, 30.0f};
    ASSERT_EQ(list->getItems().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->getItem(i)->getTag(), 100 + i);
        EXPECT_EQ(list->getItem(i)->getPosition(), Vec2(0.0f, expectedY[i])) << i;
    }
    EXPECT_EQ(list->getChildByTag(101), list->getItem(1));
    // Three rows and two margins need only 170, but the inner container is never smaller than the
    // view. It stays at 200, and so there is nothing to scroll.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300.0f, 200.0f));
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 0.0f);
}

TEST_F(ListViewTest, InsertRemoveAndIndex) {
    for (int i = 0; i < 3; ++i) {
        list->pushBackCustomItem(row(i));
    }
    Layout* inserted = row(9);
    list->insertCustomItem(inserted, 1);
    list->insertCustomItem(row(10), 99);  // past the end appends
    auto tags = [this] {
        std::vector<int> result;
        for (Widget* item : list->getItems()) {
            result.push_back(item->getTag());
        }
        return result;
    };
    EXPECT_EQ(tags(), (std::vector<int>{0, 9, 1, 2, 10}));
    EXPECT_EQ(list->getIndex(inserted), 1);
    // Now second in the list, the row has its lower edge at 200 - 50 - 50 = 100. Removing the row
    // above it later lifts it to 150, so positions follow each edit.
    EXPECT_FLOAT_EQ(inserted->getPositionY(), 100.0f);
    list->removeItem(0);
    list->removeItem(42);  // ignored
    EXPECT_EQ(tags(), (std::vector<int>{9, 1, 2, 10}));
    EXPECT_FLOAT_EQ(inserted->getPositionY(), 150.0f);
    list->removeLastItem();
    EXPECT_EQ(tags(), (std::vector<int>{9, 1, 2}));
    // Taking an item out through the node itself must update the list's items too, not just its
    // children.
    list->getItem(1)->removeFromParent();
    EXPECT_EQ(tags(), (std::vector<int>{9, 2}));
    Widget* plain = Widget::create();
    plain->setContentSize(Size(100.0f, 20.0f));
    list->addChild(plain);  // a widget child becomes the last item
    EXPECT_EQ(list->getIndex(plain), 2);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getChildrenCount(), 0u);
    // An item that is no longer in the list has the index -1.
    EXPECT_EQ(list->getIndex(inserted), -1);
}

TEST_F(ListViewTest, GravityAndHorizontalLists) {
    Widget* narrow = Widget::create();  // anchored in its middle
    narrow->setContentSize(Size(100.0f, 40.0f));
    list->pushBackCustomItem(narrow);
    // The widget is 100 wide and anchored in its middle, so the default centring puts it at x 150
    // of 300. Its y is the top, 200, less half its height of 40. With LEFT and RIGHT the x becomes
    // 50 and 250, half a width from either edge.
    EXPECT_EQ(narrow->getPosition(), Vec2(150.0f, 180.0f));
    list->setGravity(ListView::Gravity::LEFT);
    EXPECT_EQ(narrow->getPosition(), Vec2(50.0f, 180.0f));
    list->setGravity(ListView::Gravity::RIGHT);
    EXPECT_EQ(narrow->getPosition(), Vec2(250.0f, 180.0f));

    list->setDirection(ListView::Direction::HORIZONTAL);
    list->setItemsMargin(5.0f);
    Widget* second = Widget::create();
    second->setContentSize(Size(100.0f, 40.0f));
    list->pushBackCustomItem(second);
    // The gravity was RIGHT before the list turned horizontal, where sideways gravity has no use.
    // It now reads as centred vertically, hence y 100 for both items.
    EXPECT_EQ(list->getGravity(), ListView::Gravity::CENTER_VERTICAL);
    EXPECT_EQ(narrow->getPosition(), Vec2(50.0f, 100.0f));
    // The first item ends at x 100, the margin adds 5, and half the width of 100 leads to the
    // middle at 155.
    EXPECT_EQ(second->getPosition(), Vec2(155.0f, 100.0f));
}

TEST_F(ListViewTest, RecordsItsClippingRectangleForTheBackend) {
    list->pushBackCustomItem(row(0));
    DrawList drawList;
    Director::getInstance()->visitRunningScene(drawList);
    int pushes = 0;
    int pops = 0;
    for (const DrawCommand& command : drawList.commands()) {
        if (command.kind == DrawCommand::Kind::PushClip) {
            ++pushes;
            EXPECT_EQ(command.clipRect, Rect(100.0f, 100.0f, 300.0f, 200.0f));
        } else if (command.kind == DrawCommand::Kind::PopClip) {
            ++pops;
        }
    }
    // Pushes and pops have to balance, or the clip would carry over to whatever is drawn next.
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(list->getClippingRect(), Rect(100.0f, 100.0f, 300.0f, 200.0f));

    // Inside a clipping panel the rectangle is cut to the panel's.
    list->removeFromParent();
    Layout* panel = Layout::create();
    panel->setContentSize(Size(200.0f, 150.0f));
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    panel->addChild(list);
    // The panel covers x 0..200 and y 0..150, and the list x 100..400 and y 100..300. They share x
    // 100..200 and y 100..150, a rectangle of 100 by 50.
    EXPECT_EQ(list->getClippingRect(), Rect(100.0f, 100.0f, 100.0f, 50.0f));
}

TEST_F(ListViewTest, DraggingScrollsBetweenTheEnds) {
    for (int i = 0; i < 6; ++i) {
        list->pushBackCustomItem(row(i));  // 300 high in a 200-high list
    }
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 100.0f);
    // The finger moves up from 150 to 190 in two steps, and the content follows by 40. Row 0
    // therefore rises from y 150 to 190.
    drag(Vec2(200.0f, 150.0f), {{200.0f, 170.0f}, {200.0f, 190.0f}});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 40.0f);
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY(), 190.0f);
    // Another 180 would bring the offset to 220, but it stops at the maximum of 100. The drag back
    // down by 190 stops at 0 in the same way.
    drag(Vec2(200.0f, 110.0f), {{200.0f, 290.0f}});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 100.0f);
    drag(Vec2(200.0f, 290.0f), {{200.0f, 100.0f}});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0.0f);
    list->jumpToBottom();
    // At the end of the content the last row rests on the lower edge of the view.
    EXPECT_FLOAT_EQ(list->getItem(5)->getPositionY(), 0.0f);
}

TEST_F(ListViewTest, HorizontalListsScrollWithSidewaysDrags) {
    list->setDirection(ListView::Direction::HORIZONTAL);
    for (int i = 0; i < 4; ++i) {
        Layout* item = Layout::create();
        item->setContentSize(Size(100.0f, 200.0f));
        list->pushBackCustomItem(item);  // 400 wide in a 300-wide list
    }
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 100.0f);
    drag(Vec2(300.0f, 200.0f), {{270.0f, 200.0f}});  // leftwards brings later items in
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 30.0f);
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionX(), -30.0f);
    drag(Vec2(300.0f, 200.0f), {{300.0f, 120.0f}});  // vertical moves do nothing
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 30.0f);
    // Moving right by 240 from an offset of 30 would go below zero, so the list stops at its
    // start.
    drag(Vec2(150.0f, 200.0f), {{390.0f, 200.0f}});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0.0f);
}

TEST_F(ListViewTest, ADragStartingOnAButtonScrollsAndCancelsTheButton) {
    for (int i = 0; i < 6; ++i) {
        list->pushBackCustomItem(row(i));
    }
    Button* button = Button::create("ui/bt_normal.png");
    button->setPosition(150.0f, 25.0f);
    std::vector<Type> events;
    button->addTouchEventListener([&events](Widget*, Type type) { events.push_back(type); });
    list->getItem(0)->addChild(button);
    // The first row spans y 250..300 on screen; the button sits at its centre.
    backend->touchDown(Vec2(250.0f, 275.0f));
    // A move of 5 points is still within the tolerance, so the button keeps the touch and stays
    // highlighted. The next move, to 300, goes beyond it.
    backend->touchMove(Vec2(250.0f, 280.0f));
    backend->step();
    EXPECT_TRUE(button->isHighlighted());
    backend->touchMove(Vec2(250.0f, 300.0f));
    backend->step();
    EXPECT_FALSE(button->isHighlighted());  // the list has taken the drag
    backend->touchUp(Vec2(250.0f, 300.0f));
    backend->step();
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 20.0f);  // the 5-point start does not count
    // Just the first and last events are fixed here, since the number of moves in between is not
    // the point. The button must end with CANCELED and not ENDED, or a scroll would also count as
    // a click.
    EXPECT_EQ(events.front(), Type::BEGAN);
    EXPECT_EQ(events.back(), Type::CANCELED);

    // A short wobble stays a tap.
    list->jumpToTop();
    events.clear();
    // Four points stay under the limit, so the list does not move and the button gets a complete
    // tap.
    drag(Vec2(250.0f, 275.0f), {{250.0f, 279.0f}});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0.0f);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::ENDED}));
}

TEST_F(ListViewTest, ItemsScrolledOutOfSightTakeNoTouch) {
    for (int i = 0; i < 6; ++i) {
        list->pushBackCustomItem(row(i));
    }
    Button* button = Button::create("ui/bt_normal.png");
    button->setPosition(150.0f, 25.0f);
    std::vector<Type> events;
    button->addTouchEventListener([&events](Widget*, Type type) { events.push_back(type); });
    // Row 5 spans y 0..50 on screen, below the list: the button's centre there is hidden.
    list->getItem(5)->addChild(button);
    // The button's own hit test ignores clipping and reports a hit. This proves that the missing
    // events below come from the list's clipping and not from a tap beside the button.
    ASSERT_TRUE(button->hitTest(Vec2(250.0f, 25.0f)));
    backend->tap(Vec2(250.0f, 25.0f));
    backend->step();
    EXPECT_TRUE(events.empty());
    list->jumpToBottom();  // row 5 now spans y 100..150 on screen
    backend->tap(Vec2(250.0f, 125.0f));
    backend->step();
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

TEST_F(ListViewTest, AnItemThatGrowsIsLaidOutBeforeDrawing) {
    list->pushBackCustomItem(row(0));
    list->pushBackCustomItem(row(1));
    // Growing the row does not need to move its neighbours at once. The draw pass below must do
    // so, giving y 200 - 80 = 120 for the first row and 120 - 50 = 70 for the second.
    list->getItem(0)->setContentSize(Size(300.0f, 80.0f));
    DrawList drawList;
    Director::getInstance()->visitRunningScene(drawList);
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY(), 120.0f);
    EXPECT_FLOAT_EQ(list->getItem(1)->getPositionY(), 70.0f);
}

TEST_F(ListViewTest, CloneKeepsTheItemsInOrder) {
    list->setItemsMargin(4.0f);
    for (int i = 0; i < 3; ++i) {
        list->pushBackCustomItem(row(100 + i));
    }
    auto* copy = static_cast<ListView*>(list->clone());
    ASSERT_EQ(copy->getItems().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy->getItem(i)->getTag(), 100 + i);
        // The items must be new objects, because a node has one parent and cannot sit in both
        // lists.
        EXPECT_NE(copy->getItem(i), list->getItem(i));
        EXPECT_EQ(copy->getItem(i)->getPosition(), list->getItem(i)->getPosition());
    }
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_FLOAT_EQ(copy->getItemsMargin(), 4.0f);
}

TEST_F(ListViewTest, TheWheelScrollsTheListUnderThePointerOnly) {
    for (int i = 0; i < 10; ++i) {
        list->pushBackCustomItem(row(i));  // 500 points of rows in a 200-point list
    }
    ListView* other = ListView::create();
    other->setContentSize(Size(300.0f, 200.0f));
    other->setPosition(100.0f, 400.0f);
    for (int i = 0; i < 10; ++i) {
        other->pushBackCustomItem(row(i));
    }
    scene->addChild(other);
    backend->runFrames(1);

    const struct {
        Vec2 at;
        float lines;
        float listOffset;
        float otherOffset;
    } steps[] = {
        {{250, 200}, -2.0f, 120.0f, 0.0f},   // towards the user: down the list
        {{250, 200}, 1.0f, 60.0f, 0.0f},     // away: back up
        {{250, 200}, -10.0f, 300.0f, 0.0f},  // held at the last item
        {{250, 200}, 9.0f, 0.0f, 0.0f},      // and at the first
        {{250, 500}, -1.0f, 0.0f, 60.0f},    // over the other list
        {{50, 200}, -1.0f, 0.0f, 60.0f},     // beside both
    };
    for (const auto& step : steps) {
        backend->mouseWheel(step.at, step.lines);
        backend->runFrames(1);
        EXPECT_FLOAT_EQ(list->getScrollOffset(), step.listOffset) << step.lines;
        EXPECT_FLOAT_EQ(other->getScrollOffset(), step.otherOffset) << step.lines;
    }
    // A list that takes no touches, or is hidden, is not scrolled by the wheel either.
    list->setTouchEnabled(false);
    backend->mouseWheel({250, 200}, -1.0f);
    backend->runFrames(1);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0.0f);
    other->setVisible(false);
    backend->mouseWheel({250, 500}, -1.0f);
    backend->runFrames(1);
    EXPECT_FLOAT_EQ(other->getScrollOffset(), 60.0f);
}

}  // namespace
}  // namespace engine::ui
