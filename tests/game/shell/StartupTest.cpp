// Start-up, background and foreground, destruction and EndGame of the application object,
// on the headless backend with fixed frames, a fixed clock and recorded audio.
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/GameApplication.h"
#include "app/PreloadList.h"
#include "app/UiHelpers.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Language.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "state/Globals.h"
#include "util/MyEncoding.h"

using namespace game;

namespace {

using engine::AudioCall;

// Same order as Options(): index 2 here is the effects switch and index 2 there is g_bSoundEffect.
// Keep the two in step, since the tables below pair them by position.
constexpr const char* kOptionKeys[] = {"option_0", "option_1", "option_2", "option_3"};

class StartupTest : public ShellFixture {
protected:
    // Constructs the application (recording the clock) and launches it on the backend.
    void Launch() {
        // The factory remembers the scene it made, so a test can check that this very object is
        // the one the director runs. The lambda captures the fixture, which outlives the
        // application because TearDown drops m_app.
        m_app = std::make_unique<GameApplication>([this] {
            m_firstScene = engine::Scene::create();
            return m_firstScene;
        });
        // A failed ASSERT leaves this helper but not the test that called it; the test goes on.
        ASSERT_TRUE(m_app->launch(m_backend));
    }

    void Quit() {
        // The application goes first, while the director and the store it was using still exist.
        // With the store dropped as well, the next Launch opens a new one and reads the settings
        // file again, which the tests with several runs depend on.
        m_app.reset();
        engine::Director::getInstance()->reset();
        engine::UserDefault::destroyInstance();
    }

    void TearDown() override {
        // The destructor clears shared globals, so it has to run before the base class puts the
        // old state back. After Quit the pointer is already null and this does nothing.
        m_app.reset();
        ShellFixture::TearDown();
    }

    static std::vector<bool> Options() {
        return {g_bSoundBGM, g_bUseVibration, g_bSoundEffect, g_bUsePushMsg};
    }

    // A 9:16 frame, 1.5 times the 720 x 1280 design size in both directions, so nothing is cut off
    // or barred.
    engine::HeadlessBackend m_backend{engine::Size(1080.0f, 1920.0f)};
    std::unique_ptr<GameApplication> m_app;
    engine::Scene* m_firstScene = nullptr;
};

TEST_F(StartupTest, FirstRunWritesTheMarkerAndEveryOptionAndTheNextRunReadsThemBack) {
    Launch();
    EXPECT_EQ(Options(), std::vector<bool>(4, true));
    // The settings popup turns the effects off during the run (through the same store).
    g_pUserKey->setBoolForKey("option_2", false);
    Quit();
    {
        // A second store on the same file sees what the first run wrote.
        engine::UserDefault file(SettingsPath());
        EXPECT_TRUE(file.isKeyPresent("app_state"));
        EXPECT_TRUE(file.getBoolForKey("app_state", false));
        for (const char* key : kOptionKeys) {
            SCOPED_TRACE(key);
            EXPECT_TRUE(file.isKeyPresent(key));
            // For option_2 the stored false must beat the fallback true; for the others it is the
            // presence check above that rules out a mere fallback.
            EXPECT_EQ(file.getBoolForKey(key, true), std::string(key) != "option_2");
        }
    }
    // Without this the globals could still hold the first run's values, and three of the four
    // options would look right after the next Launch even if it read nothing.
    g_bSoundBGM = g_bUseVibration = g_bSoundEffect = g_bUsePushMsg = false;

    Launch();
    EXPECT_EQ(Options(), (std::vector<bool>{true, true, false, true}));
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("option_2", true));
}

