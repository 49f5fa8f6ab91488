// Children order, lookup, removal, lifecycle hooks and ownership of the scene graph.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The Director is one shared instance, so it is reset on both sides of each test and no running
// scene, action or schedule carries over. TearDown also runs before the fixture's members are
// destroyed, so nodes let go by that reset can still append to log.
class NodeTree : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }
    // Steps the Director by a fixed 1/60 s instead of real time, which makes expected counts
    // exact: 30 calls are half a second.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance()->tick(kFrame);
        }
    }

    std::string log;  // outlives the nodes that write into it
};

// Logs its hooks, its draw and its destruction into a shared text.
class LoggingNode : public Node {
public:
    // The log pointer is borrowed and used until the destructor has run, so the text must live
    // longer than the node.
    LoggingNode(std::string name, std::string* log) : _label(std::move(name)), _log(log) {}
    static LoggingNode* make(const std::string& name, std::string* log) {
        auto* node = new LoggingNode(name, log);
        // Hands the reference from new to the pool. The node then lives past the next drain only
        // if a parent, a retain() or a RefPtr also holds it.
        node->autorelease();
        return node;
    }
    // Runs before the Node base destructor, which is where the children are let go. That is why a
    // parent's text comes before its children's, as in "p.destroyed c.destroyed ".
    ~LoggingNode() override { *_log += _label + ".destroyed "; }
    void onEnter() override {
        *_log += _label + ".enter ";
        // The base call passes the hook on to the children. Logging ahead of it here and in the
        // other hooks puts the parent first in the text; swapping the two lines would reverse the
        // expected order.
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        *_log += _label + ".entered ";
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        *_log += _label + ".exit ";
        Node::onExit();
    }
    void cleanup() override {
        *_log += _label + ".cleanup ";
        Node::cleanup();
    }
    // Writes the bare label with no suffix, so the log of a visit reads as the plain drawing
    // order.
    void draw(DrawList&, const AffineTransform&) override { *_log += _label + " "; }

private:
    std::string _label;
    std::string* _log;
};

// Joins the names without a separator, which stays readable only because the callers use
// one-letter names.
std::string namesOf(const Node* parent) {
    std::string names;
    for (const Node* child : parent->getChildren()) {
        names += child->getName();
    }
    return names;
}

TEST_F(NodeTree, ChildrenAreOrderedByZThenArrival) {
    Node* parent = Node::create();
    const struct {
        const char* name;
        int z;
    } children[] = {{"a", 2}, {"b", 0}, {"c", 2}, {"d", -1}, {"e", 0}};
    for (const auto& c : children) {
        parent->addChild(Node::create(), c.z, c.name);
    }
    // By z the groups are d (-1), then b and e (0), then a and c (2); inside a group the order of
    // the addChild calls decides.
    EXPECT_EQ(namesOf(parent), "dbeac");

    // Reordering counts as a new arrival within the new z.
    parent->getChildByName("b")->setLocalZOrder(2);
    EXPECT_EQ(namesOf(parent), "deacb");
    // The z of "a" is already 2, yet the call still moves it behind c and b. Reordering to the
    // same z must therefore not be skipped as a no-op.
    parent->reorderChild(parent->getChildByName("a"), 2);
    EXPECT_EQ(namesOf(parent), "decba");
}

TEST_F(NodeTree, DrawingVisitsNegativeZBeforeTheParentAndSkipsInvisibleSubtrees) {
    Node* root = LoggingNode::make("root", &log);
    root->addChild(LoggingNode::make("top", &log), 5);
    root->addChild(LoggingNode::make("under", &log), -1);
    Node* hidden = LoggingNode::make("hidden", &log);
    hidden->addChild(LoggingNode::make("hiddenChild", &log));
    hidden->setVisible(false);
    // Shares z 1 with "mid" and arrives earlier, so it would be drawn between root and mid if its
    // visibility were ignored. Its child is itself visible and is left out only because of its
    // parent.
    root->addChild(hidden, 1);
    root->addChild(LoggingNode::make("mid", &log), 1);
    DrawList list;
    root->visit(list, AffineTransform::IDENTITY);
    EXPECT_EQ(log, "under root mid top ");
    log.clear();
    // None of these nodes is in a scene, so the pool holds the root. Draining here destroys the
    // tree while log is certain to exist.
    AutoreleasePool::current().drain();
}

