// Frames rendered offscreen and read back: where sprites land under position, anchor, scale
// and rotation; colour, opacity and the two blend modes; nested clip rectangles; letterbox
// bars of frames whose aspect is not 9:16; pictures from PNG files; label text; progress
// timers; texture updates and release.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/SdlImageDecoder.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/textures/Image.h"
#include "support/SdlTestSupport.h"
#include "support/TestEnvironment.h"

namespace engine::sdltest {
namespace {

using RenderTest = OffscreenTest;

// The texture's local reference ends with this function; the sprite keeps its own, so the texture
// lives as long as the sprite. The sprite in turn belongs to the scene it was added to, and the
// returned pointer is for setting it up.
Sprite* addSolidSprite(Scene* scene, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    RefPtr<Texture2D> texture = solidTexture(width, height, r, g, b);
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    scene->addChild(sprite);
    return sprite;
}

TEST_F(RenderTest, ASpriteCoversItsRectangleAndNothingElse) {
    Sprite* sprite = addSolidSprite(_scene, 100, 100, 255, 0, 0);
    sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    sprite->setPosition(200.0f, 300.0f);

    const Frame frame = renderFrame();
    // The probes below take one point for one pixel, which holds just at this frame size, so a
    // different size ends the test here.
    ASSERT_EQ(frame.width, 720);
    ASSERT_EQ(frame.height, 1280);
    // The sprite spans 150..250 by 250..350. The probes stay two points inside and four points
    // outside its edges, so the rounding of an edge pixel cannot decide the result.
    for (const Vec2& inside : {Vec2(200, 300), Vec2(152, 252), Vec2(248, 348)}) {
        EXPECT_TRUE(isNear(frame.atDesign(inside.x, inside.y), 255, 0, 0))
            << inside.x << "," << inside.y;
    }
    for (const Vec2& outside :
         {Vec2(254, 300), Vec2(146, 300), Vec2(200, 354), Vec2(200, 246), Vec2(600, 1000)}) {
        EXPECT_TRUE(isNear(frame.atDesign(outside.x, outside.y), 0, 0, 0))
            << outside.x << "," << outside.y;
    }
}

// Every texel of its own colour, so that a misplaced, mirrored or blurred pixel shows: an
// upright sprite at scale 1 on whole pixels is copied texel for texel, and a turned one is
// still drawn whole (the pixels at its centre and inside each corner).
TEST_F(RenderTest, AnUprightSpriteIsCopiedTexelForTexelAndATurnedOneStillDrawn) {
    // At 64 the colour formulas stay within a byte: red and green reach 63 * 4 = 252, and blue
    // falls no lower than 255 - 126 - 63 = 66.
    constexpr int kSide = 64;
    std::vector<uint8_t> rgba(static_cast<size_t>(kSide * kSide * 4));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* texel = &rgba[static_cast<size_t>((y * kSide + x) * 4)];
            texel[0] = static_cast<uint8_t>(x * 4);
            texel[1] = static_cast<uint8_t>(y * 4);
            texel[2] = static_cast<uint8_t>(255 - x * 2 - y);
            // Fully opaque, so blending leaves the texel's colour unmixed and an exact comparison
            // is possible.
            texel[3] = 255;
        }
    }
    auto* pattern = new Texture2D();
    // The pixels are moved into the texture and rgba must not be read afterwards. That is why the
    // check further down computes each expected colour again from x and y.
    pattern->initWithPixels(kSide, kSide, std::move(rgba), "pattern");
    // Takes over the reference the object was created with, so the texture goes away when the last
    // holder lets go.
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(pattern);
    Sprite* upright = Sprite::createWithTexture(texture.get());
    upright->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // Whole coordinates put each texel squarely on one pixel; at a fraction, neighbouring texels
    // could be mixed.
    upright->setPosition(100.0f, 1000.0f);
    _scene->addChild(upright);
    Sprite* turned = Sprite::createWithTexture(texture.get());
    turned->setPosition(400.0f, 400.0f);
    turned->setRotation(30.0f);
    _scene->addChild(turned);

