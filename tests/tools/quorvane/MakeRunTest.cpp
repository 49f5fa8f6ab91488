// What `make run` does on a machine with no display to show a window: tools/run.sh starts the
// local server and lets the script driver play a new player's first start offscreen, from the
// logo to the ranking screen, writing a screenshot of every screen it passes. A DISPLAY that
// names no reachable display counts as none. The terminal shows the run's few lines, not the
// link's per-exchange detail.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace {

using quorvane::test::ProgramRun;
using quorvane::test::ReadFileText;
using quorvane::test::RunProgram;
using quorvane::test::ScopedEnv;
using quorvane::test::TempDir;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool IsPng(const std::string& path) {
    const std::string bytes = ReadFileText(path);
    return bytes.size() > 8 && bytes.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) == 0;
}

// An X display number with no server behind it on this machine.
std::string UnreachableDisplay() {
    for (int number = 97; number < 200; ++number) {
        struct stat info {};
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (::stat(socket.c_str(), &info) != 0) {
            return ":" + std::to_string(number);
        }
    }
    return ":199";
}

struct Case {
    const char* name;
    std::optional<std::string> display;
    const char* language;
    const char* countdown;  // how the ranking screen's countdown begins in that language
};

TEST(MakeRunTest, WithNoReachableDisplayTheFirstStartIsPlayedOffscreenWithAShotOfEachScreen) {
    const Case cases[] = {
        {"no DISPLAY", std::nullopt, "en", "\"Remain Time "},
        {"a DISPLAY naming no display", UnreachableDisplay(), "ko", "\"남은 시간 "},
    };
    const std::string buildDir =
        std::getenv("QUORVANE_BUILD_DIR") ? std::getenv("QUORVANE_BUILD_DIR") : std::string();
    ASSERT_FALSE(buildDir.empty()) << "QUORVANE_BUILD_DIR is set by CTest";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
        ScopedEnv runDir("QUORVANE_RUN_DIR", dir.Path() + "/run");
        ScopedEnv language("QUORVANE_RUN_LANG", std::string(c.language));
        ScopedEnv port("QUORVANE_RUN_PORT", std::nullopt);
        ScopedEnv db("QUORVANE_RUN_DB", std::nullopt);
        ScopedEnv level("QUORVANE_LOG_LEVEL", std::nullopt);
        ScopedEnv audio("SDL_AUDIODRIVER", std::string("dummy"));

        const ProgramRun run = RunProgram(std::string(QUORVANE_SOURCE_DIR) + "/tools/run.sh",
                                          "'" + buildDir + "'", dir.Path());
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(Has(run.out, "run: quorvane-server on 127.0.0.1:")) << run.out;
        EXPECT_TRUE(Has(run.out, "run: 6 screenshots in")) << run.out;
        EXPECT_TRUE(Has(run.out, "run: reached the ranking screen")) << run.out;
        if (c.display) {
            EXPECT_TRUE(Has(run.out, "no window could be opened on " + *c.display)) << run.out;
            EXPECT_TRUE(Has(run.err, "the display \"" + *c.display + "\" cannot be reached"))
                << run.err;
            // Nothing but that line: no library complains of a display kind never asked for.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        }
        // A normal run: none of the link's per-exchange lines nor the text conversions.
        EXPECT_FALSE(Has(run.out + run.err, "CSocketProcess")) << run.err;
        EXPECT_FALSE(Has(run.out + run.err, "code_convert")) << run.err;

        const std::string shots = dir.Path() + "/run/screenshots/";
        for (const char* shot : {"01-logo.png", "02-title-terms.png", "03-attendance.png",
                                 "04-notice.png", "05-touch-prompt.png", "06-ranking.png"}) {
            EXPECT_TRUE(IsPng(shots + shot)) << shot;
        }
        const std::string state = ReadFileText(dir.Path() + "/run/state.txt");
        EXPECT_TRUE(Has(state, "{\"scene\":\"RankingScene\"")) << state;
        EXPECT_TRUE(Has(state, "\"money\":1500,")) << state;  // attendance and the welcome gift
        EXPECT_TRUE(Has(state, c.countdown)) << state;
    }
}

}  // namespace