TEST_F(StartupTest, StoredOptionsAndTheFirstRunMarker) {
    // The marker decides first: with app_state absent or false, stored options are ignored and all
    // four become true. With app_state true, stored values count and a missing key reads as true,
    // so option_0 and option_2 stored off give {false, true, false, true}.
    const struct {
        const char* name;
        const char* settings;
        std::vector<bool> options;
        bool missingKeysWritten;  // a first run writes every option back
    } cases[] = {
        {"empty store", "{}", {true, true, true, true}, true},
        {"not started before, options stored off",
         R"({"app_state": false, "option_0": false, "option_3": false})",
         {true, true, true, true},
         true},
        {"started before, two options off and two keys missing",
         R"({"app_state": true, "option_0": false, "option_2": false})",
         {false, true, false, true},
         false},
        {"started before, every key missing",
         R"({"app_state": true})",
         {true, true, true, true},
         false},
        {"started before, every option off",
         R"({"app_state": true, "option_0": false, "option_1": false, "option_2": false,)"
         R"( "option_3": false})",
         {false, false, false, false},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This has to come before Launch, which opens the store; Quit has removed the one of the
        // previous round.
        WriteSettings(c.settings);
        Launch();
        EXPECT_EQ(Options(), c.options);
        Quit();
        engine::UserDefault file(SettingsPath());
        EXPECT_TRUE(file.getBoolForKey("app_state", false));
        // In the other cases option_1 is the probe: two of those settings texts lack it and one
        // has it, so both a key that must stay missing and one that must stay present are covered.
        if (c.missingKeysWritten) {
            for (const char* key : kOptionKeys) {
                EXPECT_TRUE(file.getBoolForKey(key, false)) << key;
            }
        } else {
            // A later run reads and never writes: missing keys stay missing.
            EXPECT_EQ(file.isKeyPresent("option_1"),
                      std::string(c.settings).find("option_1") != std::string::npos);
        }
    }
}

TEST_F(StartupTest, LaunchFillsTheSharedState) {
    // The flag, the stale path, the interval and the design size all differ from what start-up
    // must leave, so a skipped step shows up below. The language override is an input, which
    // g_CurrentLanguage has to reflect.
    g_bShowReview = true;
    g_strImgFiles = {"stale/entry.png"};
    engine::Language::setOverride(engine::LanguageType::KOREAN);
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(0.5);
    director->setDesignResolutionSize(100.0f, 100.0f, engine::ResolutionPolicy::NO_BORDER);

    Launch();

    EXPECT_NE(g_accountProcess, nullptr);
    EXPECT_EQ(g_pDirector, director);
    EXPECT_EQ(g_pNoti, engine::NotificationCenter::getInstance());
    EXPECT_EQ(g_pUserKey, engine::UserDefault::getInstance());
    EXPECT_EQ(g_pAudio, m_audio);
    EXPECT_EQ(director->getDesignResolutionSize(), engine::Size(720.0f, 1280.0f));
    EXPECT_EQ(g_wSize, director->getVisibleSize());
    EXPECT_EQ(g_wSize, engine::Size(720.0f, 1280.0f));  // a 9:16 frame shows it all
    EXPECT_FLOAT_EQ(g_halfWidth, 360.0f);
    EXPECT_FLOAT_EQ(g_halfHeight, 640.0f);
    EXPECT_EQ(g_halfScreen, engine::Vec2(360.0f, 640.0f));
    EXPECT_EQ(g_CurrentLanguage, static_cast<int>(engine::LanguageType::KOREAN));
    EXPECT_FALSE(g_bShowReview);
    EXPECT_EQ(g_strImgFiles,
              std::vector<std::string>(kPreloadImagePaths.begin(), kPreloadImagePaths.end()));
    EXPECT_EQ(g_vtSlotIndex, (std::vector<int>{-1, -1, -1}));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    ASSERT_NE(m_firstScene, nullptr);
    EXPECT_EQ(director->getRunningScene(), m_firstScene);

    // The start report is the first datagram of the test. The size check ends the test before
    // fields 4 and 5 are read from a shorter one.
    const std::vector<std::string> started = StatisticFields(0);
    ASSERT_GE(started.size(), 6u);
    EXPECT_EQ(started[0], "8007");
    EXPECT_EQ(started[4], "0");
    EXPECT_EQ(started[5], "0");
}

TEST_F(StartupTest, WindowMetricsFollowTheVisibleArea) {
    // A frame wider than 9:16 still shows the whole design area, with bars at the sides.
    engine::HeadlessBackend wide(engine::Size(1600.0f, 1280.0f));
    m_app = std::make_unique<GameApplication>([] { return engine::Scene::create(); });
    ASSERT_TRUE(m_app->launch(wide));
    EXPECT_EQ(g_wSize, engine::Director::getInstance()->getVisibleSize());
    EXPECT_FLOAT_EQ(g_halfWidth, g_wSize.width * 0.5f);
    EXPECT_FLOAT_EQ(g_halfHeight, g_wSize.height * 0.5f);
    EXPECT_EQ(g_halfScreen, engine::Vec2(g_halfWidth, g_halfHeight));
}

TEST_F(StartupTest, EachLaunchReservesExactlyThreeEmptySlots) {
    // Two rounds are needed: if start-up added its slots to leftovers of the last run, the second
    // round would find six.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Launch();
        EXPECT_EQ(g_vtSlotIndex, (std::vector<int>{-1, -1, -1}));
        Quit();
        EXPECT_TRUE(g_vtSlotIndex.empty());
    }
}