TEST_F(NodeTree, LookupByTagByNameAndRecursively) {
    Node* root = Node::create();
    Node* panel = Node::create();
    Node* button = Node::create();
    root->addChild(panel, 0, "panel");
    // An integer as third argument sets the tag, while the text in the call above sets the name.
    panel->addChild(button, 0, 110);
    button->setName("bt_menu");
    EXPECT_EQ(panel->getChildByTag(110), button);
    EXPECT_EQ(root->getChildByTag(110), nullptr);
    EXPECT_EQ(root->getChildByName("panel"), panel);
    // getChildByName looks at direct children only, and the button is a grandchild of root.
    // findChildByName on the next line descends and finds it.
    EXPECT_EQ(root->getChildByName("bt_menu"), nullptr);
    EXPECT_EQ(root->findChildByName("bt_menu"), button);
    EXPECT_EQ(root->findChildByName("missing"), nullptr);
    AutoreleasePool::current().drain();
}

TEST_F(NodeTree, EnteringAndLeavingTheRunningSceneCallsTheHooksInOrder) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* parent = LoggingNode::make("p", &log);
    parent->addChild(LoggingNode::make("c", &log));
    // The scene is already running although no frame has passed, so the hooks fire inside
    // addChild. The whole subtree gets onEnter before its first node gets
    // onEnterTransitionDidFinish.
    scene->addChild(parent);
    EXPECT_EQ(log, "p.enter c.enter p.entered c.entered ");
    EXPECT_TRUE(parent->isRunning());

    log.clear();
    // Without an argument, removal includes cleanup. All exits come before the first cleanup, and
    // the pointer stays usable because the pool has not been drained since the node was made.
    parent->removeFromParent();
    EXPECT_EQ(log, "p.exit c.exit p.cleanup c.cleanup ");
    frames(1);  // the frame's pool held the last reference
    EXPECT_EQ(log, "p.exit c.exit p.cleanup c.cleanup p.destroyed c.destroyed ");
}

TEST_F(NodeTree, RemovalWithCleanupStopsActionsAndSchedules) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* piece = Node::create();
    // Keeps the piece alive between removal and the second addChild, since the frames in between
    // drain the pool. The release() at the end balances it.
    piece->retain();
    scene->addChild(piece);
    int calls = 0;
    piece->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    piece->schedule([&](float) { ++calls; }, "tick");
    frames(2);
    piece->removeFromParentAndCleanup(true);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(piece->isScheduled("tick"));
    // Taken after the removal, so a difference five frames later could only come from an action
    // that survived cleanup and resumed on re-entry.
    const float rotation = piece->getRotation();
    scene->addChild(piece);
    frames(5);
    EXPECT_EQ(piece->getRotation(), rotation);
    // One call for each of the two frames before removal, and none for the five after the piece
    // came back.
    EXPECT_EQ(calls, 2);
    piece->release();
}

TEST_F(NodeTree, RemovalWithoutCleanupKeepsActionsPausedUntilReAdded) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* piece = Node::create();
    piece->retain();
    scene->addChild(piece);
    // 30 points in 0.5 s is 30 frames at one point each. Ten frames give x = 10, the ten spent
    // outside the scene add nothing, and the last twenty reach 30.
    piece->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    frames(10);
    piece->removeFromParentAndCleanup(false);
    frames(10);
    EXPECT_FLOAT_EQ(piece->getPositionX(), 10.0f);
    scene->addChild(piece);
    frames(20);
    EXPECT_FLOAT_EQ(piece->getPositionX(), 30.0f);
    piece->release();
}

