// Screenshots: the frame written as PNG and read back with its size and colours; the
// command-line options; the request that writes the frame shown after S seconds of game time
// and ends the application.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/backend/sdl/ScreenshotOptions.h"
#include "engine/backend/sdl/SdlRun.h"
#include "engine/scene/Layer.h"
#include "support/SdlTestSupport.h"
#include "support/TestEnvironment.h"

namespace engine::sdltest {
namespace {

// The colour of a PNG's pixel, read with SDL2_image (not through the backend).
Pixel pngPixel(SDL_Surface* surface, int x, int y) {
    // Zeroed first because the copy fills only BytesPerPixel bytes: a 24-bit PNG supplies three,
    // and the fourth must not hold stray data when SDL_GetRGBA decodes the value.
    Uint32 value = 0;
    // Rows are stepped by pitch, the row length in bytes, which may include padding beyond width
    // times BytesPerPixel.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
    return Pixel{r, g, b, a};
}

using ScreenshotTest = OffscreenTest;

TEST_F(ScreenshotTest, TheFrameIsWrittenAsAPngOfTheFrameSize) {
    _scene->addChild(LayerColor::create(Color4B(0, 0, 128, 255)));
    // Added second, so it is drawn over the full-size navy layer and hides that layer's
    // bottom-left corner.
    _scene->addChild(LayerColor::create(Color4B(255, 128, 0, 255), 100.0f, 100.0f));
    renderFrame();
    quorvane::test::TempDir dir;
    const std::string path = dir.Path() + "/frame.png";

    ASSERT_TRUE(_backend->saveScreenshot(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 720);
    EXPECT_EQ(png->h, 1280);
    // Image rows count down from the top while design y counts up, so a layer 100 high at the
    // bottom covers rows 1180 to 1279; row 1230 is near its middle.
    EXPECT_TRUE(isNear(pngPixel(png, 50, 1230), 255, 128, 0));  // the small layer, bottom-left
    EXPECT_TRUE(isNear(pngPixel(png, 500, 300), 0, 0, 128));
    EXPECT_EQ(pngPixel(png, 500, 300).a, 255);  // the frame is opaque
    SDL_FreeSurface(png);
}

TEST_F(ScreenshotTest, AnUnwritablePathFailsCleanly) {
    renderFrame();
    EXPECT_FALSE(_backend->saveScreenshot("/nonexistent-directory/frame.png"));
}

TEST_F(ScreenshotTest, DrawingOnDemandDrawsOnlyTheFramesThatAreWritten) {
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 128, 255));
    _scene->addChild(layer);
    EXPECT_TRUE(isNear(renderFrame().at(360, 640), 0, 0, 128));

    // From here the loop still runs its frames, but the picture changes only when a capture is
    // waiting for one.
    _backend->setDrawOnDemand(true);
    layer->setColor(Color3B(200, 0, 0));
    // Not drawn: the frame read is still the last one drawn.
    EXPECT_TRUE(isNear(renderFrame().at(360, 640), 0, 0, 128));

    quorvane::test::TempDir dir;
    const std::string path = dir.Path() + "/capture.png";
    bool written = false;
    // The callback holds a reference to the local flag, so it has to run before this test returns;
    // it does so inside the next renderFrame().
    _backend->captureNextFrame(path, [&written](bool ok) { written = ok; });
    EXPECT_FALSE(written);  // only once the next frame is presented
    // The pending capture makes this frame draw, so the colour set earlier finally shows: the same
    // pixel goes from (0, 0, 128) to (200, 0, 0).
    EXPECT_TRUE(isNear(renderFrame().at(360, 640), 200, 0, 0));
    EXPECT_TRUE(written);
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_TRUE(isNear(pngPixel(png, 360, 640), 200, 0, 0));
    SDL_FreeSurface(png);

