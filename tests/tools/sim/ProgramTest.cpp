// The quorvane-sim program: a state line comes out as soon as its command has run, while
// the driving program still holds standard input open; usage errors and the exit status.
#include <gtest/gtest.h>

#include <string>

#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::IsRunnable;
using quorvane::test::StartedProgram;

// The program with pipes on its standard input and output; standard error to a file.
StartedProgram::Options SimOptions(const std::string& errPath) {
    StartedProgram::Options options;
    options.errPath = errPath;
    options.pipeInput = true;
    return options;
}

class SimProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IsRunnable(ProgramPath())) << ProgramPath() << " is not built";
    }
    static std::string ProgramPath() { return BuiltProgramPath("quorvane-sim"); }
    std::string ErrPath() const { return m_dir.Path() + "/err"; }

    quorvane::test::TempDir m_dir;
    quorvane::test::ScopedEnv m_home{"QUORVANE_HOME", m_dir.Path()};
};

TEST_F(SimProgramTest, EachStateLineArrivesWhileTheInputIsStillOpen) {
    StartedProgram sim(ProgramPath(), {}, SimOptions(ErrPath()));
    ASSERT_TRUE(sim.Write("seed 1419000000\nstart\nstate\n"));
    const std::string first = sim.ReadLine();
    EXPECT_EQ(first.rfind("{\"score\":0,", 0), 0u) << first;
    ASSERT_TRUE(sim.Write("nonsense\nwait 1\nstate\n"));
    const std::string second = sim.ReadLine();
    EXPECT_EQ(second.rfind("{\"score\":0,", 0), 0u) << second;
    EXPECT_NE(first, second);  // a second of the clock has gone
    sim.CloseInput();
    EXPECT_EQ(sim.ReadLine(), "");
    EXPECT_EQ(sim.Wait(), 1);  // one line was refused
}

TEST_F(SimProgramTest, UsageErrorsExitWithTwo) {
    StartedProgram sim(ProgramPath(), {"--games", "3"}, SimOptions(ErrPath()));
    EXPECT_EQ(sim.Wait(), 2);
}

}  // namespace
