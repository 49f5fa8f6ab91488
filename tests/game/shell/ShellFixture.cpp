/*
 * Puts the process-wide state that start-up code touches into a known condition around each test:
 * director, settings, audio, language, clock, server table and game globals. Set-up points the
 * clock and the statistics address at the fixture's own members, and tear-down undoes that before
 * those members are destroyed. Tests write settings as raw JSON and read back the statistics
 * datagrams as fields.
 */
#include "ShellFixture.h"

#include <fstream>

#include "app/AppClock.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Language.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "net/ServerEnv.h"
#include "state/Globals.h"
#include "util/LinkSettings.h"

using namespace game;

namespace {

void ForgetEngineGlobals() {
    g_pDirector = nullptr;
    g_pNoti = nullptr;
    g_pUserKey = nullptr;
    g_pAudio = nullptr;
    g_bSoundBGM = g_bUseVibration = g_bSoundEffect = g_bUsePushMsg = true;
    g_vtSlotIndex.clear();
    g_strImgFiles.clear();
    g_Iteminfo.clear();
    g_compensateInfo.clear();
}

}  // namespace

void ShellFixture::SetUp() {
    engine::Director::getInstance()->reset();
    engine::UserDefault::destroyInstance();
    auto audio = std::make_unique<engine::HeadlessAudioEngine>();
    // Ownership moves to the engine below, so the raw pointer is taken first; it is valid only
    // while this engine stays installed.
    m_audio = audio.get();
    engine::AudioEngine::install(std::move(audio));
    engine::Language::setOverride(engine::LanguageType::ENGLISH);
    // The lambda holds this fixture, so TearDown must replace the source before the fixture goes.
    SetTimeSecondsSource([this] { return m_nowSeconds; });
    g_SrvEnv.SetServerTable("127.0.0.1", m_statistics.Port());
    ForgetEngineGlobals();
}

void ShellFixture::TearDown() {
    engine::Director::getInstance()->reset();
    ForgetEngineGlobals();
    engine::UserDefault::destroyInstance();
    engine::AudioEngine::install(nullptr);
    engine::Language::setOverride(std::nullopt);
    SetTimeSecondsSource({});
    const ServerEndpoint server = ReadServerSetting();
    g_SrvEnv.SetServerTable(server.address.c_str(), server.port);
}

std::string ShellFixture::SettingsPath() const {
    return m_home.Path() + "/settings.json";
}

void ShellFixture::WriteSettings(const std::string& jsonObject) {
    engine::UserDefault::destroyInstance();
    // The temporary stream closes at the end of the statement, so the text is flushed before a
    // test continues.
    std::ofstream(SettingsPath(), std::ios::trunc) << jsonObject;
}

std::vector<std::string> ShellFixture::StatisticFields(std::size_t index) {
    // The index counts from zero: index 1 waits for two datagrams.
    if (!m_statistics.WaitForDatagrams(index + 1)) {
        ADD_FAILURE() << "statistics datagram " << index << " did not arrive";
        return {};
    }
    const std::string datagram = m_statistics.Datagrams()[index];
    // Starting with one empty field keeps back() valid; "8007&a&&b" gives "8007", "a", "" and "b".
    std::vector<std::string> fields(1);
    for (char c : datagram) {
        if (c == '&') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}
