// Transforms, space conversions, bounding boxes and hit tests, opacity and colour.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Many nodes here are never added to a scene and are held just by the autorelease pool. Draining
// it in the teardown frees them before the director is reset.
class NodeGeometry : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override {
        AutoreleasePool::current().drain();
        Director::getInstance()->reset();
    }
};

// Rotation goes through floating-point sines and cosines, so points are compared within a
// thousandth and not exactly.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(NodeGeometry, PositionAnchorScaleAndClockwiseRotation) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setPosition(200, 300);
    const Vec2 rightMiddle(100, 25);  // 50 right of the anchor
    // In the last row the offset (50, 0) from the anchor is scaled to (100, 0) and then turned
    // clockwise to (0, -100), which leads from (200, 300) to (200, 200). The vertical scale of 3
    // has no effect because the offset has no height.
    const struct {
        float rotation;
        float scaleX;
        float scaleY;
        Vec2 expected;
    } cases[] = {
        {0, 1, 1, {250, 300}},   {90, 1, 1, {200, 250}},  // clockwise: right turns to down
        {-90, 1, 1, {200, 350}}, {180, 1, 1, {150, 300}},
        {0, 2, 1, {300, 300}},   {90, 2, 3, {200, 200}},
    };
    for (const auto& c : cases) {
        node->setRotation(c.rotation);
        node->setScale(c.scaleX, c.scaleY);
        SCOPED_TRACE(c.rotation);
        expectNear(node->convertToWorldSpace(rightMiddle), c.expected);
        // Converting back has to return the starting point, which checks the inverse transform in
        // each case too.
        expectNear(node->convertToNodeSpace(c.expected), rightMiddle);
    }
}

TEST_F(NodeGeometry, TransformsChainThroughParents) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setPosition(10, 20);
    parent->addChild(child);
    // The point is first moved by the child to (11, 21), then doubled to (22, 42) by the parent's
    // scale and moved by 100 on both axes.
    expectNear(child->convertToWorldSpace(Vec2(1, 1)), Vec2(122, 142));
    expectNear(child->convertToNodeSpace(Vec2(122, 142)), Vec2(1, 1));
    child->setContentSize(Size(10, 10));
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // These conversions measure from the anchor, which sits at the child's position whatever its
    // size: 100 + 2 * 10 and 100 + 2 * 20.
    expectNear(child->convertToWorldSpaceAR(Vec2::ZERO), Vec2(120, 140));
    expectNear(child->convertToNodeSpaceAR(Vec2(120, 140)), Vec2::ZERO);
}

TEST_F(NodeGeometry, IgnoringTheAnchorPlacesTheLowerLeftCorner) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(720, 1280));
    layer->setPosition(10, 20);
    expectNear(layer->convertToWorldSpace(Vec2::ZERO), Vec2(10, 20));
    // Scaling still turns around the anchor (the middle).
    layer->setScale(0.5f);
    // The middle is 360 by 640 from the corner. At half scale the corner moves half of that way
    // inwards, by 180 and 320.
    expectNear(layer->convertToWorldSpace(Vec2::ZERO), Vec2(10 + 180, 20 + 320));
}

TEST_F(NodeGeometry, BoundingBoxAndHitTest) {
    Node* parent = Node::create();
    parent->setPosition(100, 0);
    Node* button = Node::create();
    button->setContentSize(Size(80, 40));
    button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    button->setPosition(50, 50);
    parent->addChild(button);
    // The box is in the parent's space, so the parent's own offset of 100 is left out: 50 - 40 =
    // 10 and 50 - 20 = 30.
    EXPECT_EQ(button->getBoundingBox(), Rect(10, 30, 80, 40));
    // Hit tests take world points, where the button covers x 110..190 and y 30..70. The last
    // point, (50, 50), is the button's centre in its parent's space and must miss in the world.
    const struct {
        Vec2 world;
        bool hits;
    } cases[] = {
        {{150, 50}, true},     {{110, 30}, true},  // the corner counts
        {{109.9f, 50}, false}, {{150, 70.1f}, false}, {{50, 50}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(button->hitTest(c.world), c.hits) << c.world.x << "," << c.world.y;
    }
    button->setRotation(90);
    const Rect turned = button->getBoundingBox();
    EXPECT_NEAR(turned.size.width, 40, 1e-3f);
    EXPECT_NEAR(turned.size.height, 80, 1e-3f);
    // Turned by 90 degrees the button covers x 130..170 and y 10..90. This point was outside
    // before the turn and the next one was inside, so both would fail if the rotation were
    // ignored.
    EXPECT_TRUE(button->hitTest(Vec2(150, 85)));
    EXPECT_FALSE(button->hitTest(Vec2(185, 50)));
}

TEST_F(NodeGeometry, ZeroScaleHitsNothing) {
    Node* node = Node::create();
    node->setContentSize(Size(10, 10));
    // A transform with zero scale squeezes the node to a point and has no inverse, so the hit test
    // needs an answer for that case: a miss.
    node->setScale(0.0f);
    EXPECT_FALSE(node->hitTest(Vec2(5, 5)));
}

TEST_F(NodeGeometry, OpacityCascadesByDefaultAndColourOnlyWhenAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    // Opacities multiply along the chain: 128 * 128 / 255 is about 64. The child's own value stays
    // 128, as checked above.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    child->setCascadeOpacityEnabled(false);
    // With the cascade off, the child passes on nothing, neither its own opacity nor its parent's.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    parent->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
    child->setColor(Color3B(128, 255, 255));
    // Colours multiply per channel. Red is 128 * 255 / 255, while green and blue are zero in the
    // parent and wipe out the child's 255.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 0));

    // A child added later takes the parent's displayed values.
    Node* late = Node::create();
    // The parent's opacity and colour were set before this node was attached, so adding it must
    // bring its displayed values up to date.
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(NodeGeometry, VisibilityInHierarchy) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_TRUE(child->isVisibleInHierarchy());
    parent->setVisible(false);
    // Hiding the parent leaves the child's own flag alone. Code that needs to know whether a node
    // can be seen has to ask for the hierarchy.
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isVisibleInHierarchy());
}

}  // namespace
}  // namespace engine
