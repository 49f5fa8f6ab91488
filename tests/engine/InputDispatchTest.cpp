// Touch and key dispatch: priority order, claiming, swallowing, eligibility.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using Phase = EventDispatcher::TouchPhase;

// Each test starts with a freshly reset Director running an empty scene. Listeners append
// space-terminated words to log, so one string comparison checks both who was called and in what
// order.
class InputDispatch : public ::testing::Test {
protected:
    // Also called by hand in IneligibleNodesGetNothing, so it has to work more than once per test.
    // It replaces scene but leaves log alone.
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // Looked up on each call, so no test keeps a dispatcher pointer across a Director reset.
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // A node whose touch listener logs "<name>.<phase>" and claims when told to.
    Node* addTouchNode(Node* parent, const std::string& name, int z, bool claims, bool swallows) {
        Node* node = Node::create();
        parent->addChild(node, z, name);
        listen(node, name, claims, swallows);
        return node;
    }
    // With a null node the listener comes back unregistered, and the caller has to register it, as
    // the fixed-priority test does.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims,
                                       bool swallows) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The name is captured by value because the callbacks run after the caller's string is
        // gone. The returned bool is the claim: true brings this listener the later phases of the
        // touch.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log += name + ".began ";
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log += name + ".moved "; };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log += name + ".ended "; };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { log += name + ".cancelled "; };
        if (node) {
            dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        }
        return listener;
    }
    void touch(Phase phase, const Vec2& at = Vec2(10, 10), int id = 0) {
        dispatcher()->handleTouch(phase, id, at);
    }

    Scene* scene = nullptr;
    std::string log;
};

// Both nodes would claim, but "high" (z 2) is asked before "low" (z 1) and swallows the touch.
// "low" never sees the start, so it gets no move or end either.
TEST_F(InputDispatch, TopmostNodeIsAskedFirstAndASwallowingClaimStopsTheRest) {
    addTouchNode(scene, "low", 1, true, true);
    addTouchNode(scene, "high", 2, true, true);
    touch(Phase::DOWN);
    touch(Phase::MOVE);
    touch(Phase::UP);
    EXPECT_EQ(log, "high.began high.moved high.ended ");
}

// No listener claims, so all five are asked and the log shows the full order. Children with z 0 or
// more come before their parent, and the child at z -1 comes after it, just as it would be drawn
// beneath it.
TEST_F(InputDispatch, OrderIsTheReverseOfDrawingOrder) {
    Node* parent = addTouchNode(scene, "parent", 0, false, false);
    addTouchNode(parent, "below", -1, false, false);
    addTouchNode(parent, "first", 0, false, false);
    addTouchNode(parent, "second", 0, false, false);  // same z, later arrival: on top
    addTouchNode(scene, "overlay", 1000, false, false);
    touch(Phase::DOWN);
    EXPECT_EQ(log, "overlay.began second.began first.began parent.began below.began ");
}

// "top" claims without swallowing, so the two below are still asked. "middle" refuses and drops
// out after its began. The two claimers then receive each later phase, in the order in which they
// were asked.
TEST_F(InputDispatch, OnlyClaimingListenersFollowTheTouchAndNonSwallowingLetOthersClaim) {
    addTouchNode(scene, "bottom", 0, true, false);
    addTouchNode(scene, "middle", 1, false, false);
    addTouchNode(scene, "top", 2, true, false);
    touch(Phase::DOWN);
    touch(Phase::MOVE);
    touch(Phase::UP);
    EXPECT_EQ(log,
              "top.began middle.began bottom.began top.moved bottom.moved top.ended "
              "bottom.ended ");
}

// "blocked" sits above "under" (its parent has z 5 against 0) and would swallow the touch. A log
// with only "under" therefore proves that the blocked node was passed over and did not stop the
// touch.
TEST_F(InputDispatch, IneligibleNodesGetNothing) {
    const struct {
        const char* what;
        std::function<void(Node* node, Node* parent)> make;
    } cases[] = {
        {"invisible node", [](Node* node, Node*) { node->setVisible(false); }},
        {"invisible parent", [](Node*, Node* parent) { parent->setVisible(false); }},
        {"paused node", [](Node* node, Node*) { node->pause(); }},
        {"removed from the scene",
         [](Node* node, Node*) {
             // The extra reference keeps the node alive through the removal, and autorelease()
             // puts off the matching release. The case is thus about a living node outside the
             // scene, not a destroyed one.
             node->retain();
             node->removeFromParentAndCleanup(false);
             node->autorelease();
         }},
    };
    for (const auto& c : cases) {
        // Gives each case a new scene, so nodes and listeners from the case before cannot answer.
        // The log needs its own clear, since SetUp() does not touch it.
        SetUp();
        log.clear();
        Node* parent = Node::create();
        scene->addChild(parent, 5);
        Node* node = addTouchNode(parent, "blocked", 0, true, true);
        addTouchNode(scene, "under", 0, true, true);
        c.make(node, parent);
        touch(Phase::DOWN);
        touch(Phase::UP);
        EXPECT_EQ(log, "under.began under.ended ") << c.what;
    }
}

// Negative priorities run before the scene graph and positive ones after it, in ascending order:
// -9, -3, the node, 5. Registration happens in another order, so the log cannot match by accident.
TEST_F(InputDispatch, FixedPrioritiesSurroundTheSceneGraph) {
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "after", false, false), 5);
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "before", false, false), -3);
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "first", false, false), -9);
    addTouchNode(scene, "node", 0, false, false);
    touch(Phase::DOWN);
    EXPECT_EQ(log, "first.began before.began node.began after.began ");
}

