#pragma once

// The game's screens as a player sees them, drawn offscreen (SdlTestSupport.h) for the picture
// tests: the built assets, a headless audio engine, the globals every screen reads (director,
// notification centre), the language a test picks, and frames written as PNG into
// QUORVANE_SHOT_DIR when it is set (else into a scratch folder). For tests that link the game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioEngine.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"
#include "state/Globals.h"
#include "support/SdlTestSupport.h"
#include "support/TestEnvironment.h"

namespace quorvane::test {

class GameOffscreenTest : public engine::sdltest::OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        engine::AudioEngine::install(std::make_unique<engine::HeadlessAudioEngine>());
        engine::FileUtils::getInstance()->setSearchPaths({BuildDirectory() + "/assets"});
        game::g_pDirector = engine::Director::getInstance();
        game::g_pNoti = engine::NotificationCenter::getInstance();
        m_savedLanguage = game::g_CurrentLanguage;
        if (const char* dir = std::getenv("QUORVANE_SHOT_DIR")) {
            m_shotDir = dir;
            std::filesystem::create_directories(m_shotDir);
        }
        // A frame is drawn only when it is captured.
        _backend->setDrawOnDemand(true);
    }

    void TearDown() override {
        engine::Language::setOverride(std::nullopt);
        game::g_CurrentLanguage = m_savedLanguage;
        game::g_pDirector = nullptr;
        game::g_pNoti = nullptr;
        OffscreenTest::TearDown();
        engine::NotificationCenter::destroyInstance();
        engine::AudioEngine::install(nullptr);
        engine::FileUtils::destroyInstance();
    }

    // The build whose assets are drawn: QUORVANE_BUILD_DIR, or, run by hand, the folder above
    // the test program's.
    static std::string BuildDirectory() {
        if (const char* buildDir = std::getenv("QUORVANE_BUILD_DIR")) {
            return buildDir;
        }
        std::error_code error;
        return std::filesystem::read_symlink("/proc/self/exe", error)
            .parent_path()
            .parent_path()
            .string();
    }

    // The screens' language from now on.
    static void UseLanguage(engine::LanguageType language) {
        engine::Language::setOverride(language);
        game::g_CurrentLanguage = static_cast<int>(language);
    }
    static const char* Code(engine::LanguageType language) {
        return language == engine::LanguageType::KOREAN ? "ko" : "en";
    }

    // Draws the next frame, writes it as NAME.png into the shot folder (or the scratch
    // folder) and returns it.
    engine::sdltest::Frame Draw(const std::string& name) {
        const std::string folder = m_shotDir.empty() ? m_scratch.Path() : m_shotDir;
        bool written = false;
        _backend->captureNextFrame(folder + "/" + name + ".png", [&](bool ok) { written = ok; });
        engine::sdltest::Frame frame = renderFrame();
        EXPECT_TRUE(written) << name;
        return frame;
    }

    // QUORVANE_SHOT_DIR; empty when the frames go to the scratch folder only.
    std::string m_shotDir;
    TempDir m_scratch;

private:
    int m_savedLanguage = 0;
};

}  // namespace quorvane::test
