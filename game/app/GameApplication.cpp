#include "app/GameApplication.h"

#include <string>
#include <utility>

#include "app/AppClock.h"
#include "app/Options.h"
#include "app/PreloadList.h"
#include "app/ResourcePrefetch.h"
#include "base/Log.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/Backend.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Language.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "net/AccountProcess.h"
#include "net/StatisProcess.h"
#include "screens/LogoScene.h"
#include "state/Globals.h"
#include "util/Alert.h"

namespace game {

namespace {

constexpr const char* kStartedStatistic = "8007";
constexpr const char* kExitStatistic = "8004";
constexpr const char* kFirstRunKey = "app_state";
constexpr int kItemSlotCount = 3;
constexpr int kEmptySlot = -1;

void CreateAccountObject() {
    delete g_accountProcess;  // a second launch must not leak the first one's object
    g_accountProcess = new CAccountProcess();
}

void SetDesignResolution() {
    engine::Director::getInstance()->setDesignResolutionSize(
        kDesignResolution.width, kDesignResolution.height, engine::ResolutionPolicy::SHOW_ALL);
}

void StoreEngineGlobals() {
    g_pDirector = engine::Director::getInstance();
    g_pNoti = engine::NotificationCenter::getInstance();
    g_pUserKey = engine::UserDefault::getInstance();
    g_pAudio = engine::AudioEngine::getInstance();
    // The design resolution must be set before this read, because the size is in design units; 720
    // by 1280 gives halves of 360 and 640.
    g_wSize = g_pDirector->getVisibleSize();
    g_CurrentLanguage = static_cast<int>(engine::Language::getCurrentLanguage());
    g_halfHeight = g_wSize.height * 0.5f;
    g_halfWidth = g_wSize.width * 0.5f;
    g_halfScreen = engine::Vec2(g_halfWidth, g_halfHeight);
}

// The first run writes the marker and every option on; later runs read each option, a
// missing key counting as on.
void RestoreOptions() {
    if (!g_pUserKey->getBoolForKey(kFirstRunKey, false)) {
        g_pUserKey->setBoolForKey(kFirstRunKey, true);
        for (int digit = 0; digit < kOptionCount; ++digit) {
            g_pUserKey->setBoolForKey(OptionKey(digit).c_str(), true);
            *OptionFlag(digit) = true;
        }
        return;
    }
    for (int digit = 0; digit < kOptionCount; ++digit) {
        *OptionFlag(digit) = g_pUserKey->getBoolForKey(OptionKey(digit).c_str(), true);
    }
}

void FillPreloadList() {
    g_strImgFiles.assign(kPreloadImagePaths.begin(), kPreloadImagePaths.end());
}

void ReserveItemSlots() {
    for (int slot = 0; slot < kItemSlotCount; ++slot) {
        g_vtSlotIndex.push_back(kEmptySlot);
    }
}

// Clearing leaves g_vtSlotIndex with no entries rather than three -1 values, so nothing may index
// the slots afterwards. A second call finds the lists empty and changes nothing.
void EmptySlotsAndCatalogues() {
    g_vtSlotIndex.clear();
    g_compensateInfo.clear();
    g_Iteminfo.clear();
}

// The settings store writes on its own thread; at the end everything set is on disk before
// the application goes (the one place where the frame loop waits for it).
void WriteSettingsBeforeTheEnd() {
    if (g_pUserKey && !g_pUserKey->flush()) {
        base::logAt(base::LogLevel::Warning, "GameApplication the settings could not be written");
    }
}

}  // namespace

GameApplication::GameApplication(SceneFactory firstScene) : m_firstScene(std::move(firstScene)) {
    g_AliveTime = CurrentTimeSeconds();
    // The utilities' alerts (a failed character-set conversion) are platform alerts: the
    // engine's message box shows them (a real box on a window, logged and recorded headless).
    SetAlertHandler(
        [](const std::string& title, const std::string& text) { engine::messageBox(text, title); });
}

GameApplication::~GameApplication() {
    WriteSettingsBeforeTheEnd();
    SetAlertHandler(nullptr);
    EmptySlotsAndCatalogues();
    delete g_accountProcess;
    g_accountProcess = nullptr;
}

int GameApplication::Run(engine::Backend* hostSurface, const SurfaceFactory& makeSurface,
                         std::uint64_t maxFrames) {
    if (!hostSurface) {
        hostSurface = makeSurface ? makeSurface(kWindowTitle, kWindowFrameSize) : nullptr;
        if (!hostSurface) {
            // The maker has said why (no display, no SDL); this is the detail of the end.
            base::logVerbose("GameApplication::Run no drawing surface");
            return 1;
        }
    }
    return run(*hostSurface, maxFrames);
}

bool GameApplication::applicationDidFinishLaunching() {
    CreateAccountObject();
    g_statisSrv.SendStatis(kStartedStatistic, 0, 0);
    SetDesignResolution();
    StoreEngineGlobals();
    RestoreOptions();
    g_bShowReview = false;
    FillPreloadList();
    ReserveItemSlots();
    g_pDirector->setAnimationInterval(kFrameIntervalSeconds);

    engine::Scene* first = m_firstScene ? m_firstScene() : LogoScene::createScene();
    if (!first) {
        base::log("GameApplication::applicationDidFinishLaunching no first scene");
        return false;
    }
    g_pDirector->runWithScene(first);
    if (!m_firstScene) {
        // The logo's seconds leave the frame loop idle: the title screen's pictures and fonts
        // are read meanwhile (its loader waits for them).
        PrefetchResources();
    }
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    // The launch must have stored the engine pointers before this runs.
    g_pDirector->stopAnimation();
    g_pAudio->pauseBackgroundMusic();
    g_pAudio->pauseAllEffects();
}

// The music resumes even with the music option off: its volume is 0 then (PlayBGM).
void GameApplication::applicationWillEnterForeground() {
    g_pDirector->startAnimation();
    g_pAudio->resumeBackgroundMusic();
    g_pAudio->resumeAllEffects();
}

void EndGame() {
    const std::int64_t runSeconds = CurrentTimeSeconds() - g_AliveTime;
    g_statisSrv.SendStatis(kExitStatistic, static_cast<int>(runSeconds), 0);
    EmptySlotsAndCatalogues();
    WriteSettingsBeforeTheEnd();
    engine::Director::getInstance()->end();
}

}  // namespace game
