/*
 * Checks the shapes a progress timer computes for a 64 x 32 sprite, by number and not by rendered
 * pixels. The fixture builds a timer from a picture on disk, and the tests set percentage,
 * direction and midpoint on it before reading back the outline or the bar rectangle. Only the fan
 * test goes on to draw, into a DrawList whose commands and vertices are then inspected.
 * Coordinates are in points with y upwards, so the top edge is y = 32.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

const std::string kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

// The size check returns from this helper alone, not from the calling test, and keeps the loop
// from indexing past a shorter outline. The tolerance absorbs the rounding of the trigonometry.
void expectOutline(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected,
                   const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << what << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << what << " point " << i;
    }
}

// Over a 64 x 32 picture, so that the centre is (32, 16) and the corners lie at the
// clockwise angles atan2(32, 16) = 63.4 degrees and so on from straight up.
class ProgressTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The search path must be set before the sprite is created, because the picture is named
        // without a directory.
        FileUtils::getInstance()->setSearchPaths({kFixtures});
        Director::getInstance()->reset();
        _timer = ProgressTimer::create(Sprite::create("font_page_64x32.png"));
        ASSERT_NE(_timer, nullptr);
    }
    // Drops the shared instances so that neither cached textures nor the fixture search path reach
    // the next test.
    void TearDown() override {
        Director::getInstance()->reset();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }
    ProgressTimer* _timer = nullptr;
};

TEST_F(ProgressTimerTest, PercentageIsClampedAndTheSizeIsTheSprites) {
    EXPECT_EQ(_timer->getContentSize(), Size(64.0f, 32.0f));
    EXPECT_EQ(_timer->getPercentage(), 0.0f);
    struct Case {
        float set;
        float kept;
    };
    // NaN fails every comparison, so a plain min/max clamp could let it through; it has to end as
    // 0. The last case is a computed ratio, 100 * 4.2 / 5 = 84, which may be off by a rounding
    // step and is therefore compared with EXPECT_FLOAT_EQ.
    const Case cases[] = {{40.0f, 40.0f},
                          {150.0f, 100.0f},
                          {-5.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {100.0f * 4.2f / 5.0f, 84.0f}};
    for (const Case& c : cases) {
        _timer->setPercentage(c.set);
        EXPECT_FLOAT_EQ(_timer->getPercentage(), c.kept) << c.set;
    }
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveOClock) {
    _timer->setType(ProgressTimer::Type::RADIAL);
    _timer->setPercentage(0.0f);
    EXPECT_TRUE(_timer->getRadialOutline().empty());

    // A quarter is 90 degrees, which passes the corner at 63.4 and ends in the middle of the right
    // edge. Half is 180 degrees, passes the corner at 116.6 too and ends at the bottom middle.
    _timer->setPercentage(25.0f);
    expectOutline(_timer->getRadialOutline(), {{32, 16}, {32, 32}, {64, 32}, {64, 16}}, "25%");
    _timer->setPercentage(50.0f);
    expectOutline(_timer->getRadialOutline(), {{32, 16}, {32, 32}, {64, 32}, {64, 0}, {32, 0}},
                  "50%");
    // The full turn takes in all four corners and repeats the starting point (32, 32), so that the
    // fan closes.
    _timer->setPercentage(100.0f);
    expectOutline(_timer->getRadialOutline(),
                  {{32, 16}, {32, 32}, {64, 32}, {64, 0}, {0, 0}, {0, 32}, {32, 32}}, "100%");
}

TEST_F(ProgressTimerTest, ReversedRadialSweepsAnticlockwise) {
    _timer->setReverseDirection(true);
    EXPECT_TRUE(_timer->isReverseDirection());
    _timer->setPercentage(25.0f);
    expectOutline(_timer->getRadialOutline(), {{32, 16}, {32, 32}, {0, 32}, {0, 16}}, "25%");
    // 270 degrees anticlockwise passes three corners, at the top left, bottom left and bottom
    // right, and ends on the right edge at half height.
    _timer->setPercentage(75.0f);
    expectOutline(_timer->getRadialOutline(),
                  {{32, 16}, {32, 32}, {0, 32}, {0, 0}, {64, 0}, {64, 16}}, "75%");
}

TEST_F(ProgressTimerTest, RadialDrawsAFanOfTexturedTriangles) {
    // No type is set here, so the test also relies on a new timer being radial.
    _timer->setPercentage(50.0f);
    _timer->setOpacity(192);
    DrawList list;
    _timer->draw(list, AffineTransform::IDENTITY);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].texture, _timer->getSprite()->getTexture());
    EXPECT_EQ(list.triangleCount(), 3u);  // five outline points after the centre's fan
    EXPECT_EQ(list.vertices()[0].color.a, 192);
    // The centre of the picture is the middle of the texture.
    EXPECT_EQ(list.vertices()[0].texCoord, Vec2(0.5f, 0.5f));

    // Without the clear, the command from the first draw would still be in the list. An empty
    // outline must add no command at all, not one without triangles.
    list.clear();
    _timer->setPercentage(0.0f);
    _timer->draw(list, AffineTransform::IDENTITY);
    EXPECT_TRUE(list.commands().empty());
}

TEST_F(ProgressTimerTest, BarGrowsFromItsMidpointAtItsChangeRate) {
    struct Case {
        Vec2 midpoint;
        Vec2 rate;
        bool reverse;
        float percentage;
        Rect expected;
    };
    // An axis with rate 1 shrinks with the percentage and one with rate 0 keeps its full length.
    // The midpoint shares out what is left over: at 25% the width is 16, and midpoint x = 1 puts
    // the origin at (64 - 16) * 1 = 48. With both rates 1 at 50%, the bar is 32 x 16 at (16, 8).
    const Case cases[] = {
        {{0.0f, 0.5f}, {1.0f, 0.0f}, false, 50.0f, {0, 0, 32, 32}},  // left to right
        {{0.0f, 0.5f}, {1.0f, 0.0f}, true, 50.0f, {32, 0, 32, 32}},  // reversed: from the right
        {{1.0f, 0.5f}, {1.0f, 0.0f}, false, 25.0f, {48, 0, 16, 32}},
        {{0.5f, 0.0f}, {0.0f, 1.0f}, false, 25.0f, {0, 0, 64, 8}},  // bottom up
        {{0.5f, 0.5f}, {1.0f, 1.0f}, false, 50.0f, {16, 8, 32, 16}},
        {{0.0f, 0.5f}, {1.0f, 0.0f}, false, 100.0f, {0, 0, 64, 32}},
        {{0.0f, 0.5f}, {1.0f, 0.0f}, false, 0.0f, {0, 0, 0, 32}},
    };
    _timer->setType(ProgressTimer::Type::BAR);
    for (const Case& c : cases) {
        // One timer serves all the cases, so every property is set each round and nothing carries
        // over from the case before.
        _timer->setMidpoint(c.midpoint);
        _timer->setBarChangeRate(c.rate);
        _timer->setReverseDirection(c.reverse);
        _timer->setPercentage(c.percentage);
        const Rect bar = _timer->getBarRect();
        EXPECT_NEAR(bar.origin.x, c.expected.origin.x, 1e-3f) << c.percentage;
        EXPECT_NEAR(bar.origin.y, c.expected.origin.y, 1e-3f) << c.percentage;
        EXPECT_NEAR(bar.size.width, c.expected.size.width, 1e-3f) << c.percentage;
        EXPECT_NEAR(bar.size.height, c.expected.size.height, 1e-3f) << c.percentage;
    }
}

}  // namespace
}  // namespace engine