TEST_F(NodeTree, RemoveChildByTagAndNameAndAll) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    scene->addChild(LoggingNode::make("a", &log), 0, 1);
    scene->addChild(LoggingNode::make("b", &log), 0, "b");
    scene->addChild(LoggingNode::make("c", &log));
    scene->addChild(LoggingNode::make("d", &log));
    log.clear();
    AutoreleasePool::current().drain();  // the parent is now the only owner
    scene->removeChildByTag(1);
    scene->removeChildByName("b");
    EXPECT_EQ(log, "a.exit a.cleanup a.destroyed b.exit b.cleanup b.destroyed ");
    log.clear();
    scene->removeAllChildren();
    // Each child goes through exit, cleanup and destruction before the next one starts, unlike a
    // subtree, where the exits of all its nodes come first.
    EXPECT_EQ(log, "c.exit c.cleanup c.destroyed d.exit d.cleanup d.destroyed ");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTree, AnUnownedNodeIsReleasedAtTheEndOfTheFrame) {
    LoggingNode::make("loose", &log);
    Node* kept = LoggingNode::make("kept", &log);
    RefPtr<Node> holder(kept);
    frames(1);
    EXPECT_EQ(log, "loose.destroyed ");
    // The pool has dropped its reference during the frame, so the one left is the holder's, and
    // reset() destroys the node on the spot.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    holder.reset();
    EXPECT_EQ(log, "loose.destroyed kept.destroyed ");
}

TEST_F(NodeTree, ChildRemovingItselfFromItsOwnScheduleIsSafe) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* child = LoggingNode::make("self", &log);
    scene->addChild(child);
    // By the time this fires, after about six frames, the pool has let go and the scene is the
    // only owner. The node thus loses its last parent while its own callback is still on the
    // stack.
    child->scheduleOnce([child](float) { child->removeFromParent(); }, 0.1f, "leave");
    frames(10);
    EXPECT_NE(log.find("self.destroyed"), std::string::npos);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTree, DestroyingASiblingFromACallbackSkipsItsPendingWork) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* killer = LoggingNode::make("killer", &log);
    Node* byAction = LoggingNode::make("byAction", &log);
    Node* bySchedule = LoggingNode::make("bySchedule", &log);
    // The killer is added first, which goes with its work being due before that of the victims.
    for (Node* node : {killer, byAction, bySchedule}) {
        scene->addChild(node);
    }
    frames(1);  // the frame's pool lets go: the scene holds the nodes alone from here on
    int victimCalls = 0;
    // The killer's work comes first in its frame, the victims' later in the same frame.
    killer->runAction(CallFunc::create([scene, byAction] { scene->removeChild(byAction); }));
    killer->schedule([scene, bySchedule](float) { scene->removeChild(bySchedule); }, 0.0f, 0, 0.0f,
                     "kill");
    // A zero delay in an endless loop would count up from the first frame, so victimCalls can stay
    // 0 only if the action is dropped in the very frame in which its node is removed.
    byAction->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.0f), CallFunc::create([&] { ++victimCalls; }))));
    bySchedule->schedule([&](float) { ++victimCalls; }, "work");
    frames(3);
    EXPECT_EQ(victimCalls, 0);
    // The victims' pointers dangle by now, so their end is read from the log and not from the
    // nodes.
    EXPECT_NE(log.find("byAction.destroyed"), std::string::npos);
    EXPECT_NE(log.find("bySchedule.destroyed"), std::string::npos);
}

TEST_F(NodeTree, GetSceneFindsTheRoot) {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    a->addChild(b);
    EXPECT_EQ(b->getScene(), scene);
    Node* loose = Node::create();
    // The topmost ancestor of this node is the node itself, a plain Node and no Scene, hence null.
    EXPECT_EQ(loose->getScene(), nullptr);
    AutoreleasePool::current().drain();
}

}  // namespace
}  // namespace engine