TEST_F(StartupTest, BackgroundAndForegroundWithTheMusicOffStaySilent) {
    WriteSettings(R"({"app_state": true, "option_0": false})");
    Launch();
    ASSERT_FALSE(g_bSoundBGM);
    // With the option off PlayBGM still starts the track, at volume 0, so there is music to pause
    // and resume.
    PlayBGM("android/sound/bgm_menu.ogg", true);
    m_audio->playEffect("android/sound/effect_alarm.ogg", true);
    m_backend.runFrames(3);
    const uint64_t framesBefore = engine::Director::getInstance()->getTotalFrames();

    m_backend.enterBackground();
    // The host goes on asking for frames in the background; the director's total must not move.
    m_backend.runFrames(5);
    EXPECT_TRUE(engine::Director::getInstance()->isAnimationStopped());
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), framesBefore);
    EXPECT_TRUE(m_audio->isBackgroundMusicPaused());
    EXPECT_TRUE(m_audio->areEffectsPaused());

    m_backend.enterForeground();
    m_backend.runFrames(2);
    EXPECT_FALSE(engine::Director::getInstance()->isAnimationStopped());
    EXPECT_GT(engine::Director::getInstance()->getTotalFrames(), framesBefore);
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());  // resumed although the option is off
    EXPECT_FALSE(m_audio->areEffectsPaused());
    EXPECT_FLOAT_EQ(m_audio->getBackgroundMusicVolume(), 0.0f);

    // From the music's start on, it was never audible.
    const std::vector<AudioCall> calls = m_audio->getCalls();
    bool started = false;
    // Calls before the first PLAY_MUSIC are passed over, and so is PLAY_MUSIC itself, because
    // PlayBGM sets the volume in the call after it. From that call on, pause and resume included,
    // the volume recorded after each call must be 0.
    for (const AudioCall& call : calls) {
        started = started || call.kind == AudioCall::Kind::PLAY_MUSIC;
        if (started && call.kind != AudioCall::Kind::PLAY_MUSIC) {
            EXPECT_FLOAT_EQ(call.musicVolumeAfter, 0.0f) << static_cast<int>(call.kind);
        }
    }
    EXPECT_EQ(m_audio->getCalls(AudioCall::Kind::PAUSE_MUSIC).size(), 1u);
    EXPECT_EQ(m_audio->getCalls(AudioCall::Kind::RESUME_MUSIC).size(), 1u);
    EXPECT_EQ(m_audio->getCalls(AudioCall::Kind::PAUSE_ALL_EFFECTS).size(), 1u);
    EXPECT_EQ(m_audio->getCalls(AudioCall::Kind::RESUME_ALL_EFFECTS).size(), 1u);
}

TEST_F(StartupTest, EndGameReportsTheRunLengthInWholeSeconds) {
    const struct {
        std::int64_t secondsAfterConstruction;
        const char* reported;
    } cases[] = {{0, "0"}, {1, "1"}, {75, "75"}, {3 * 3600, "10800"}};
    // The receiver numbers datagrams across the whole test and each round sends two: start reports
    // at 0, 2, 4 and 6, exit reports at 1, 3, 5 and 7.
    std::size_t datagrams = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsAfterConstruction);
        // The clock goes back before Launch because construction takes g_AliveTime from it, and an
        // earlier round may have moved it on.
        SetNow(kStartSeconds);
        Launch();
        EXPECT_EQ(g_AliveTime, kStartSeconds);
        EXPECT_EQ(StatisticFields(datagrams++)[0], "8007");
        g_Iteminfo.resize(9);
        g_compensateInfo.resize(2);

        SetNow(kStartSeconds + c.secondsAfterConstruction);
        // The lists are checked before Quit, since the destructor empties them too and would hide
        // an EndGame that did not.
        EndGame();
        const std::vector<std::string> exit = StatisticFields(datagrams++);
        ASSERT_GE(exit.size(), 6u);
        EXPECT_EQ(exit[0], "8004");
        EXPECT_EQ(exit[4], c.reported);
        EXPECT_EQ(exit[5], "0");
        EXPECT_TRUE(g_vtSlotIndex.empty());
        EXPECT_TRUE(g_Iteminfo.empty());
        EXPECT_TRUE(g_compensateInfo.empty());
        EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
        Quit();
    }
}

