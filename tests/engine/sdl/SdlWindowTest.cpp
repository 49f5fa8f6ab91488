// The windowed path on SDL's dummy video driver (no display needed): the first window fits
// the desktop in the design aspect, frames go through the window's canvas and can be read
// back and saved, a resize letterboxes the design area, alerts go to SDL message boxes.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/MessageBox.h"
#include "engine/scene/Layer.h"
#include "support/SdlTestSupport.h"
#include "support/TestEnvironment.h"

namespace engine::sdltest {
namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        clearRecordedMessageBoxes();
        SdlBackendOptions options;
        options.installAudio = false;
        options.acceptInvisibleWindow = true;
        std::string error;
        _backend = SdlBackend::create(options, &error);
        ASSERT_NE(_backend, nullptr) << error;
        ASSERT_NE(_backend->getWindow(), nullptr);
        Director* director = Director::getInstance();
        director->setFrameSize(_backend->getFrameSize());
        director->setDesignResolutionSize(720.0f, 1280.0f, ResolutionPolicy::SHOW_ALL);
        _scene = Scene::create();
        _scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
        director->runWithScene(_scene);
        _loop = std::make_unique<FrameLoop>(*_backend);
    }
    void TearDown() override {
        _loop.reset();
        Director::getInstance()->reset();
        TextureCache::destroyInstance();
        _backend.reset();
        clearRecordedMessageBoxes();
    }
    Frame renderFrame() {
        _loop->runFrame(kFrameSeconds);
        Frame frame;
        EXPECT_TRUE(_backend->readFrame(frame.rgba, frame.width, frame.height));
        return frame;
    }

    // No display: the message box cannot open and returns at once instead of waiting.
    quorvane::test::ScopedEnv _display{"DISPLAY", std::nullopt};
    quorvane::test::ScopedEnv _wayland{"WAYLAND_DISPLAY", std::nullopt};
    quorvane::test::ScopedEnv _video{"SDL_VIDEODRIVER", "dummy"};
    std::unique_ptr<SdlBackend> _backend;
    std::unique_ptr<FrameLoop> _loop;
    Scene* _scene = nullptr;
};

TEST_F(WindowTest, TheFirstWindowFitsTheDesktopInTheDesignAspect) {
    SDL_Rect desktop{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &desktop), 0) << SDL_GetError();
    const Size frame = _backend->getFrameSize();
    EXPECT_TRUE(_backend->isRealTime());
    EXPECT_LE(frame.height, static_cast<float>(desktop.h));
    EXPECT_LE(frame.width, static_cast<float>(desktop.w));
    EXPECT_LE(frame.height, 1280.0f);
    EXPECT_NEAR(frame.width / frame.height, 720.0f / 1280.0f, 0.01f);
}

TEST_F(WindowTest, FramesAreReadBackFromTheWindowsCanvas) {
    const Frame frame = renderFrame();
    const Size size = _backend->getFrameSize();
    ASSERT_EQ(frame.width, static_cast<int>(size.width));
    ASSERT_EQ(frame.height, static_cast<int>(size.height));
    EXPECT_TRUE(isNear(frame.at(frame.width / 2, frame.height / 2), 255, 0, 0));
    EXPECT_TRUE(isNear(frame.at(2, 2), 255, 0, 0));

    quorvane::test::TempDir dir;
    const std::string path = dir.Path() + "/window.png";
    ASSERT_TRUE(_backend->saveScreenshot(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, frame.width);
    EXPECT_EQ(png->h, frame.height);
    SDL_FreeSurface(png);
}

TEST_F(WindowTest, AResizedWindowLetterboxesTheDesignArea) {
    renderFrame();
    SDL_SetWindowSize(_backend->getWindow(), 800, 400);
    const Frame frame = renderFrame();  // the resize event reaches the director first

    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 400);
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(800, 400));
    // 400 px high: the design area is 225 px wide, from x = 287.5.
    EXPECT_TRUE(isNear(frame.at(400, 200), 255, 0, 0));
    EXPECT_TRUE(isNear(frame.at(295, 200), 255, 0, 0));
    EXPECT_TRUE(isNear(frame.at(280, 200), 0, 0, 0));
    EXPECT_TRUE(isNear(frame.at(520, 200), 0, 0, 0));
}

TEST_F(WindowTest, AlertsGoToSdlMessageBoxesInsteadOfTheRecord) {
    messageBox("The network is not available.", "Notice");
    EXPECT_TRUE(getRecordedMessageBoxes().empty());
    _backend.reset();  // the backend takes its handler back
    messageBox("Recorded again.", "Notice");
    ASSERT_EQ(getRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(getRecordedMessageBoxes()[0].title, "Notice");
}

}  // namespace
}  // namespace engine::sdltest