    const Frame frame = renderFrame();
    const int left = 100;
    // Frame rows count from the top while positions count from the bottom: 1280 - 1000 - 64 = 216.
    const int top = frame.height - 1000 - kSide;  // the texture's first row is its top
    int wrong = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const Pixel p = frame.at(left + x, top + y);
            // Compared exactly and not with isNear, because neighbouring texels differ by as
            // little as 1 to 4 levels and a tolerance could hide a shift or a blur.
            if (p.r != x * 4 || p.g != y * 4 || p.b != 255 - x * 2 - y) {
                // Counted instead of checked one by one, so a bad frame gives one failure and not
                // up to 4096.
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "texels not copied exactly, of " << kSide * kSide;
    // The columns just beside the sprite have to stay black, which shows that the copy is neither
    // one pixel too wide nor smeared at its sides.
    EXPECT_TRUE(isNear(frame.at(left - 1, top + 10), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.at(left + kSide, top + 10), 0, 0, 0));
    EXPECT_FALSE(isNear(frame.atDesign(400.0f, 400.0f), 0, 0, 0));
    // These lie 20 points from the centre. The sprite reaches at least 32 points in each direction
    // at whatever angle, so they are covered without working out the turned corners.
    for (const Vec2& inside : {Vec2(400, 380), Vec2(400, 420), Vec2(380, 400), Vec2(420, 400)}) {
        EXPECT_FALSE(isNear(frame.atDesign(inside.x, inside.y), 0, 0, 0))
            << inside.x << "," << inside.y;
    }
}

// A 100 x 40 sprite, so that a quarter turn and a swapped scale are told apart.
struct PlacementCase {
    const char* name;
    Vec2 anchor;
    Vec2 position;
    float scaleX;
    float scaleY;
    float rotationDegrees;  // clockwise
    // Design points that must show the sprite's colour; those in the next list must stay black.
    std::vector<Vec2> inside;
    std::vector<Vec2> outside;
};

// The probes follow from the covered boxes: bottom-left at (100, 100) covers 100..200 by 100..140;
// top-right at (400, 400) covers 300..400 by 360..400; the scaled sprite is 200 x 20 and covers
// 260..460 by 630..650; after the quarter turn it is 40 x 100 and covers 340..380 by 590..690. In
// the eighth turn the probe (388, 612) lies about 39.6 points along the length, within its 50,
// while its mirror image (388, 668) lies as far across, beyond the half height of 20. A turn the
// wrong way would swap the two.
const PlacementCase kPlacementCases[] = {
    {"anchor bottom-left",
     Vec2::ANCHOR_BOTTOM_LEFT,
     {100, 100},
     1,
     1,
     0,
     {{103, 103}, {197, 137}},
     {{96, 103}, {204, 103}, {150, 144}, {150, 96}}},
    {"anchor top-right",
     Vec2::ANCHOR_TOP_RIGHT,
     {400, 400},
     1,
     1,
     0,
     {{303, 363}, {397, 397}},
     {{404, 397}, {350, 356}, {296, 380}}},
    {"scaled 2 by 0.5",
     Vec2::ANCHOR_MIDDLE,
     {360, 640},
     2,
     0.5f,
     0,
     {{263, 640}, {457, 640}, {360, 648}},
     {{360, 654}, {360, 626}, {464, 640}, {256, 640}}},
    {"a quarter turn clockwise",
     Vec2::ANCHOR_MIDDLE,
     {360, 640},
     1,
     1,
     90,
     {{360, 687}, {360, 593}, {343, 640}, {377, 640}},
     {{384, 640}, {336, 640}, {360, 694}, {410, 640}}},
    // Clockwise turns the sprite's right end down (y up): its end lands below the centre.
    {"an eighth turn clockwise",
     Vec2::ANCHOR_MIDDLE,
     {360, 640},
     1,
     1,
     45,
     {{388, 612}, {332, 668}},
     {{388, 668}, {332, 612}}},
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of its
// raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class PlacementTest : public OffscreenTest, public ::testing::WithParamInterface<PlacementCase> {};

// The order of the setters does not express the order of the transform: the sprite is scaled and
// turned about its anchor, and the anchor is what lands on the position.
TEST_P(PlacementTest, PixelsLandWhereTheTransformPutsThem) {
    const PlacementCase& c = GetParam();
    Sprite* sprite = addSolidSprite(_scene, 100, 40, 255, 255, 0);
    sprite->setAnchorPoint(c.anchor);
    sprite->setPosition(c.position);
    sprite->setScale(c.scaleX, c.scaleY);
    sprite->setRotation(c.rotationDegrees);

    const Frame frame = renderFrame();
    for (const Vec2& p : c.inside) {
        EXPECT_TRUE(isNear(frame.atDesign(p.x, p.y), 255, 255, 0)) << p.x << "," << p.y;
    }
    for (const Vec2& p : c.outside) {
        EXPECT_TRUE(isNear(frame.atDesign(p.x, p.y), 0, 0, 0)) << p.x << "," << p.y;
    }
}

// GoogleTest accepts letters, digits and underscores in the names of parameterised tests, and each
// name has to be unique within the suite. So "anchor bottom-left" becomes "anchor_bottom_left".
INSTANTIATE_TEST_SUITE_P(Placements, PlacementTest, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

TEST_F(RenderTest, ColourTintsAndOpacityBlendsOverWhatIsBeneath) {
    // Added first and therefore drawn first, so the sprite has an opaque blue to blend with.
    _scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    // White texels, since the tint multiplies the texture's colour: white times green gives pure
    // green.
    Sprite* sprite = addSolidSprite(_scene, 100, 100, 255, 255, 255);
    sprite->setPosition(360.0f, 640.0f);
    sprite->setColor(Color3B(0, 255, 0));
    sprite->setOpacity(128);

    const Frame frame = renderFrame();
    // Source over: green * 128/255 + blue * (1 - 128/255).
    EXPECT_TRUE(isNear(frame.atDesign(360, 640), 0, 128, 127));
    // Away from the sprite the layer is unchanged, so neither the tint nor the opacity leaks into
    // other nodes.
    EXPECT_TRUE(isNear(frame.atDesign(100, 100), 0, 0, 255));
}

// Three equal grey sprites on dark red differ just in blend mode and opacity, so any difference
// between their pixels comes from those two settings.
TEST_F(RenderTest, AdditiveBlendingAddsToWhatIsBeneathWhereNormalBlendingCovers) {
    _scene->addChild(LayerColor::create(Color4B(100, 0, 0, 255)));
    Sprite* normal = addSolidSprite(_scene, 100, 100, 60, 60, 60);
    normal->setPosition(200.0f, 640.0f);
    Sprite* additive = addSolidSprite(_scene, 100, 100, 60, 60, 60);
    additive->setPosition(500.0f, 640.0f);
    additive->setBlendMode(BlendMode::Additive);
    Sprite* faintAdditive = addSolidSprite(_scene, 100, 100, 60, 60, 60);
    faintAdditive->setPosition(360.0f, 300.0f);
    faintAdditive->setBlendMode(BlendMode::Additive);
    faintAdditive->setOpacity(128);

    const Frame frame = renderFrame();
    const Pixel covered = frame.atDesign(200, 640);
    const Pixel added = frame.atDesign(500, 640);
    EXPECT_TRUE(isNear(covered, 60, 60, 60));
    // Each channel is summed: 100 + 60 red, and 0 + 60 for green and blue. The normal sprite
    // replaces the background and stays at 60, 60, 60.
    EXPECT_TRUE(isNear(added, 160, 60, 60));
    EXPECT_GT(added.r + added.g + added.b, covered.r + covered.g + covered.b);
    // Additive light is weighted by its alpha: half of 60 on top of the background.
    EXPECT_TRUE(isNear(frame.atDesign(360, 300), 130, 30, 30));
}

// One still particle of a quarter-grey glow, drawn additively over dark red.
TEST_F(RenderTest, AnAdditiveParticleLightsUpWhatIsBeneath) {
    _scene->addChild(LayerColor::create(Color4B(100, 0, 0, 255)));
    RefPtr<Texture2D> white = solidTexture(8, 8, 255, 255, 255);
    ParticleSystem* particles = ParticleSystem::createWithTotalParticles(1);
    particles->setTexture(white.get());
    particles->setBlendAdditive(true);
    particles->setDuration(ParticleSystem::DURATION_INFINITY);
    // High enough for the single particle to be born within the one frame that is rendered; the
    // count is asserted after it.
    particles->setEmissionRate(1000.0f);
    // Long life, no speed and no gravity keep the particle where it was born, at full size, while
    // the frame is drawn.
    particles->setLife(10.0f);
    particles->setSpeed(0.0f);
    particles->setGravity(Vec2::ZERO);
    particles->setStartSize(60.0f);
    // Keeps the size at 60 whatever the particle's age, so the probes near its edge hold.
    particles->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    particles->setStartColor(Color4F(0.25f, 0.25f, 0.25f, 1.0f));
    // The same as the start colour, so age has no influence on it either.
    particles->setEndColor(Color4F(0.25f, 0.25f, 0.25f, 1.0f));
    particles->setPosition(360.0f, 640.0f);
    _scene->addChild(particles);

    const Frame frame = renderFrame();
    ASSERT_EQ(particles->getParticleCount(), 1);
    // A quarter of 255 is about 64, added to the background: 100 + 64 = 164 red, 64 green and 64
    // blue.
    EXPECT_TRUE(isNear(frame.atDesign(360, 640), 164, 64, 64));
    // Lies 25 points off on both axes, inside the 60 x 60 square but more than 30 from the centre,
    // so the particle is drawn as a full quad.
    EXPECT_TRUE(isNear(frame.atDesign(385, 665), 164, 64, 64));
    EXPECT_TRUE(isNear(frame.atDesign(395, 640), 100, 0, 0));  // beyond its 30-point radius
}

TEST_F(RenderTest, NestedClipsCutToTheirIntersectionAndPopsRestoreTheOuterClip) {
    const Rect everything(0, 0, 720, 1280);
    // Built by hand and presented directly, without a scene or a tick, so the test concerns the
    // backend's handling of clip commands alone.
    DrawList list;
    list.pushClipRect(Rect(100, 100, 200, 200));
    // The overlap of 100..300 and 200..500 is 200..300 on both axes; this is where the white fill
    // may land.
    list.pushClipRect(Rect(200, 200, 300, 300));
    list.addColorRect(AffineTransform::IDENTITY, everything, Color4B(255, 255, 255, 255));
    list.popClipRect();
    // One pop is done, so red fills the outer clip again, including the part that was white.
    list.addColorRect(AffineTransform::IDENTITY, everything, Color4B(255, 0, 0, 255));
    list.popClipRect();
    list.addColorRect(AffineTransform::IDENTITY, Rect(600, 600, 50, 50), Color4B(0, 255, 0, 255));
    _backend->present(list);

    const Frame frame = readFrame();
    EXPECT_TRUE(isNear(frame.atDesign(250, 250), 255, 0, 0));  // red was drawn last there
    EXPECT_TRUE(isNear(frame.atDesign(150, 150), 255, 0, 0));  // the outer clip only
    EXPECT_TRUE(isNear(frame.atDesign(450, 450), 0, 0, 0));    // the inner clip only
    EXPECT_TRUE(isNear(frame.atDesign(50, 50), 0, 0, 0));      // outside both
    EXPECT_TRUE(isNear(frame.atDesign(625, 625), 0, 255, 0));  // no clip after the last pop
}

// The same two clips as above but without the second fill, so the white area shows the
// intersection itself. The probes sit three points inside its corners at 200 and 300, then outside
// it to the left, above and to the right.
TEST_F(RenderTest, TheInnerClipAloneShowsTheIntersection) {
    DrawList list;
    list.pushClipRect(Rect(100, 100, 200, 200));
    list.pushClipRect(Rect(200, 200, 300, 300));
    list.addColorRect(AffineTransform::IDENTITY, Rect(0, 0, 720, 1280), Color4B::WHITE);
    list.popClipRect();
    list.popClipRect();
    _backend->present(list);

    const Frame frame = readFrame();
    EXPECT_TRUE(isNear(frame.atDesign(203, 203), 255, 255, 255));
    EXPECT_TRUE(isNear(frame.atDesign(297, 297), 255, 255, 255));
    EXPECT_TRUE(isNear(frame.atDesign(150, 250), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.atDesign(250, 303), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.atDesign(303, 250), 0, 0, 0));
}

// The clips 0..100 and 200..300 share nothing, so the white fill must vanish entirely and not fall
// back to either rectangle.
TEST_F(RenderTest, DisjointClipsDrawNothingAndAnUnmatchedPopKeepsTheDesignArea) {
    DrawList list;
    list.pushClipRect(Rect(0, 0, 100, 100));
    list.pushClipRect(Rect(200, 200, 100, 100));
    list.addColorRect(AffineTransform::IDENTITY, Rect(0, 0, 720, 1280), Color4B::WHITE);
    list.popClipRect();
    list.popClipRect();
    // The extra pop must leave the design area as the clip: the blue square drawn afterwards still
    // has to appear.
    list.popClipRect();  // one too many
    list.addColorRect(AffineTransform::IDENTITY, Rect(400, 400, 50, 50), Color4B(0, 0, 255, 255));
    _backend->present(list);

    const Frame frame = readFrame();
    EXPECT_TRUE(isNear(frame.atDesign(50, 50), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.atDesign(250, 250), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.atDesign(425, 425), 0, 0, 255));
}

// A frame of another aspect shows the design area whole, centred, with black bars; what
// lies outside the design area is cut by the bars.
struct LetterboxProbe {
    // Frame pixels, counted from the top-left corner with y running down, unlike the design points
    // used by the other probes.
    int x;
    int y;
    bool white;
};

struct LetterboxCase {
    const char* name;
    Size frame;
    std::vector<LetterboxProbe> probes;
};

// The scale is the smaller of width / 720 and height / 1280, and what is left over is split evenly
// between two bars. For the wide frame that is 720 / 1280 = 0.5625, so the design area is 720 *
// 0.5625 = 405 wide and starts at (1280 - 405) / 2 = 437.5. The probes lie in pairs on either side
// of each inner edge, with further ones close to the frame's borders where there is no bar.
const LetterboxCase kLetterboxCases[] = {
    // Square 1000 x 1000: scale 1000/1280, design width 562.5 px from x = 218.75.
    {"square",
     {1000, 1000},
     {{210, 500, false},
      {228, 500, true},
      {772, 500, true},
      {790, 500, false},
      {500, 2, true},
      {500, 997, true}}},
    // Tall 720 x 1600: scale 1, bars of 160 px above and below.
    {"tall",
     {720, 1600},
     {{360, 150, false},
      {360, 170, true},
      {360, 1430, true},
      {360, 1450, false},
      {2, 800, true},
      {717, 800, true}}},
    // Wide 1280 x 720: scale 720/1280, design width 405 px from x = 437.5.
    {"wide",
     {1280, 720},
     {{430, 360, false}, {445, 360, true}, {835, 360, true}, {850, 360, false}}},
};

void PrintTo(const LetterboxCase& c, std::ostream* out) {
    *out << c.name;
}

class LetterboxTest : public OffscreenTest, public ::testing::WithParamInterface<LetterboxCase> {
protected:
    // Replaces the base SetUp instead of extending it, because the frame size has to come from the
    // parameter. The test relies on open to leave a scene ready.
    void SetUp() override { open(GetParam().frame); }
};

TEST_P(LetterboxTest, TheDesignAreaShowsWholeBetweenBlackBars) {
    // Wider than the design area on both sides: only the design area may show.
    LayerColor* oversized = LayerColor::create(Color4B::WHITE, 2000.0f, 2000.0f);
    // The layer then spans -640..1360 by -360..1640, which is 640 points too wide on each side and
    // 360 too tall at each end. It reaches over the probed bar pixels in all three frames, so they
    // would turn white if the backend did not cut at the design area.
    oversized->setPosition(-640.0f, -360.0f);
    _scene->addChild(oversized);

    const Frame frame = renderFrame();
    ASSERT_EQ(frame.width, static_cast<int>(GetParam().frame.width));
    ASSERT_EQ(frame.height, static_cast<int>(GetParam().frame.height));
    for (const LetterboxProbe& probe : GetParam().probes) {
        const Pixel pixel = frame.at(probe.x, probe.y);
        if (probe.white) {
            EXPECT_TRUE(isNear(pixel, 255, 255, 255)) << probe.x << "," << probe.y;
        } else {
            EXPECT_TRUE(isNear(pixel, 0, 0, 0)) << probe.x << "," << probe.y;
        }
    }
}

// The case names are single words, so unlike the placement names they can be used as they are.
INSTANTIATE_TEST_SUITE_P(Frames, LetterboxTest, ::testing::ValuesIn(kLetterboxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, ASpriteOnALetterboxedFrameIsScaledIntoTheDesignArea) {
    open(Size(1000.0f, 1000.0f));
    Sprite* sprite = addSolidSprite(_scene, 128, 128, 255, 0, 255);
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(0.0f, 0.0f);

    const Frame frame = renderFrame();
    // 128 points are 100 pixels at scale 1000/1280, from the design area's corner (218.75, 1000).
    EXPECT_TRUE(isNear(frame.at(222, 996), 255, 0, 255));
    // The sprite covers pixels 218.75..318.75 by 900..1000. This probe is near its top right
    // corner, and the three after it lie just past the right, top and left edges.
    EXPECT_TRUE(isNear(frame.at(315, 903), 255, 0, 255));
    EXPECT_TRUE(isNear(frame.at(322, 996), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.at(222, 896), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.at(214, 996), 0, 0, 0));
}

TEST_F(RenderTest, AClipOnALetterboxedFrameIsScaledWithTheDesignArea) {
    open(Size(1000.0f, 1000.0f));
    DrawList list;
    list.pushClipRect(Rect(0, 0, 360, 640));  // the design area's lower-left quarter
    // Larger than the design area on all sides, so what limits it is the clip and the letterbox
    // and not its own size.
    list.addColorRect(AffineTransform::IDENTITY, Rect(-500, -500, 2000, 2000), Color4B::WHITE);
    list.popClipRect();
    _backend->present(list);

    const Frame frame = readFrame();
    // Design (180, 320) is pixel (359.4, 750); the quarter ends at x = 500 and y = 500.
    EXPECT_TRUE(isNear(frame.at(359, 750), 255, 255, 255));
    // Three pixels inside the corner (500, 500). The next two probes step over that corner's two
    // edges, which shows that the clip is scaled and shifted together with the drawing.
    EXPECT_TRUE(isNear(frame.at(497, 503), 255, 255, 255));
    EXPECT_TRUE(isNear(frame.at(503, 750), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.at(359, 497), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.at(214, 750), 0, 0, 0));  // the left bar
}

class PngTextureTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        _path = _dir.Path() + "/quadrants.png";
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can count on the
        // file being there.
        ASSERT_TRUE(writeQuadrantPng(_path, 64, 64));
    }
    void TearDown() override {
        // One test takes the decoder away. It is shared by the whole process, so it is put back
        // after each test, or later ones would load pictures without it.
        installDecoder();
        OffscreenTest::TearDown();
    }
    static void installDecoder() { installSdlImageDecoder(); }

    // The sprite doubled at the centre: each quadrant is 64 x 64 points.
    void expectQuadrants(const Frame& frame) {
        // The 64 x 64 picture at scale 2 covers 296..424 by 576..704, and these probes lie 30
        // points from its centre on both axes. Each quadrant has its own colour, so a picture
        // flipped either way would show.
        EXPECT_TRUE(isNear(frame.atDesign(330, 670), 255, 0, 0));      // top-left
        EXPECT_TRUE(isNear(frame.atDesign(390, 670), 0, 255, 0));      // top-right
        EXPECT_TRUE(isNear(frame.atDesign(330, 610), 0, 0, 255));      // bottom-left
        EXPECT_TRUE(isNear(frame.atDesign(390, 610), 255, 255, 255));  // bottom-right
        // Six points above the top edge at 704, so the doubled size is checked as well.
        EXPECT_TRUE(isNear(frame.atDesign(360, 710), 0, 0, 0));
    }

    quorvane::test::TempDir _dir;
    std::string _path;
};

TEST_F(PngTextureTest, APictureFromAFileShowsTheRightWayUp) {
    Texture2D* texture = TextureCache::getInstance()->addImage(_path);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasPixels());  // decoded by SDL2_image through the installed decoder
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(360.0f, 640.0f);
    sprite->setScale(2.0f);
    _scene->addChild(sprite);

    expectQuadrants(renderFrame());
}

TEST_F(PngTextureTest, APictureLoadedWithoutADecoderIsReadFromItsFile) {
    // An empty decoder means that the engine itself cannot turn the file into pixels.
    Image::setPixelDecoder({});
    Texture2D* texture = TextureCache::getInstance()->addImage(_path);
    ASSERT_NE(texture, nullptr);
    // The texture exists but holds no pixels, so what the frame shows has to come from the file by
    // another way than the engine's decoder. The result must look the same as in the test before.
    EXPECT_FALSE(texture->hasPixels());
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(360.0f, 640.0f);
    sprite->setScale(2.0f);
    _scene->addChild(sprite);

    expectQuadrants(renderFrame());
}

TEST_F(PngTextureTest, AnAsynchronousLoadOffscreenIsDeliveredAtTheNextFrame) {
    Texture2D* delivered = nullptr;
    int completions = 0;
    // The callback captures locals by reference, which holds because it runs during the
    // renderFrame call below, while they are still alive.
    TextureCache::getInstance()->addImageAsync(_path, [&](Texture2D* texture) {
        delivered = texture;
        ++completions;
    });
    renderFrame();  // waits for the loader before its tick, which delivers
    // Checked before the texture is used: the callback must have come, and exactly once.
    ASSERT_EQ(completions, 1);
    ASSERT_NE(delivered, nullptr);
    Sprite* sprite = Sprite::createWithTexture(delivered);
    sprite->setPosition(360.0f, 640.0f);
    sprite->setScale(2.0f);
    _scene->addChild(sprite);
    // A second frame is needed, because the sprite was made after the first had been drawn.
    expectQuadrants(renderFrame());
}

TEST_F(RenderTest, ASystemFontLabelDrawsItsTextInsideItsBox) {
    Label* label = Label::createWithSystemFont("한글 Score 123", "Nanum Gothic", 48.0f);
    ASSERT_NE(label, nullptr);
    // A label without a width would give an empty box and make the pixel counts below meaningless.
    ASSERT_GT(label->getContentSize().width, 0.0f);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setPosition(360.0f, 640.0f);
    label->setTextColor(Color4B(255, 255, 0, 255));
    _scene->addChild(label);

    const Frame frame = renderFrame();
    const Size box = label->getContentSize();
    const int left = static_cast<int>(360.0f - box.width / 2);
    const int right = static_cast<int>(360.0f + box.width / 2);
    // Design y runs up and pixel rows run down, so the box's upper edge gives the smaller row
    // number.
    const int top = 1280 - static_cast<int>(640.0f + box.height / 2);
    const int bottom = 1280 - static_cast<int>(640.0f - box.height / 2);
    int litInside = 0;
    int litOutside = 0;
    // Scans the full width of the frame but just 20 rows above and below the box, enough to catch
    // text that runs out sideways or is set at a wrong height.
    for (int y = top - 20; y < bottom + 20; ++y) {
        for (int x = 0; x < 720; ++x) {
            const Pixel p = frame.at(x, y);
            // The background is black and the text yellow, so red and green above half mark a
            // clearly covered pixel; the faint edges of smoothed letters are not counted.
            const bool lit = p.r > 128 && p.g > 128;
            // One pixel of slack on each side, because the box's edges were cut down to whole
            // numbers.
            const bool inside = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
            (inside ? litInside : litOutside) += lit ? 1 : 0;
            if (lit) {
                EXPECT_LT(p.b, 64) << "text is yellow: " << x << "," << y;
            }
        }
    }
    // Thirteen letters at 48 px cover far more than a few hundred pixels.
    EXPECT_GT(litInside, 500);
    EXPECT_EQ(litOutside, 0);
}

TEST_F(RenderTest, RadialAndBarProgressTimersShowTheirPart) {
    RefPtr<Texture2D> texture = solidTexture(100, 100, 0, 255, 255);
    // The sprite is handed to the timer and not added to the scene, so what appears is the part
    // the timer draws.
    ProgressTimer* radial = ProgressTimer::create(Sprite::createWithTexture(texture.get()));
    radial->setType(ProgressTimer::Type::RADIAL);
    radial->setPercentage(25.0f);  // from 12 o'clock clockwise to 3 o'clock
    radial->setPosition(200.0f, 640.0f);
    _scene->addChild(radial);
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(texture.get()));
    bar->setType(ProgressTimer::Type::BAR);
    // The midpoint is the place the bar grows from, here the left edge, and the change rate limits
    // the growth to the width. At 50 percent the 100-point bar around x = 500 therefore shows
    // 450..500.
    bar->setMidpoint(Vec2(0.0f, 0.5f));
    bar->setBarChangeRate(Vec2(1.0f, 0.0f));
    bar->setPercentage(50.0f);  // the left half
    bar->setPosition(500.0f, 640.0f);
    _scene->addChild(bar);