TEST_F(StartupTest, DestructionEmptiesTheListsAndDeletesTheAccountObject) {
    Launch();
    ASSERT_NE(g_accountProcess, nullptr);
    g_Iteminfo.resize(9);
    g_compensateInfo.resize(3);
    g_vtSlotIndex[1] = 4;
    m_app.reset();
    EXPECT_EQ(g_accountProcess, nullptr);
    EXPECT_TRUE(g_vtSlotIndex.empty());
    EXPECT_TRUE(g_Iteminfo.empty());
    EXPECT_TRUE(g_compensateInfo.empty());
}

TEST_F(StartupTest, AFailedConversionIsAPlatformAlertWhileTheApplicationLives) {
    engine::setMessageBoxHandler({});
    engine::clearRecordedMessageBoxes();
    Launch();
    // 0xFF cannot begin a character in CP949, so the conversion stops with EILSEQ and raises one
    // alert.
    EXPECT_EQ(CMyEncoding::a2u("\xFF"), "");
    const std::vector<engine::MessageBoxRecord> shown = engine::getRecordedMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Alert");
    // EILSEQ has different numbers on different platforms, so the expected text is built from the
    // macro.
    EXPECT_EQ(shown[0].text,
              "code_convert from(CP949) error inbuf(\xFF) EILSEQ(" + std::to_string(EILSEQ) + ")");

    // Without the application the utilities' alerts are log lines again, no boxes.
    engine::clearRecordedMessageBoxes();
    m_app.reset();
    EXPECT_EQ(CMyEncoding::a2u("\xFF"), "");
    EXPECT_TRUE(engine::getRecordedMessageBoxes().empty());
}

TEST_F(StartupTest, RunMakesTheSurfaceOnlyWhenTheHostSuppliesNone) {
    std::vector<std::pair<std::string, engine::Size>> made;
    // Owns what the factory makes. Declared outside the blocks below, the surface outlives the
    // application that runs on it, and its frames can be counted after Run.
    std::unique_ptr<engine::HeadlessBackend> surface;
    const GameApplication::SurfaceFactory factory = [&](const std::string& title,
                                                        const engine::Size& frame) {
        made.emplace_back(title, frame);
        surface = std::make_unique<engine::HeadlessBackend>(frame);
        return surface.get();
    };
    {
        // Each application has a block of its own, so it is destroyed before the next one is
        // constructed; they share the same globals.
        GameApplication app([] { return engine::Scene::create(); });
        EXPECT_EQ(app.Run(nullptr, factory, 4), 0);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].first, "Quorvane");
        EXPECT_EQ(made[0].second, engine::Size(720.0f, 1280.0f));
        EXPECT_EQ(surface->getPresentedFrames(), 4u);
    }
    {
        GameApplication app([] { return engine::Scene::create(); });
        EXPECT_EQ(app.Run(&m_backend, factory, 4), 0);
        EXPECT_EQ(made.size(), 1u);
        EXPECT_EQ(m_backend.getPresentedFrames(), 4u);
    }
    {
        GameApplication app([] { return engine::Scene::create(); });
        const GameApplication::SurfaceFactory none = [](const std::string&, const engine::Size&) {
            return static_cast<engine::Backend*>(nullptr);
        };
        EXPECT_EQ(app.Run(nullptr, none), 1);
    }
}

TEST_F(StartupTest, EndGameEndsTheFrameLoop) {
    GameApplication app([] {
        engine::Scene* scene = engine::Scene::create();
        // At 1/60 second a frame, 0.5 seconds is about 30 frames; the bounds 29 and 32 below leave
        // a little room around that.
        scene->scheduleOnce([](float) { EndGame(); }, 0.5f, "leave");
        return scene;
    });
    EXPECT_EQ(app.Run(&m_backend, {}, 600), 0);
    // Half a second of frames, not the ten seconds allowed.
    EXPECT_GE(m_backend.getPresentedFrames(), 29u);
    EXPECT_LE(m_backend.getPresentedFrames(), 32u);
    // Datagram 0 is the start report, so the exit report is number 1.
    EXPECT_EQ(StatisticFields(1)[0], "8004");
}

TEST_F(StartupTest, LaunchWithoutAFirstSceneFails) {
    GameApplication app([]() -> engine::Scene* { return nullptr; });
    EXPECT_FALSE(app.launch(m_backend));
    // Run passes the failed launch on as exit code 1, the same code as when the factory yields no
    // surface.
    EXPECT_EQ(app.Run(&m_backend, {}, 4), 1);
}

}  // namespace
