// Running, stopping and counting actions, also from inside their own call-backs.

#include <gtest/gtest.h>

#include "EngineTestScene.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

class ActionManagerFixture : public test::ActionSceneTest {};

// Counts its own destruction, to prove a node really goes away.
class TrackedNode : public Node {
public:
    // The counter belongs to the caller and must outlive the node, since the destructor writes
    // through this pointer.
    explicit TrackedNode(int* destroyed) : _destroyed(destroyed) {}
    ~TrackedNode() override { ++*_destroyed; }

private:
    int* _destroyed;
};

// The three rotations never end and no frame is run, so the counts change only through the stop
// calls. The untagged move shows that stopping by tag leaves other actions alone.
TEST_F(ActionManagerFixture, TagsSelectWhatIsStoppedAndCounted) {
    for (int tag : {7, 7, 9}) {
        // runAction returns the action, so the tag is set when it is already registered; lookups
        // must therefore read the current tag.
        node->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)))->setTag(tag);
    }
    node->runAction(MoveBy::create(1.0f, Vec2(1, 1)));
    EXPECT_EQ(node->getNumberOfRunningActions(), 4u);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(7), 2u);
    EXPECT_NE(node->getActionByTag(9), nullptr);

    // This stops just one of the two actions tagged 7; stopAllActionsByTag below takes the rest,
    // which leaves the one tagged 9 and the untagged move.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(7), 1u);
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(7), 0u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
}

TEST_F(ActionManagerFixture, FinishedActionsLeaveTheManager) {
    node->runAction(DelayTime::create(0.1f));
    node->runAction(CallFunc::create([] {}));
    // Even an instant action counts as running until a frame has stepped it. The 0.1 s delay
    // leaves after 1 + 5 = 6 frames.
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The call-back stops the very sequence that is executing it, so the sequence has to stay valid
// until its step returns and must not go on to its next part.
TEST_F(ActionManagerFixture, StoppingAllActionsFromACallbackEndsTheSequenceThere) {
    bool laterCallRan = false;
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { laterCallRan = true; })));
    frames(3);
    EXPECT_FALSE(laterCallRan);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerFixture, ActionStartedFromACallbackRunsFromTheNextFrame) {
    int bounces = 0;
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                         node->stopAllActions();
                                         node->runAction(Sequence::create(
                                             ScaleTo::create(0.05f, 1.2f),
                                             CallFunc::create([&] { ++bounces; })));
                                     })));
    // Six frames reach the 0.1 s delay. The count is 1 because the outer sequence was stopped and
    // only the new one remains; the scale is still 1.0 because the new action was not stepped in
    // the frame that started it. Its 0.05 s then take 3 more frames.
    frames(6);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getScale(), 1.0f);
    frames(3);
    EXPECT_EQ(bounces, 1);
    EXPECT_EQ(node->getScale(), 1.2f);
}

TEST_F(ActionManagerFixture, StoppingAnotherNodesActionFromACallbackSkipsIt) {
    Node* other = Node::create();
    scene->addChild(other);
    // `node` got its action first, so its call-back runs before `other` is stepped.
    node->runAction(CallFunc::create([&] { other->stopAllActions(); }));
    other->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    // Without the stop, `other` would have moved 60 * 2/60 = 2 by now. Exactly 0 shows that it was
    // skipped even in the frame in which the stop happened.
    frames(2);
    EXPECT_EQ(other->getPositionX(), 0.0f);
}

TEST_F(ActionManagerFixture, RemoveSelfRemovesAndCleansUpTheTarget) {
    int destroyed = 0;
    auto* piece = new TrackedNode(&destroyed);
    // The creator's reference goes to the autorelease pool, leaving the scene as the lasting
    // owner, so removal from the scene can destroy the node.
    piece->autorelease();
    scene->addChild(piece);
    bool afterRemoval = false;
    // An endless action beside the sequence shows that removal clears all of the node's actions,
    // not just the one that asked for it.
    piece->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    piece->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                      CallFunc::create([&] { afterRemoval = true; })));
    frames(5);
    EXPECT_EQ(piece->getParent(), scene);
    // `piece` is destroyed in this sixth frame, so the checks after it use only the counters, the
    // scene and the manager. The one child left is the fixture's own node.
    frames(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_FALSE(afterRemoval);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

// Ten of 30 frames give x = 10, the 20 paused frames add nothing, and the other 20 finish the move
// at 30. Had paused time been counted, the move would jump on resume.
TEST_F(ActionManagerFixture, ActionsOfAPausedNodeWaitAndResumeWhereTheyWere) {
    node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    frames(10);
    node->pause();
    frames(20);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    node->resume();
    frames(20);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(ActionManagerFixture, ActionsRunOnANodeOutsideTheSceneStartWhenItEnters) {
    Node* loose = Node::create();
    // The loose node has no parent to hold it while frames run, so the test keeps a reference and
    // gives it back at the end.
    loose->retain();
    loose->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    frames(10);
    EXPECT_EQ(loose->getPositionX(), 0.0f);
    scene->addChild(loose);
    // The 10 frames spent outside the scene do not count: 3 of the move's 6 frames give half of 6.
    frames(3);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 3.0f);
    loose->release();
}

TEST_F(ActionManagerFixture, CallFuncNHandsOverTheTarget) {
    Node* seen = nullptr;
    node->runAction(CallFuncN::create([&](Node* target) { seen = target; }));
    frames(1);
    EXPECT_EQ(seen, node);
}

TEST_F(ActionManagerFixture, ShowHideAndPlace) {
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.1f), Show::create(),
                                     Place::create(Vec2(5, 6))));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    // The delay ends in frame 6, and Show and Place take no time, so both take effect in that same
    // frame.
    frames(5);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
}

}  // namespace
}  // namespace engine
