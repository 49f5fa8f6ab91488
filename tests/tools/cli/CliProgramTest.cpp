// The quorvane-cli program itself: exit status, one JSON line on standard output and at most
// one line on standard error, also for the lines the link logs while the program starts.
#include <gtest/gtest.h>

#include <string>

#include "support/LoopbackServer.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::IsRunnable;
using quorvane::test::LoopbackServer;
using quorvane::test::ProgramRun;
using quorvane::test::RunProgram;
using quorvane::test::ScopedEnv;
using quorvane::test::TempDir;

std::string ProgramPath() {
    return BuiltProgramPath("quorvane-cli");
}

// m_dir has to stay declared before m_home: members are made in order of declaration, and m_home
// takes its value from the directory's path. In reverse order, the variable is restored before the
// directory is removed.
class CliProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so a missing program gives this one
        // message and not a row of confusing ones.
        ASSERT_TRUE(IsRunnable(ProgramPath())) << ProgramPath() << " is not built";
    }

    // Runs the program with its settings in a fresh folder, so no user settings are read.
    ProgramRun Run(const std::string& arguments) {
        return RunProgram(ProgramPath(), arguments, m_dir.Path());
    }

    TempDir m_dir;
    ScopedEnv m_home{"QUORVANE_HOME", m_dir.Path()};
    // Unset, so that a server named in the environment of the test run cannot reach the program;
    // each test passes --server itself.
    ScopedEnv m_server{"QUORVANE_SERVER", std::nullopt};
};

TEST_F(CliProgramTest, SuccessWritesOneJsonLineAndNothingOnStandardError) {
    LoopbackServer server(LoopbackServer::AnswerText("0000&s&20141001093000"));
    const ProgramRun run =
        Run("--server 127.0.0.1:" + std::to_string(server.Port()) + " time --player P1");
    EXPECT_EQ(run.exitCode, 0);
    // The whole output is compared, so a second line or a missing line end fails as well.
    EXPECT_EQ(run.out, R"({"command":"time","request":"0299&0000&P1&","result_code":"0000",)"
                       R"("second_status":"s","reply":{"server_time":"20141001093000"}})"
                       "\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CliProgramTest, FailuresWriteExactlyOneLineOnStandardError) {
    LoopbackServer server(LoopbackServer::AnswerText("9999&s"));
    const std::string serverOption = "--server 127.0.0.1:" + std::to_string(server.Port());
    // The two kinds of failure have different exit codes: 4 when the server answers with a
    // refusing code, 2 when the command line itself is wrong.
    const struct {
        std::string arguments;
        int exitCode;
        std::string err;
    } cases[] = {
        {serverOption + " user-query --player P1", 4,
         "quorvane-cli: user-query: result code \"9999\" (a code this client does not know)\n"},
        {serverOption + " user-change --player P1 FOO=1", 2,
         "quorvane-cli: unknown profile key \"FOO\" (see quorvane-cli --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(CliProgramTest, VerboseAlsoShowsTheLogLines) {
    LoopbackServer server(LoopbackServer::AnswerText("0000&s"));
    const ProgramRun run =
        Run("--verbose --server 127.0.0.1:" + std::to_string(server.Port()) + " levels");
    EXPECT_EQ(run.exitCode, 0);
    // The request of levels is "0701&0000&", which is 10 bytes long.
    EXPECT_NE(run.err.find("CSocketProcess::SendAndRecv Send len(10)"), std::string::npos)
        << run.err;
}

}  // namespace