    // One capture, one drawn frame.
    layer->setColor(Color3B(0, 200, 0));
    // The capture was used up by the frame before, so the change to green is not drawn and the old
    // red is read back.
    EXPECT_TRUE(isNear(renderFrame().at(360, 640), 200, 0, 0));
}

// One command line and the result expected of it. The fields after `ok` are compared only when
// parsing succeeds, so their values in the refused rows have no effect.
struct OptionsCase {
    std::vector<std::string> arguments;
    bool ok;
    bool offscreen;
    std::string path;
    double afterSeconds;
};

TEST(ScreenshotOptionsTest, ParsesTheOptionsAndLeavesOthersAlone) {
    // The accepted rows cover both spellings, "--name value" and "--name=value", a wait of 0, and
    // unrelated arguments such as "--lang ko" that are passed over. The refused rows cover a
    // missing value, an empty path, a negative time, trailing text and times that are not finite.
    const OptionsCase cases[] = {
        {{}, true, false, "", 3.0},
        {{"--offscreen"}, true, true, "", 3.0},
        {{"--screenshot", "a.png"}, true, false, "a.png", 3.0},
        {{"--offscreen", "--screenshot", "out/s.png", "--after", "1.5"},
         true,
         true,
         "out/s.png",
         1.5},
        {{"--screenshot=b.png", "--after=0"}, true, false, "b.png", 0.0},
        {{"--lang", "ko", "--after", "10", "--screenshot", "c.png"}, true, false, "c.png", 10.0},
        {{"--screenshot"}, false, false, "", 3.0},
        {{"--screenshot="}, false, false, "", 3.0},
        {{"--after"}, false, false, "", 3.0},
        {{"--after", "-1"}, false, false, "", 3.0},
        {{"--after", "2s"}, false, false, "", 3.0},
        {{"--after", "nan"}, false, false, "", 3.0},
        {{"--after", "inf"}, false, false, "", 3.0},
    };
    for (const OptionsCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.arguments) {
            joined += a + " ";
        }
        // Fresh for each row, so the defaults (not offscreen, no path, 3 seconds) are really
        // tested and nothing carries over from the row before.
        ScreenshotOptions options;
        std::string error;
        ASSERT_EQ(parseScreenshotOptions(c.arguments, options, error), c.ok) << joined;
        // A refused command line has to explain itself through `error`; the options it leaves
        // behind are not checked.
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << joined;
            continue;
        }
        EXPECT_EQ(options.offscreen, c.offscreen) << joined;
        EXPECT_EQ(options.screenshotPath, c.path) << joined;
        EXPECT_DOUBLE_EQ(options.afterSeconds, c.afterSeconds) << joined;
    }
}

// A scene that is red for the first two seconds of game time and green afterwards, and
// that ends the director itself after `endAfterSeconds`.
class TimedColourApplication : public Application {
public:
    // With 1000 the director outlasts every screenshot wait used here, so only the screenshot can
    // end the run; with 1 the game ends before a screenshot due at 3 seconds.
    explicit TimedColourApplication(double endAfterSeconds) : _endAfterSeconds(endAfterSeconds) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->setDesignResolutionSize(720.0f, 1280.0f, ResolutionPolicy::SHOW_ALL);
        Scene* scene = Scene::create();
        LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255));
        scene->addChild(layer);
        // Called on every tick, which makes `ticks` a count of frames. The callback keeps bare
        // pointers to the application and the layer, so it must not run once either is gone.
        scene->schedule(
            [this, layer](float) {
                Director* d = Director::getInstance();
                ++ticks;
                // A total made of 1/60 s steps can round to slightly under 2.0 on the 120th frame.
                // The margin absorbs that and is far shorter than a frame, so the frame before
                // stays red.
                if (d->getTotalTimeSeconds() >= 2.0 - 1e-4) {
                    layer->setColor(Color3B(0, 255, 0));
                }
                if (d->getTotalTimeSeconds() >= _endAfterSeconds) {
                    d->end();
                }
            },
            "colour");
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    int ticks = 0;

private:
    double _endAfterSeconds;
};

class ScreenshotRunTest : public ::testing::Test {
protected:
    // The director and the texture cache are shared by the whole process, so a scene or texture
    // left by one run would otherwise reach the next test.
    void TearDown() override {
        Director::getInstance()->reset();
        TextureCache::destroyInstance();
    }
    // Only audio is switched off here; whether a run is offscreen is decided by the
    // ScreenshotOptions passed beside it.
    SdlBackendOptions quietBackend() const {
        SdlBackendOptions options;
        options.installAudio = false;
        return options;
    }
    // GoogleTest builds a new fixture for each test, so each has its own directory and a PNG from
    // another test cannot satisfy an existence check.
    quorvane::test::TempDir _dir;
};