    const Frame frame = renderFrame();
    // The quarter shown is the upper right one. The two probes after it, upper left and lower
    // right, are its neighbours and must be dark; they would light up if the sweep ran the other
    // way or too far.
    EXPECT_TRUE(isNear(frame.atDesign(230, 670), 0, 255, 255));
    EXPECT_TRUE(isNear(frame.atDesign(170, 670), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.atDesign(230, 610), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.atDesign(470, 640), 0, 255, 255));
    EXPECT_TRUE(isNear(frame.atDesign(530, 640), 0, 0, 0));
}

TEST_F(RenderTest, ChangedPixelsAreUploadedAgain) {
    RefPtr<Texture2D> texture = solidTexture(50, 50, 255, 0, 0);
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(360.0f, 640.0f);
    _scene->addChild(sprite);
    // Draws a first frame so that the red pixels are already uploaded; the update below then has
    // to replace a copy in use.
    EXPECT_TRUE(isNear(renderFrame().atDesign(360, 640), 255, 0, 0));

    RefPtr<Texture2D> green = solidTexture(50, 50, 0, 255, 0);
    // The sprite still points to the same texture object, so the backend has to notice that the
    // contents changed.
    texture->updateWithPixels(50, 50, green->getPixels());
    EXPECT_TRUE(isNear(renderFrame().atDesign(360, 640), 0, 255, 0));

    // Contents and dimensions change together here, so writing into the uploaded 50 x 50 copy is
    // not enough.
    RefPtr<Texture2D> bigBlue = solidTexture(80, 80, 0, 0, 255);  // a new size
    texture->updateWithPixels(80, 80, bigBlue->getPixels());
    EXPECT_TRUE(isNear(renderFrame().atDesign(360, 640), 0, 0, 255));
}

TEST_F(RenderTest, ATextureDeletedByTheEngineIsReleasedAtTheNextFrame) {
    // Declared outside the block, as it is needed after the local texture reference has gone.
    Sprite* sprite = nullptr;
    {
        RefPtr<Texture2D> texture = solidTexture(50, 50, 255, 0, 0);
        sprite = Sprite::createWithTexture(texture.get());
        _scene->addChild(sprite);
    }  // the sprite holds the only reference now
    renderFrame();
    // One sprite with one texture has been drawn, so the count also shows that nothing else is
    // held. It gives the zero at the end its meaning.
    EXPECT_EQ(_backend->getUploadedTextureCount(), 1u);

    // The pointer must not be used after this: the scene gave up the sprite, and it dies once the
    // pool is drained.
    sprite->removeFromParent();  // the texture dies with the sprite
    renderFrame();
    renderFrame();  // the autorelease pool drains in the first tick; the second releases
    // The backend has to drop its own copy as well; otherwise each picture that was ever shown
    // would stay uploaded.
    EXPECT_EQ(_backend->getUploadedTextureCount(), 0u);
}

}  // namespace
}  // namespace engine::sdltest
