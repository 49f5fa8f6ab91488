// What the scene graph hands to the backend: batched triangles in design space, colours with
// displayed opacity, clipping commands, and the fade's overlay.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace engine {
namespace {

// The director is one shared object, so it is reset on both sides of each test. No running scene
// or transition carries over in either direction.
class NodeDraw : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }
};

// White colour and a zero texture coordinate are enough here, since the batching test looks at the
// commands and not at these values.
DrawVertex vertexAt(float x, float y) {
    return {Vec2(x, y), Color4B::WHITE, Vec2()};
}

TEST_F(NodeDraw, RunsWithTheSameTextureAndBlendShareOneCommand) {
    DrawList list;
    // Made-up addresses serve as two distinct texture identities. There is no texture behind them,
    // so nothing in this test may dereference them.
    const auto* textureA = reinterpret_cast<const Texture2D*>(0x10);
    const auto* textureB = reinterpret_cast<const Texture2D*>(0x20);
    const DrawVertex quad[4] = {vertexAt(0, 0), vertexAt(1, 0), vertexAt(1, 1), vertexAt(0, 1)};
    list.addQuad(textureA, BlendMode::Alpha, quad);
    list.addQuad(textureA, BlendMode::Alpha, quad);
    list.addQuad(textureA, BlendMode::Additive, quad);
    list.addQuad(textureB, BlendMode::Additive, quad);
    list.pushClipRect(Rect(0, 0, 10, 10));
    list.addQuad(textureB, BlendMode::Additive, quad);
    list.popClipRect();
    const auto& commands = list.commands();
    ASSERT_EQ(commands.size(), 6u);
    // Each quad becomes two triangles of three vertices, so the two merged quads give 12.
    EXPECT_EQ(commands[0].vertexCount, 12u);
    EXPECT_EQ(commands[1].blend, BlendMode::Additive);
    EXPECT_EQ(commands[2].texture, textureB);
    EXPECT_EQ(commands[3].kind, DrawCommand::Kind::PushClip);
    EXPECT_EQ(commands[3].clipRect, Rect(0, 0, 10, 10));
    // Four quads come before this one, which makes 24 vertices. Its texture and blend match the
    // quad before the clip, yet it needs its own command because the clip lies between them.
    EXPECT_EQ(commands[4].firstVertex, 24u);
    EXPECT_EQ(commands[5].kind, DrawCommand::Kind::PopClip);
    EXPECT_EQ(list.triangleCount(), 10u);
}

TEST_F(NodeDraw, ColourLayerDrawsItsRectangleInDesignSpaceWithDisplayedOpacity) {
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    holder->setPosition(100, 200);
    holder->setOpacity(128);
    LayerColor* dim = LayerColor::create(Color4B(10, 20, 30, 255), 50, 40);
    holder->addChild(dim);
    scene->addChild(holder);
    Director::getInstance()->runWithScene(scene);
    DrawList list;
    Director::getInstance()->visitRunningScene(list);
    ASSERT_EQ(list.vertices().size(), 6u);
    const DrawVertex& bottomLeft = list.vertices()[5];
    const DrawVertex& topRight = list.vertices()[1];
    EXPECT_EQ(bottomLeft.position, Vec2(100, 200));
    EXPECT_EQ(topRight.position, Vec2(150, 240));
    EXPECT_EQ(bottomLeft.color, Color4B(10, 20, 30, 128));
}

TEST_F(NodeDraw, FadeOverlayPeaksAtTheMidpointOverTheSceneShown) {
    Scene* first = Scene::create();
    first->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    Director::getInstance()->runWithScene(first);
    Scene* second = Scene::create();
    second->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, second));
    Director::getInstance()->tick(1.0f / 60.0f);  // the fade starts
    struct Sample {
        int frames;
        uint8_t sceneGreen;
        int overlayAlpha;
    };
    // The frames add up to 15, 30 and 45 of a 60-frame fade. The overlay is half opaque at a
    // quarter, full at the midpoint and half again at three quarters. Green reads 0 while the red
    // scene shows and 255 from the midpoint on.
    const Sample samples[] = {{15, 0, 128}, {15, 255, 255}, {15, 255, 128}};
    DrawList list;
    for (const Sample& s : samples) {
        for (int i = 0; i < s.frames; ++i) {
            Director::getInstance()->tick(1.0f / 60.0f);
        }
        Director::getInstance()->visitRunningScene(list);
        // The scene's layer and the overlay give six vertices each. The overlay is drawn last, so
        // it starts at index 6. The list is reused, and the count stays at 12 because each visit
        // starts it afresh.
        ASSERT_EQ(list.vertices().size(), 12u);
        EXPECT_EQ(list.vertices()[0].color.g, s.sceneGreen);
        // The alpha comes from accumulated frame times, so it may round one step either way.
        EXPECT_NEAR(list.vertices()[6].color.a, s.overlayAlpha, 1);
    }
}

}  // namespace
}  // namespace engine
