/*
 * Tests sprites made from small pictures on disk: their size, how they react to a new texture, and
 * the texture coordinates they produce. The fixture starts an empty scene and advances it by one
 * frame, so a sprite added to it can run actions under the Director's ticks. The drawing tests
 * need no scene and call draw or texCoordAt directly. Throughout, sprite positions have y upwards
 * while texture rows count downwards from the top.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/actions/MoveActions.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

const std::string kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";
constexpr float kFrame = 1.0f / 60.0f;

class SpriteTest : public ::testing::Test {
protected:
    // Search paths come first because the pictures are named relative to them. The closing tick
    // runs one frame with the scene in place, so the test bodies begin with it already under way.
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({kFixtures});
        Director::getInstance()->reset();
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
        Director::getInstance()->tick(kFrame);
    }
    // The Director lets go of its scene before the texture cache and the file lookup are
    // destroyed, and the next test starts with none of them carried over.
    void TearDown() override {
        Director::getInstance()->reset();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }
    Scene* _scene = nullptr;
};

TEST_F(SpriteTest, TheContentSizeIsTheTexturesSize) {
    Sprite* sprite = Sprite::create("rgb_7x3.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(7.0f, 3.0f));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0.0f, 0.0f, 7.0f, 3.0f));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    // The cache knows the texture under the name that was passed in, not under the full path found
    // for it.
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance()->getTextureForKey("rgb_7x3.png"));
    // A picture that cannot be loaded gives null and not an empty sprite, so callers have to check
    // the result.
    EXPECT_EQ(Sprite::create("no_such_picture.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteTest, SwappingTheTextureKeepsPositionScaleRotationAndRunningActions) {
    Sprite* sprite = Sprite::create("rgb_7x3.png");
    ASSERT_NE(sprite, nullptr);
    _scene->addChild(sprite);
    sprite->setPosition(100.0f, 200.0f);
    sprite->setScale(0.5f, 2.0f);
    sprite->setRotation(30.0f);
    sprite->setOpacity(128);
    sprite->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));
    // 30 ticks are half of the one-second move, so x has gone from 100 to about 130.
    for (int i = 0; i < 30; ++i) {
        Director::getInstance()->tick(kFrame);
    }
    const float halfwayX = sprite->getPositionX();
    EXPECT_NEAR(halfwayX, 130.0f, 0.5f);

    ASSERT_TRUE(sprite->setTexture("gray_2x9.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(2.0f, 9.0f));
    // Compared exactly with the value read before the swap, since no tick has passed and the swap
    // itself must not touch the position.
    EXPECT_EQ(sprite->getPositionX(), halfwayX);
    EXPECT_EQ(sprite->getScaleX(), 0.5f);
    EXPECT_EQ(sprite->getScaleY(), 2.0f);
    EXPECT_EQ(sprite->getRotation(), 30.0f);
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);

    // With the first 30, this makes 70 ticks, ten more than the move lasts. It has to finish at
    // 100 + 60 = 160 and go no further.
    for (int i = 0; i < 40; ++i) {
        Director::getInstance()->tick(kFrame);
    }
    EXPECT_NEAR(sprite->getPositionX(), 160.0f, 0.01f) << "the move went on after the swap";
    EXPECT_EQ(sprite->getPositionY(), 200.0f);
}

TEST_F(SpriteTest, AFailedSwapKeepsThePicture) {
    Sprite* sprite = Sprite::create("rgb_7x3.png");
    ASSERT_NE(sprite, nullptr);
    // Kept to show that the failed load leaves the very same texture in place, not just one of
    // equal size.
    Texture2D* before = sprite->getTexture();
    EXPECT_FALSE(sprite->setTexture("missing.png"));
    EXPECT_EQ(sprite->getTexture(), before);
    EXPECT_EQ(sprite->getContentSize(), Size(7.0f, 3.0f));
}

TEST_F(SpriteTest, FlipsMirrorTheTextureCoordinatesNotTheGeometry) {
    struct Case {
        bool flipX;
        bool flipY;
        Vec2 bottomLeftUv;
        Vec2 topRightUv;
    };
    // Texture rows run down from the top-left corner.
    const Case cases[] = {
        {false, false, Vec2(0.0f, 1.0f), Vec2(1.0f, 0.0f)},
        {true, false, Vec2(1.0f, 1.0f), Vec2(0.0f, 0.0f)},
        {false, true, Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f)},
        {true, true, Vec2(1.0f, 0.0f), Vec2(0.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::create("rgb_7x3.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        DrawList list;
        // The translation puts the sprite's own corner (0, 0) at (10, 20) and its corner (7, 3) at
        // (17, 23). These are small whole numbers, exact in float, so the vertices can be matched
        // with == below.
        sprite->draw(list, AffineTransform::translation(10.0f, 20.0f));
        ASSERT_EQ(list.commands().size(), 1u);
        ASSERT_EQ(list.commands()[0].texture, sprite->getTexture());
        const std::vector<DrawVertex>& v = list.vertices();
        // Two triangles with three vertices each: the corners they share are stored twice, so both
        // copies of a shared corner are checked.
        ASSERT_EQ(v.size(), 6u);
        // Two triangles cover the rectangle (10, 20) .. (17, 23) whatever the flips.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const DrawVertex& vertex : v) {
            minX = std::min(minX, vertex.position.x);
            maxX = std::max(maxX, vertex.position.x);
            minY = std::min(minY, vertex.position.y);
            maxY = std::max(maxY, vertex.position.y);
            if (vertex.position == Vec2(10.0f, 20.0f)) {
                EXPECT_EQ(vertex.texCoord, c.bottomLeftUv) << c.flipX << c.flipY;
            }
            if (vertex.position == Vec2(17.0f, 23.0f)) {
                EXPECT_EQ(vertex.texCoord, c.topRightUv) << c.flipX << c.flipY;
            }
        }
        // The bounds confirm that the flips moved no vertex outside or short of the expected
        // rectangle.
        EXPECT_EQ(Rect(minX, minY, maxX - minX, maxY - minY), Rect(10.0f, 20.0f, 7.0f, 3.0f));
    }
}

TEST_F(SpriteTest, ATextureRectShowsPartOfThePicture) {
    Sprite* sprite = Sprite::create("font_page_64x32.png");
    ASSERT_NE(sprite, nullptr);
    // The rectangle is measured in texture pixels from the top left, and its size becomes the
    // content size.
    sprite->setTextureRect(Rect(16.0f, 8.0f, 32.0f, 16.0f));
    EXPECT_EQ(sprite->getContentSize(), Size(32.0f, 16.0f));
    // The sprite's top-left point maps to 16 / 64 = 0.25 and 8 / 32 = 0.25. Its bottom-right maps
    // to (16 + 32) / 64 = 0.75 and (8 + 16) / 32 = 0.75.
    EXPECT_EQ(sprite->texCoordAt(Vec2(0.0f, 16.0f)), Vec2(0.25f, 0.25f));
    EXPECT_EQ(sprite->texCoordAt(Vec2(32.0f, 0.0f)), Vec2(0.75f, 0.75f));
}

}  // namespace
}  // namespace engine
