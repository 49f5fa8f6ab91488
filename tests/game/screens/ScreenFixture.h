#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/HeadlessAudioEngine.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Types.h"
#include "support/TestEnvironment.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

// A screen under test on the headless backend: a reset director running an empty host
// scene, a recording audio engine, the engine globals of start-up, the assets of the build's
// generated tree (pictures and the layouts copied there), and every "PopupPause" and
// "PopupClass" code recorded. Everything is put back after each test.
class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The build's generated assets.
    static std::vector<std::string> AssetSearchPaths();

    // Touches at the centre of a node, in screen (design) points.
    static engine::Vec2 CentreOf(const engine::Node* node);
    void Tap(const engine::Node* node);
    void Frames(int count = 1) { m_backend.runFrames(static_cast<uint64_t>(count)); }

    // The click effect's plays so far.
    size_t ClickSounds() const;

    engine::HeadlessBackend m_backend;
    engine::HeadlessAudioEngine* m_audio = nullptr;
    engine::Scene* m_host = nullptr;  // the running scene the popups are added to
    std::vector<std::string> m_pauseCodes;
    std::vector<std::string> m_popupClassCodes;
    quorvane::test::TempDir m_home;
    quorvane::test::ScopedEnv m_homeEnv{"QUORVANE_HOME", m_home.Path()};
};
