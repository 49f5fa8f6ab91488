// The script driver in a window: the built application with --window on a virtual X display
// (Xvfb, started by the test on a display number it picks itself), from the title's terms
// step to the attendance popup against a server this test starts, with a screenshot of the
// window. --window with a DISPLAY that names no reachable display ends with status 5, the
// status `make run` reads to go offscreen instead.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/ScriptRun.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::Has;
using quorvane::test::IsRunnable;
using quorvane::test::ReadFileText;
using quorvane::test::RunScript;
using quorvane::test::ScopedEnv;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::ServerProcess;
using quorvane::test::StartedProgram;
using quorvane::test::SystemProgramPath;
using quorvane::test::TempDir;

// An Xvfb server for the test's lifetime. Xvfb picks a free display number and writes it to
// the descriptor given by -displayfd (here its standard output) once it accepts connections.
class VirtualDisplay {
public:
    VirtualDisplay() {
        const std::string xvfb = SystemProgramPath("Xvfb");
        if (xvfb.empty()) {
            return;
        }
        m_xvfb = std::make_unique<StartedProgram>(
            xvfb,
            std::vector<std::string>{"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                                     "1024x1400x24"},
            StartedProgram::Options{});
        const std::string number = m_xvfb->ReadLine();
        if (!number.empty()) {
            m_display = ":" + number;
        }
    }
    ~VirtualDisplay() {
        if (m_xvfb) {
            m_xvfb->Terminate();
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when no Xvfb could be started.
    const std::string& Display() const { return m_display; }

private:
    std::unique_ptr<StartedProgram> m_xvfb;
    std::string m_display;
};

TEST(WindowScriptTest, AScriptDrivesTheGameInAWindowAndShootsTheWindow) {
    ASSERT_TRUE(IsRunnable(BuiltProgramPath("quorvane")));
    VirtualDisplay display;
    if (display.Display().empty()) {
        GTEST_SKIP() << "no Xvfb on this machine (tools/install-deps.sh installs it)";
    }
    TempDir dir;
    ServerProcess server(dir.Path() + "/server.db", "WindowScriptKey1");
    ASSERT_NE(server.Port(), 0) << server.LogText();
    ScopedEnv x("DISPLAY", display.Display());
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    ScriptOptions options;
    options.server = server.Address();
    options.fieldKey = "WindowScriptKey1";
    options.arguments = "--window --lang en";
    const std::string shot = dir.Path() + "/terms.png";
    const ScriptResult run = RunScript("until TitleScene 10\nwait 3\nshot " + shot +
                                           "\ntapw cb_personal\nuntil PopupClass 20\nstate\n",
                                       dir.Path(), options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 1u) << run.err;
    EXPECT_TRUE(Has(run.StateLines()[0], "{\"name\":\"PopupClass\",\"kind\":10}"))
        << run.StateLines()[0];
    const std::string png = ReadFileText(shot);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)), 0);
}

TEST(WindowScriptTest, AWindowRunWithADisplayThatCannotBeReachedEndsWithStatus5) {
    ASSERT_TRUE(IsRunnable(BuiltProgramPath("quorvane")));
    std::string unreachable = ":199";
    for (int number = 97; number < 200; ++number) {
        struct stat info {};
        if (::stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &info) != 0) {
            unreachable = ":" + std::to_string(number);
            break;
        }
    }
    TempDir dir;
    ScopedEnv x("DISPLAY", unreachable);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    ScriptOptions options;
    options.arguments = "--window --no-host";
    const ScriptResult run = RunScript("state\n", dir.Path(), options);
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_TRUE(Has(run.err, "quorvane: no display to open a window on (the display \"" +
                                 unreachable + "\" cannot be reached"))
        << run.err;
    EXPECT_TRUE(run.StateLines().empty());
}

}  // namespace
