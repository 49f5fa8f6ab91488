// What a normal run of the game prints: nothing of the link's per-exchange detail, the text
// conversions or the Java host's per-call lines. Those appear with --verbose, or with the log
// level setting "verbose" from its variable or from the settings file; a level that is no
// level is named and the run stays quiet. The built application under its script driver,
// signed in by the desktop host, against a server this test starts.
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "support/ProgramRun.h"
#include "support/ScriptRun.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::Has;
using quorvane::test::RunScript;
using quorvane::test::ScopedEnv;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::ServerProcess;
using quorvane::test::TempDir;

constexpr const char* kFieldKey = "QuietTermKey0001";

// The first start to the attendance popup: the version check, the sign-in, the profile's
// creation, the catalogues and the change, each one exchange with the server.
constexpr const char* kToAttendance =
    "until TitleScene 10\n"
    "wait 3\n"
    "tapw cb_personal\n"
    "until PopupClass 20\n";

struct Case {
    const char* what;
    const char* arguments;
    std::optional<std::string> variable;  // QUORVANE_LOG_LEVEL
    const char* settingsFile;             // the settings file's text before the run ("": none)
    bool detail;                          // whether the detail lines show
    const char* alsoShown;                // a line the run must print ("": none)
};

TEST(QuietTerminalTest, TheDetailShowsOnlyWithVerboseOrTheVerboseLogLevel) {
    ASSERT_EQ(::access(BuiltProgramPath("quorvane").c_str(), X_OK), 0);
    const Case cases[] = {
        {"a normal run", "", std::nullopt, "", false, ""},
        {"--verbose", "--verbose", std::nullopt, "", true, ""},
        {"the variable", "", std::string("verbose"), "", true, ""},
        {"the settings file", "", std::nullopt, "{\"log_level\": \"verbose\"}\n", true, ""},
        {"the variable over the file", "", std::string("info"), "{\"log_level\": \"verbose\"}\n",
         false, ""},
        {"a level that is no level", "", std::string("chatty"), "", false,
         "Log level from QUORVANE_LOG_LEVEL rejected: not error, warning, info or verbose; "
         "using info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ServerProcess server(dir.Path() + "/server.db", kFieldKey);
        ASSERT_NE(server.Port(), 0) << server.LogText();
        ScopedEnv level("QUORVANE_LOG_LEVEL", c.variable);
        if (*c.settingsFile) {
            dir.WriteFile("home/settings.json", c.settingsFile);
        }
        ScriptOptions options;
        options.server = server.Address();
        options.fieldKey = kFieldKey;
        options.arguments = std::string("--lang en ") + c.arguments;
        const ScriptResult run = RunScript(kToAttendance, dir.Path(), options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Has(run.err, "CSocketProcess::SendAndRecv Send len("), c.detail) << run.err;
        EXPECT_EQ(Has(run.err, "code_convert from(CP949) to(utf-8)"), c.detail) << run.err;
        EXPECT_EQ(Has(run.err, "CAccountProcess::UserInsert userNM("), c.detail) << run.err;
        // The Java host's per-call line of the title screen.
        EXPECT_EQ(Has(run.err, "DesktopHost KeepScreen false"), c.detail) << run.err;
        EXPECT_TRUE(Has(run.err, c.alsoShown)) << run.err;
        if (!c.detail && !*c.alsoShown) {
            EXPECT_EQ(run.err, "");
        }
    }
}

}  // namespace
