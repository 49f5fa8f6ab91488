#pragma once

// A test whose game settings store (g_pUserKey) is a store of its own over a file in a fresh
// folder, so that the records a screen keeps there start empty and reach no other test.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/UserDefault.h"
#include "state/Globals.h"
#include "support/TestEnvironment.h"

class OwnSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = std::make_unique<engine::UserDefault>(m_dir.Path() + "/settings.json");
        m_previous = game::g_pUserKey;
        game::g_pUserKey = m_settings.get();
    }
    void TearDown() override { game::g_pUserKey = m_previous; }

    quorvane::test::TempDir m_dir;
    std::unique_ptr<engine::UserDefault> m_settings;
    engine::UserDefault* m_previous = nullptr;
};
