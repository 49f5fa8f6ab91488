// The quorvane program itself: a headless run through start-up with the Java host, the
// usage errors, and an offscreen screenshot.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/GameApplication.h"
#include "support/LoopbackServer.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::IsRunnable;
using quorvane::test::LoopbackUdpReceiver;
using quorvane::test::ProgramRun;
using quorvane::test::ReadFileText;
using quorvane::test::RunProgram;
using quorvane::test::ScopedEnv;
using quorvane::test::TempDir;

std::string ProgramPath() {
    return BuiltProgramPath("quorvane");
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IsRunnable(ProgramPath()))
            << ProgramPath() << " is not built (it is a dependency of this test program)";
    }

    // Runs the program with its settings in a fresh folder and its statistics sent to the
    // loopback receiver.
    ProgramRun Run(const std::string& arguments) {
        return RunProgram(ProgramPath(), arguments, m_dir.Path());
    }

    TempDir m_dir;
    LoopbackUdpReceiver m_statistics;
    ScopedEnv m_home{"QUORVANE_HOME", m_dir.Path()};
    ScopedEnv m_server{"QUORVANE_SERVER", "127.0.0.1:" + std::to_string(m_statistics.Port())};
    ScopedEnv m_audioDriver{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(ProgramTest, HeadlessRunGoesThroughStartUpAndExitsCleanly) {
    const ProgramRun run = Run("--headless --frames 10 --scene shell-check");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("no Java host"), std::string::npos) << run.err;
    // Start-up's first-run handling and its "8007" statistic.
    const std::string settings = ReadFileText(m_dir.Path() + "/settings.json");
    EXPECT_NE(settings.find("\"app_state\": true"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"option_3\": true"), std::string::npos) << settings;
    ASSERT_TRUE(m_statistics.WaitForDatagrams(1));
    EXPECT_EQ(m_statistics.Datagrams()[0].rfind("8007&", 0), 0u) << m_statistics.Datagrams()[0];
}

// A settings file the game cannot hold every value of (a number no C++ type holds) is the
// player's all the same: a run rewrites it with start-up's keys and keeps every other key
// as it was written, the server's address and the field key included.
TEST_F(ProgramTest, ARunKeepsTheSettingsItCannotHold) {
    const std::string server = "127.0.0.1:" + std::to_string(m_statistics.Port());
    const std::string written = "{\"server\": \"" + server +
                                "\", \"field_key\": \"ABCDEFGHIJKLMNOP\", \"unrelated\": 1e400}";
    m_dir.WriteFile("settings.json", written);
    ScopedEnv serverFromFile("QUORVANE_SERVER", std::nullopt);
    ScopedEnv keyFromFile("QUORVANE_FIELD_KEY", std::nullopt);
    const ProgramRun run = Run("--headless --seconds 0.25 --scene shell-check");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string settings = ReadFileText(m_dir.Path() + "/settings.json");
    EXPECT_NE(settings.find("\"server\": \"" + server + "\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"field_key\": \"ABCDEFGHIJKLMNOP\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"unrelated\": 1e400"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"app_state\": true"), std::string::npos) << settings;
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() + "/settings.json.bad"));
    // The statistic went where the file said, with the file's key.
    EXPECT_TRUE(m_statistics.WaitForDatagrams(1));
}

// The desktop host answers the sign-in from its own Java thread, in wall time, so this runs
// the real-time offscreen frame loop (two seconds) rather than the headless one, whose frames
// take no time at all.
TEST_F(ProgramTest, TheDesktopHostSignsThePlayerInLocally) {
    ScopedEnv name("QUORVANE_PLAYER_NAME", "Kim");
    const std::string arguments = "--offscreen --seconds 2 --scene shell-check";
    const ProgramRun first = Run(arguments);
    const ProgramRun second = Run(arguments);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    const std::string line = "ShellCheckScene signed in as Kim (";
    const size_t at = first.err.find(line);
    ASSERT_NE(at, std::string::npos) << first.err;
    // The player id is kept in the config folder: the next start signs in as the same player.
    const size_t idStart = at + line.size();
    const std::string id = first.err.substr(idStart, first.err.find(')', idStart) - idStart);
    EXPECT_FALSE(id.empty());
    EXPECT_NE(second.err.find(line + id + ")"), std::string::npos) << second.err;
}

