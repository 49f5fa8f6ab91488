#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/HeadlessAudioEngine.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

// A clean start for the application shell: the settings store in a fresh folder, a fresh
// recording audio engine, a reset director, the clock fixed at kStartSeconds and the
// statistics sent to a loopback receiver. Everything the shell changes is put back after
// each test, so the tests also pass when run all in one process.
class ShellFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kStartSeconds = 1419000000;

    void SetUp() override;
    void TearDown() override;

    // Writes the settings file as a JSON object text, for the next store to read.
    void WriteSettings(const std::string& jsonObject);
    std::string SettingsPath() const;

    // The fields of the statistics datagram number `index` (0 first), split at "&"; waits
    // for it to arrive.
    std::vector<std::string> StatisticFields(std::size_t index);

    void SetNow(std::int64_t seconds) { m_nowSeconds = seconds; }

    quorvane::test::TempDir m_home;
    quorvane::test::ScopedEnv m_homeEnv{"QUORVANE_HOME", m_home.Path()};
    quorvane::test::LoopbackUdpReceiver m_statistics;
    engine::HeadlessAudioEngine* m_audio = nullptr;
    std::int64_t m_nowSeconds = kStartSeconds;
};
