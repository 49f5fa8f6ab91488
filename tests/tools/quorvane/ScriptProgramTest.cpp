// `quorvane --script`: every command of the driver run by the built program on the shell
// check screen (a named screen with a counting button at tag 10 and the back key that ends
// the application), each failure's line on standard error and the exit status 4 after it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/ProgramRun.h"
#include "support/ScriptRun.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::IsRunnable;
using quorvane::test::ReadFileText;
using quorvane::test::RunScript;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::TempDir;

constexpr const char* kShellCheck = "--scene shell-check --no-host";

class ScriptProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IsRunnable(BuiltProgramPath("quorvane")))
            << "quorvane is not built (it is a dependency of this test program)";
    }

    ScriptResult Run(const std::string& script, const std::string& arguments = kShellCheck) {
        ScriptOptions options;
        options.arguments = arguments;
        return RunScript(script, m_dir.Path(), options);
    }

    TempDir m_dir;
};

struct Case {
    const char* script;
    int exitCode;
    const char* inOut;  // a text the standard output holds ("" for none)
    const char* inErr;  // a text the standard error holds ("" for none)
};

TEST_F(ScriptProgramTest, EachCommandRunsOrFailsWithItsLineAndStatus4) {
    const Case cases[] = {
        {"state\n", 0, "{\"scene\":\"ShellCheckScene\",\"popups\":[],\"texts\":[", ""},
        {"state\n", 0,
         "\"player\":\"\",\"money\":0,\"level\":0,\"exp\":0,\"options\":[true,true,true,true],"
         "\"musicVolume\":1,\"effectsVolume\":1}",
         ""},
        {"until ShellCheckScene 0\nstate\n", 0, "\"scene\":\"ShellCheckScene\"", ""},
        {"# a comment\n\nuntil RankingScene 0.5\nstate\n", 4, "",
         "error: line 3: until: RankingScene did not show within 0.5 s (screen "
         "\"ShellCheckScene\")\n"},
        {"until-text 0 Button presses: 0\n", 0, "", ""},
        {"until-text 0.2 Button presses: 9\n", 4, "",
         "error: line 1: until-text: no label showed \"Button presses: 9\" within 0.2 s"},
        {"tapw press_button\nuntil-text 0 Button presses: 1\n", 0, "", ""},
        {"tapt 10\ntapt 10\nuntil-text 0 Button presses: 2\n", 0, "", ""},
        // The button stands at 40 % of the screen's height, in the middle.
        {"tap 360 512\nuntil-text 0 Button presses: 1\n", 0, "", ""},
        {"tap 20 20\nuntil-text 0 Button presses: 0\n", 0, "", ""},
        {"tap 721 20\nstate\n", 4, "",
         "error: line 1: tap: (721, 20) is outside the screen (0 to 720 by 0 to 1280)"},
        {"tap 20 -0.5\nstate\n", 4, "",
         "error: line 1: tap: (20, -0.5) is outside the screen (0 to 720 by 0 to 1280)"},
        {"tapw nothing\nstate\n", 4, "",
         "error: line 1: tapw: widget \"nothing\" is not on the screen"},
        {"tapt 77\n", 4, "", "error: line 1: tapt: widget with tag 77 is not on the screen"},
        {"wait 1\njump\nstate\n", 4, "", "error: line 2: jump: unknown command"},
        {"shot a.png\n", 4, "",
         "error: line 1: shot: no renderer to take a screenshot from (use --offscreen or a "
         "window)"},
        // The back key leaves the shell check: the script ends with it, or fails after it.
        {"back\n", 0, "", ""},
        {"back\nwait 1\n", 4, "", "error: line 2: the application has ended"},
        {"back\nstate\n", 4, "", "error: line 2: the application has ended"},
    };
    for (const Case& c : cases) {
        const ScriptResult run = Run(c.script);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.script << run.err;
        std::string out;
        for (const std::string& line : run.lines) {
            out += line + "\n";
        }
        EXPECT_NE(out.find(c.inOut), std::string::npos) << c.script << out;
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << c.script << run.err;
        if (c.exitCode == 4) {
            // Nothing after the failed command ran.
            EXPECT_TRUE(run.StateLines().empty()) << c.script << out;
        }
    }
}

// A state line is printed as soon as its command runs, one line per `state`, each telling
// what the screen shows then.
TEST_F(ScriptProgramTest, StateLinesFollowTheScreenAndComeThroughStandardInput) {
    ScriptOptions options;
    options.arguments = kShellCheck;
    options.throughStandardInput = true;
    const ScriptResult run = RunScript("state\ntapw press_button\nstate\n", m_dir.Path(), options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 2u) << run.err;
    EXPECT_NE(run.StateLines()[0].find("\"Button presses: 0\""), std::string::npos);
    EXPECT_NE(run.StateLines()[1].find("\"Button presses: 1\""), std::string::npos);
    // Texts are listed from the top of the screen: the title above the counter.
    const std::string state = run.StateLines()[1];  // a copy: StateLines() is a new list
    EXPECT_LT(state.find("Quorvane shell check"), state.find("Button presses"));
}

TEST_F(ScriptProgramTest, AScriptThatCannotBeReadIsAUsageError) {
    const quorvane::test::ProgramRun run = quorvane::test::RunProgram(
        BuiltProgramPath("quorvane"), "--headless --script " + m_dir.Path() + "/none.txt",
        m_dir.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("none.txt: cannot be read"), std::string::npos) << run.err;
}

TEST_F(ScriptProgramTest, AShotWritesThePngOfTheScreen) {
    const std::string path = m_dir.Path() + "/shots/shell.png";
    const ScriptResult run =
        Run("wait 0.5\nshot " + path + "\n", std::string(kShellCheck) + " --offscreen");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string png = ReadFileText(path);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

// The helper runs the application against the server a test started: the run's start-up
// statistic reaches it (its log names each datagram it stores).
// A screenshot that cannot be written is a command that could not run.
TEST_F(ScriptProgramTest, AShotThatCannotBeWrittenEndsTheRunWithStatus4) {
    const ScriptResult run = Run("wait 0.2\nshot /proc/no-such-folder/shot.png\nstate\n",
                                 std::string(kShellCheck) + " --offscreen");
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_NE(run.err.find("error: line 2: shot: cannot make the folder /proc/no-such-folder"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.StateLines().empty());
}

TEST_F(ScriptProgramTest, TheHelperRunsAgainstTheTestsServer) {
    quorvane::test::ServerProcess server(m_dir.Path() + "/server.db", "0123456789abcdef");
    ASSERT_NE(server.Port(), 0) << server.LogText();
    ScriptOptions options;
    options.server = server.Address();
    options.fieldKey = "0123456789abcdef";
    options.arguments = kShellCheck;
    const ScriptResult run = RunScript("state\n", m_dir.Path(), options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.StateLines().size(), 1u);
}

}  // namespace
