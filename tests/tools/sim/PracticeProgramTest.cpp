// `quorvane --play`: the practice mode of the game program, played here by the bot on the
// headless backend; and its usage errors.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::IsRunnable;
using quorvane::test::ProgramRun;
using quorvane::test::RunProgram;

std::string ProgramPath() {
    return BuiltProgramPath("quorvane");
}

class PracticeProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IsRunnable(ProgramPath())) << ProgramPath() << " is not built";
    }

    int Run(const std::string& arguments) {
        m_run = RunProgram(ProgramPath(), arguments, m_dir.Path());
        return m_run.exitCode;
    }
    const std::string& Out() const { return m_run.out; }
    const std::string& Err() const { return m_run.err; }

    ProgramRun m_run;
    // Must stay declared before m_home, whose initialiser asks it for its path; members are built
    // in the order of declaration.
    quorvane::test::TempDir m_dir;
    quorvane::test::ScopedEnv m_home{"QUORVANE_HOME", m_dir.Path()};
    // No statistics leave the machine: the server setting points at a closed local port.
    quorvane::test::ScopedEnv m_server{"QUORVANE_SERVER", "127.0.0.1:9"};
};

TEST_F(PracticeProgramTest, TheBotPlaysAGameAndItsCountersArePrinted) {
    ASSERT_EQ(Run("--play --bot --headless --no-host --games 2 --items 3,4,1"), 0) << Err();
    const std::regex line(
        "game ([12]): score ([0-9,]+), money ([0-9]+), experience ([0-9]+), "
        "longest chain ([0-9]+), bombs made ([0-9]+)");
    std::istringstream out(Out());
    std::string text;
    int games = 0;
    while (std::getline(out, text)) {
        std::smatch match;
        // The whole line has to match, so other output is skipped. Only the score may hold commas.
        if (!std::regex_match(text, match, line)) {
            continue;
        }
        ++games;
        // The printed number is compared with the running count, so the games must come out as 1,
        // then 2.
        EXPECT_EQ(match[1].str(), std::to_string(games));
        EXPECT_NE(match[2].str(), "0") << text;
        EXPECT_GE(std::stoi(match[5].str()), 2) << text;
    }
    EXPECT_EQ(games, 2) << Out();
}

TEST_F(PracticeProgramTest, PracticeOptionsAreRefusedOutsidePractice) {
    const char* const refused[] = {
        // (--bot alone is the whole-product bot; --games without it or --play is refused.)
        "--games 2 --headless",
        "--items 1,2,3 --headless",
        "--play --items 1,9,3 --headless",
        "--play --items 1,2 --headless",
        "--play --games 0 --headless",
        "--play --shots out --headless",
        "--play --scene shell-check --headless",
    };
    for (const char* arguments : refused) {
        EXPECT_EQ(Run(arguments), 2) << arguments;
    }
}

}  // namespace