// Every traced step asks the host to vibrate while the vibration option (option_1) is on;
// with it off the host hears nothing. The bot plays a whole headless game through touches;
// the host's per-call lines show in a verbose run only.
TEST_F(ProgramTest, TracingVibratesThroughTheHostOnlyWithTheVibrationOption) {
    const std::string arguments = "--play --bot --headless --games 1 --verbose";
    const ProgramRun on = Run(arguments);
    ASSERT_EQ(on.exitCode, 0) << on.err;
    EXPECT_NE(on.err.find("DesktopHost setVibrate"), std::string::npos);
    const ProgramRun quiet = Run("--play --bot --headless --games 1");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("DesktopHost setVibrate"), std::string::npos) << quiet.err;

    m_dir.WriteFile("settings.json", R"({"app_state": true, "option_0": true, "option_1": false, )"
                                     R"("option_2": true, "option_3": true})");
    const ProgramRun off = Run(arguments);
    ASSERT_EQ(off.exitCode, 0) << off.err;
    EXPECT_NE(off.out.find("game 1: score "), std::string::npos) << off.out;
    EXPECT_EQ(off.err.find("setVibrate"), std::string::npos);
}

TEST_F(ProgramTest, WithoutTheJavaHostTheGameStillRuns) {
    ScopedEnv missingJar("QUORVANE_HOST_JAR", m_dir.Path() + "/missing.jar");
    const ProgramRun run = Run("--headless --seconds 0.25 --scene shell-check");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("quorvane: no Java host; host calls answer 0/false"), std::string::npos)
        << run.err;
}

TEST_F(ProgramTest, TheServerOptionChoosesWhereStatisticsGo) {
    LoopbackUdpReceiver other;
    const ProgramRun run =
        Run("--headless --frames 2 --server 127.0.0.1:" + std::to_string(other.Port()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(other.WaitForDatagrams(1));
    EXPECT_EQ(other.Datagrams()[0].rfind("8007&", 0), 0u);
    EXPECT_TRUE(m_statistics.Datagrams().empty());
}

TEST_F(ProgramTest, UsageErrorsExitWithTwoAndOneLineOfReason) {
    const struct {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"--bogus", "quorvane: unknown option \"--bogus\"\n"},
        {"--headless --frames", "quorvane: --frames needs a value\n"},
        {"--headless --frames ten", "quorvane: --frames \"ten\" is not a whole number of frames\n"},
        {"--headless --seconds -1",
         "quorvane: --seconds \"-1\" is not a number of seconds (0 to 86400)\n"},
        {"--headless --lang fr", "quorvane: --lang \"fr\" is neither ko nor en\n"},
        {"--headless --scene nowhere",
         "quorvane: --scene \"nowhere\" is not a scene (logo, shell-check)\n"},
        {"--headless --server 127.0.0.1",
         "quorvane: --server \"127.0.0.1\": it is not HOST:PORT\n"},
        {"--headless --server 127.0.0.1:http",
         "quorvane: --server \"127.0.0.1:http\": the port \"http\" is not 1 to 65535\n"},
        {"--headless --server nosuchhost.invalid:7101",
         "quorvane: --server \"nosuchhost.invalid:7101\": the host name \"nosuchhost.invalid\" "
         "does not resolve to an IPv4 address\n"},
        {"--headless --offscreen",
         "quorvane: --headless, --offscreen and --window exclude each other\n"},
        {"--after 2", "quorvane: --after needs --screenshot\n"},
        {"--headless --items 1,2,3", "quorvane: --items goes with --play\n"},
        {"--headless --games 2", "quorvane: --games and --shots go with --bot or --play\n"},
        {"--headless --bot --scene shell-check",
         "quorvane: --bot plays from the logo: it excludes --scene and --script\n"},
        {"--headless --bot --shots here",
         "quorvane: --shots needs a renderer: use --offscreen or a window\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.reason);
        EXPECT_NE(run.err.find("usage: quorvane"), std::string::npos);
    }
    EXPECT_TRUE(m_statistics.Datagrams().empty());  // none of them started the game
}

TEST_F(ProgramTest, HelpGoesToStandardOutput) {
    const ProgramRun run = Run("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("usage: quorvane", 0), 0u);
    EXPECT_EQ(run.err, "");
}

TEST_F(ProgramTest, OffscreenScreenshotIsAPngOfTheDesignFrame) {
    const std::string shot = m_dir.Path() + "/shot.png";
    const ProgramRun run =
        Run("--offscreen --scene shell-check --screenshot '" + shot + "' --after 0.5");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string png = ReadFileText(shot);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // IHDR: width and height, big-endian, right after the chunk's length and type.
    const auto be32 = [&png](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(16), 720u);
    EXPECT_EQ(be32(20), 1280u);
}

}  // namespace
