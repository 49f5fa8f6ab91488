#pragma once

// Fixtures shared by the engine tests that need a running scene: the director is reset
// before and after each test so that no node, action or listener leaks into the next one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::test {

// One frame of the engine's fixed 60 Hz step.
inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// tests/engine/fixtures, where the test pictures, fonts and layouts are.
std::string engineFixturesDir();

// A running scene holding one plain node, stepped by whole frames: for actions.
class ActionSceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void frames(int count);

    Scene* scene = nullptr;
    Node* node = nullptr;
};

// A running scene on the headless backend with the fixtures as search path, and touches
// injected through the backend so they go the way a real touch goes: for widgets.
class WidgetSceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A tap (down and up at one point) followed by one frame.
    void tap(const Vec2& point);
    // Down at `from`, one move per point of `through`, up at the last point; a frame after each.
    void drag(const Vec2& from, const std::vector<Vec2>& through);

    std::unique_ptr<HeadlessBackend> backend;
    Scene* scene = nullptr;
};

}  // namespace engine::test
