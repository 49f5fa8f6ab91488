#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/JsonValue.h"
#include "support/TestEnvironment.h"
#include "tools/sim/GameDriver.h"
#include "tools/sim/SimScript.h"

// The real game screen under a GameDriver, with a script runner writing into string streams
// and the settings store in a fresh folder. The clock is fixed so that the deals repeat.
class SimDriverFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kSeedSeconds = 1419000000;

    void SetUp() override;
    void TearDown() override;

    // Runs the lines as a script; returns the number of refused lines.
    int Run(const std::vector<std::string>& lines);
    // The state lines printed so far, parsed.
    std::vector<base::JsonValue> States() const;
    std::vector<std::string> ErrorLines() const;

    // board[column][row] of a parsed state as [type, pictureSet, score, money].
    static std::vector<std::int64_t> Cell(const base::JsonValue& state, int column, int row);
    static double Number(const base::JsonValue& state, const char* key);

    quorvane::test::TempDir m_home;
    quorvane::test::ScopedEnv m_homeEnv{"QUORVANE_HOME", m_home.Path()};
    std::unique_ptr<GameDriver> m_driver;
    std::ostringstream m_out;
    std::ostringstream m_err;
    std::unique_ptr<SimScript> m_script;
};
