// What `make run` does on a machine with no display to show a window: tools/run.sh starts the
// local server and lets the bot play the whole game offscreen from a new player's first start
// (logo, title, ranking, ready, game, result, level-up, back to the ranking screen), writing
// a screenshot of every screen it passes and one line per game. A DISPLAY that names no
// reachable display counts as none. The terminal shows the run's few lines, not the link's
// per-exchange detail.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::Has;
using quorvane::test::ProgramRun;
using quorvane::test::ReadFileText;
using quorvane::test::RunProgram;
using quorvane::test::ScopedEnv;
using quorvane::test::TempDir;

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
};

TEST(MakeRunTest, WithNoReachableDisplayTheBotPlaysOffscreenWithAShotOfEachScreen) {
    const Case cases[] = {
        {"no DISPLAY", std::nullopt, "en"},
        {"a DISPLAY naming no display", UnreachableDisplay(), "ko"},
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
        ScopedEnv games("QUORVANE_RUN_GAMES", std::string("1"));
        ScopedEnv bot("QUORVANE_RUN_BOT", std::nullopt);
        ScopedEnv port("QUORVANE_RUN_PORT", std::nullopt);
        ScopedEnv db("QUORVANE_RUN_DB", std::nullopt);
        ScopedEnv level("QUORVANE_LOG_LEVEL", std::nullopt);
        ScopedEnv audio("SDL_AUDIODRIVER", std::string("dummy"));

        const ProgramRun run = RunProgram(std::string(QUORVANE_SOURCE_DIR) + "/tools/run.sh",
                                          "'" + buildDir + "'", dir.Path());
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(Has(run.out, "run: quorvane-server on 127.0.0.1:")) << run.out;
        EXPECT_TRUE(Has(run.out, "run: game 1: score ")) << run.out;
        EXPECT_TRUE(Has(run.out, "run: the bot played 1 game(s) and is back on the ranking"))
            << run.out;
        if (c.display) {
            EXPECT_TRUE(Has(run.out, "no window could be opened on " + *c.display)) << run.out;
            EXPECT_TRUE(Has(run.err, "the display \"" + *c.display + "\" cannot be reached"))
                << run.err;
            // Nothing but that line: no library complains of a display kind never asked for.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        }
        // A normal run: none of the link's per-exchange lines nor the text conversions.
        const std::string log = ReadFileText(dir.Path() + "/run/bot.log");
        EXPECT_FALSE(Has(run.out + run.err + log, "CSocketProcess")) << log;
        EXPECT_FALSE(Has(run.out + run.err + log, "code_convert")) << log;
        EXPECT_TRUE(Has(log, "bot: loop 1 took ")) << log;

        // One screenshot of every screen and popup the loop passes, in the order passed.
        const std::string shots = dir.Path() + "/run/screenshots/";
        for (const char* shot :
             {"001-g1-TitleScene-terms.png", "002-g1-TitleScene-PopupClass10.png",
              "003-g1-TitleScene-PopupClass9.png", "004-g1-TitleScene.png",
              "005-g1-RankingScene.png", "006-g1-ReadyGame.png"}) {
            EXPECT_TRUE(IsPng(shots + shot)) << shot;
        }
        bool game = false;
        bool result = false;
        for (const auto& entry : std::filesystem::directory_iterator(shots)) {
            const std::string name = entry.path().filename().string();
            game = game || Has(name, "-g1-GameLayer.png");
            result = result || (Has(name, "GameResult") && IsPng(entry.path().string()));
        }
        EXPECT_TRUE(game && result) << "the game and the result screen in " << shots;
    }
}

}  // namespace