TEST_F(ScreenshotRunTest, TheFrameShownAfterTheGivenGameTimeIsWrittenAndTheRunEnds) {
    TimedColourApplication application(1000.0);
    ScreenshotOptions options;
    std::string error;
    const std::string path = _dir.Path() + "/after.png";
    ASSERT_TRUE(parseScreenshotOptions({"--offscreen", "--screenshot", path, "--after", "2.5"},
                                       options, error));

    // The run returns 0 once the screenshot is written; the last two tests get 2 when the game
    // ends first or the file cannot be written.
    EXPECT_EQ(runOnSdlBackend(application, options, quietBackend()), 0);
    // 2.5 s of 1/60 s frames: the run ended with the screenshot, long before 1000 s.
    EXPECT_EQ(application.ticks, 150);
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 720);
    EXPECT_EQ(png->h, 1280);
    EXPECT_TRUE(isNear(pngPixel(png, 360, 640), 0, 255, 0));  // green from 2 s on
    SDL_FreeSurface(png);
}

TEST_F(ScreenshotRunTest, AnEarlierFrameShowsTheEarlierScene) {
    TimedColourApplication application(1000.0);
    ScreenshotOptions options;
    options.offscreen = true;
    options.screenshotPath = _dir.Path() + "/early.png";
    options.afterSeconds = 1.0;

    EXPECT_EQ(runOnSdlBackend(application, options, quietBackend()), 0);
    EXPECT_EQ(application.ticks, 60);
    SDL_Surface* png = IMG_Load(options.screenshotPath.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_TRUE(isNear(pngPixel(png, 360, 640), 255, 0, 0));  // still red at 1 s
    SDL_FreeSurface(png);
}

TEST_F(ScreenshotRunTest, TheDefaultWaitIsThreeSeconds) {
    TimedColourApplication application(1000.0);
    ScreenshotOptions options;
    std::string error;
    ASSERT_TRUE(parseScreenshotOptions({"--offscreen", "--screenshot", _dir.Path() + "/d.png"},
                                       options, error));

    EXPECT_EQ(runOnSdlBackend(application, options, quietBackend()), 0);
    // Without "--after" the wait stays at 3 s, and 3 × 60 frames make 180 ticks.
    EXPECT_EQ(application.ticks, 180);
    EXPECT_TRUE(std::filesystem::exists(options.screenshotPath));
}

TEST_F(ScreenshotRunTest, WithoutADisplayAWindowedRunRendersOffscreen) {
    // The dummy video driver opens "windows" nobody sees: the run falls back to the stepped
    // offscreen surface, so the screenshot still comes at exactly one second of frames.
    quorvane::test::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    TimedColourApplication application(1000.0);
    ScreenshotOptions options;
    // The offscreen option is left unset on purpose, as the fallback is what is tested. WindowTest
    // sets acceptInvisibleWindow to keep a real window on this same driver.
    options.screenshotPath = _dir.Path() + "/nodisplay.png";
    options.afterSeconds = 1.0;

    EXPECT_EQ(runOnSdlBackend(application, options, quietBackend()), 0);
    EXPECT_EQ(application.ticks, 60);
    EXPECT_TRUE(std::filesystem::exists(options.screenshotPath));
}

TEST_F(ScreenshotRunTest, AGameThatEndsBeforeTheScreenshotIsDueReportsIt) {
    // Ends the director at about frame 60, while the screenshot is due at frame 180.
    TimedColourApplication application(1.0);
    ScreenshotOptions options;
    options.offscreen = true;
    options.screenshotPath = _dir.Path() + "/never.png";
    options.afterSeconds = 3.0;

    EXPECT_EQ(runOnSdlBackend(application, options, quietBackend()), 2);
    EXPECT_FALSE(std::filesystem::exists(options.screenshotPath));
}

TEST_F(ScreenshotRunTest, AnUnwritableScreenshotPathEndsTheRunWithAFailure) {
    TimedColourApplication application(1000.0);
    ScreenshotOptions options;
    options.offscreen = true;
    options.screenshotPath = "/nonexistent-directory/frame.png";
    options.afterSeconds = 0.5;

    // A failed write must still end the run; otherwise the game would go on towards its own end at
    // 1000 s. The due frame is 0.5 × 60 = 30.
    EXPECT_EQ(runOnSdlBackend(application, options, quietBackend()), 2);
    EXPECT_EQ(application.ticks, 30);  // it still ended at the due frame
}

}  // namespace
}  // namespace engine::sdltest