// Touch 0 is active when touch 1 goes down, so the whole of touch 1 is ignored, including its move
// and its end. Once touch 0 is up, the same id 1 is accepted as a new touch.
TEST_F(InputDispatch, OneTouchAtATime) {
    addTouchNode(scene, "n", 0, true, true);
    touch(Phase::DOWN, Vec2(1, 1), 0);
    touch(Phase::DOWN, Vec2(2, 2), 1);
    touch(Phase::MOVE, Vec2(3, 3), 1);
    touch(Phase::UP, Vec2(3, 3), 1);
    touch(Phase::UP, Vec2(4, 4), 0);
    EXPECT_EQ(log, "n.began n.ended ");
    touch(Phase::DOWN, Vec2(5, 5), 1);
    EXPECT_EQ(log, "n.began n.ended n.began ");
}

TEST_F(InputDispatch, TouchKeepsStartPreviousAndCurrentLocations) {
    Vec2 start;
    Vec2 previous;
    Vec2 current;
    Node* node = Node::create();
    scene->addChild(node);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    // Each move overwrites the three locals, so the values of the last move remain. Two moves are
    // needed to tell the start (10, 10) from the previous location (20, 15).
    listener->onTouchMoved = [&](Touch* t, Event* e) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        current = t->getLocation();
        EXPECT_EQ(e->getCurrentTarget(), node);
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    touch(Phase::DOWN, Vec2(10, 10));
    touch(Phase::MOVE, Vec2(20, 15));
    touch(Phase::MOVE, Vec2(30, 40));
    EXPECT_EQ(start, Vec2(10, 10));
    EXPECT_EQ(previous, Vec2(20, 15));
    EXPECT_EQ(current, Vec2(30, 40));
}

TEST_F(InputDispatch, ListenerRemovedDuringDispatchIsNotCalled) {
    EventListenerTouchOneByOne* lower = nullptr;
    Node* top = Node::create();
    scene->addChild(top, 2);
    auto* remover = EventListenerTouchOneByOne::create();
    // lower is captured by reference because it is assigned only further down, before the touch is
    // sent. Returning false matters: a claim could also explain the silence of the lower listener,
    // and the removal would go untested.
    remover->onTouchBegan = [&](Touch*, Event*) {
        dispatcher()->removeEventListener(lower);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(remover, top);
    Node* bottom = Node::create();
    scene->addChild(bottom, 1);
    lower = listen(bottom, "lower", true, true);
    touch(Phase::DOWN);
    EXPECT_EQ(log, "");
    EXPECT_FALSE(lower->isRegistered());
}

TEST_F(InputDispatch, DestroyedNodeTakesItsListenersAlong) {
    Node* node = addTouchNode(scene, "gone", 0, true, true);
    // Dropping the parent's reference is not enough to destroy the node while the pool still holds
    // one, so the tick has to come before the checks.
    node->removeFromParent();
    Director::getInstance()->tick(1.0f / 60.0f);  // drains the frame's pool
    EXPECT_FALSE(dispatcher()->hasEventListenersForTarget(node));
    touch(Phase::DOWN);
    EXPECT_EQ(log, "");
}

// Cancelling ends the touch without an UP: the claimer hears cancelled instead of ended, and the
// dispatcher no longer counts a touch as active.
TEST_F(InputDispatch, CancelReachesTheClaimingListener) {
    addTouchNode(scene, "n", 0, true, true);
    touch(Phase::DOWN);
    dispatcher()->cancelActiveTouch();
    EXPECT_EQ(log, "n.began n.cancelled ");
    EXPECT_FALSE(dispatcher()->hasActiveTouch());
}

TEST_F(InputDispatch, EscapeAndBackspaceArriveAsTheBackKey) {
    std::string keys;
    Node* node = Node::create();
    scene->addChild(node);
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](KeyCode key, Event*) {
        // The comparison binds tighter than the conditional, and += comes last, so a whole word is
        // chosen and then appended.
        keys += key == KeyCode::KEY_BACK ? "back-down " : "other-down ";
    };
    listener->onKeyReleased = [&](KeyCode key, Event*) {
        keys += key == KeyCode::KEY_BACK ? "back-up " : "other-up ";
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    const KeyCode reported[] = {KeyCode::KEY_ESCAPE, KeyCode::KEY_BACKSPACE, KeyCode::KEY_BACK,
                                KeyCode::KEY_A};
    // Three of the four keys are expected as KEY_BACK, for both press and release. KEY_A shows
    // that other keys are not turned into it.
    for (KeyCode key : reported) {
        dispatcher()->handleKey(key, true);
        dispatcher()->handleKey(key, false);
    }
    EXPECT_EQ(keys, "back-down back-up back-down back-up back-down back-up other-down other-up ");
    // Pausing the node must silence its keyboard listener. The callbacks only ever append, so an
    // unchanged length is enough to show that nothing arrived.
    node->pause();
    dispatcher()->handleKey(KeyCode::KEY_ESCAPE, false);
    EXPECT_EQ(keys.size(), std::string("back-down back-up back-down back-up back-down back-up "
                                       "other-down other-up ")
                               .size());
}

TEST_F(InputDispatch, DisabledListenerStaysRegisteredButHearsNothing) {
    Node* node = Node::create();
    scene->addChild(node);
    EventListenerTouchOneByOne* listener = listen(node, "n", true, true);
    listener->setEnabled(false);
    touch(Phase::DOWN);
    touch(Phase::UP);
    EXPECT_EQ(log, "");
    // Enabling is enough to hear touches again, with no second registration. The UP before it
    // completes the first touch, so the next DOWN begins a new one.
    listener->setEnabled(true);
    touch(Phase::DOWN);
    EXPECT_EQ(log, "n.began ");
}

}  // namespace
}  // namespace engine
