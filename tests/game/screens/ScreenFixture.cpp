/*
 * Gives each screen test a fresh set of engine singletons and points the game's globals at them.
 * SetUp resets the director and the notification centre, installs a recording audio engine, then
 * starts an empty host scene; TearDown takes the same pieces down and clears the globals. Taps go
 * through the headless backend and are followed by a frame, so their effects can be checked at
 * once.
 */
#include "ScreenFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "screens/PopupNotifications.h"
#include "screens/PopupPause.h"
#include "state/Globals.h"

using namespace game;

namespace {

std::string BuildDirectory() {
    if (const char* buildDir = std::getenv("QUORVANE_BUILD_DIR")) {
        return buildDir;
    }
    // Run by hand: the test program sits in <build>/tests.
    std::error_code error;
    // The error overload does not throw; a failed read gives an empty path and so an empty
    // directory. Otherwise two parents are stripped: <build>/tests/program becomes <build>.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return self.parent_path().parent_path().string();
}

}  // namespace

std::vector<std::string> ScreenFixture::AssetSearchPaths() {
    return {BuildDirectory() + "/assets"};
}

void ScreenFixture::SetUp() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::NotificationCenter::destroyInstance();
    auto audio = std::make_unique<engine::HeadlessAudioEngine>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty.
    m_audio = audio.get();
    engine::AudioEngine::install(std::move(audio));
    engine::FileUtils::getInstance()->setSearchPaths(AssetSearchPaths());
    g_pDirector = director;
    g_pNoti = engine::NotificationCenter::getInstance();
    g_pAudio = m_audio;
    // Registered on the new centre; the callbacks capture this, so TearDown destroys the centre
    // before the fixture goes.
    g_pNoti->addObserver(this, PopupPause::kNotificationName,
                         [this](const std::string& code) { m_pauseCodes.push_back(code); });
    g_pNoti->addObserver(this, popup_notification::kPopupClass,
                         [this](const std::string& code) { m_popupClassCodes.push_back(code); });
    m_host = engine::Scene::create();
    director->runWithScene(m_host);
    Frames();
}

void ScreenFixture::TearDown() {
    engine::Director::getInstance()->reset();
    engine::NotificationCenter::destroyInstance();
    engine::AudioEngine::install(nullptr);
    engine::FileUtils::destroyInstance();
    g_pDirector = nullptr;
    g_pNoti = nullptr;
    g_pAudio = nullptr;
}

engine::Vec2 ScreenFixture::CentreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    // Half the size is the centre in the node's own space, hence the conversion.
    return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

void ScreenFixture::Tap(const engine::Node* node) {
    m_backend.tap(CentreOf(node));
    Frames();
}

size_t ScreenFixture::ClickSounds() const {
    size_t clicks = 0;
    for (const engine::AudioCall& call : m_audio->getCalls(engine::AudioCall::Kind::PLAY_EFFECT)) {
        if (call.path == "android/sound/effect_click.ogg") {
            ++clicks;
        }
    }
    return clicks;
}
