// Scripts through the real game screen: a chain traced on the arranged board and scored, a
// loop made into a bomb and detonated, the pause popup reached by the menu button, the back
// key and widget taps, a whole game run out, and refused lines that leave the script going.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimDriverFixture.h"
#include "play/GameLayer.h"

using namespace game;

namespace {

using SimScriptTest = SimDriverFixture;

// The arranged board (item 6) has colour index 0 all round its edge: row 0 is five stars of
// permutation[0].
const std::vector<std::string> kArrangedStart = {"items 6 -1 -1", "start", "state"};

TEST_F(SimScriptTest, AFiveChainOnTheArrangedBoardScoresWithItsBonusAndLeavesACollector) {
    ASSERT_EQ(Run(kArrangedStart), 0) << m_err.str();
    ASSERT_EQ(
        Run({"down 0 0", "move 1 0", "move 2 0", "move 3 0", "move 4 0", "up", "settle", "state"}),
        0)
        << m_err.str();
    const std::vector<base::JsonValue> states = States();
    ASSERT_EQ(states.size(), 2u);
    const base::JsonValue& before = states[0];
    const base::JsonValue& after = states[1];

    const std::int64_t colour = before.find("perm")->asArray()[0].asInt64();
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(Cell(before, column, 0), (std::vector<std::int64_t>{colour, 0, 5000, 0}))
            << column;
    }
    EXPECT_EQ(Number(before, "score"), 0);
    EXPECT_EQ(Number(before, "limit"), 600);

    // Five stars of 5000, plus trunc(3 x 25000 x 0.1).
    EXPECT_EQ(Number(after, "score"), 32500);
    EXPECT_EQ(Number(after, "combo"), 50);
    EXPECT_EQ(Number(after, "exp"), 30);
    EXPECT_EQ(Number(after, "money"), 30);
    EXPECT_EQ(Number(after, "bombs"), 0);
    EXPECT_LE(Number(after, "shownScore"), 32500);
    EXPECT_FALSE(Number(after, "busy"));
    EXPECT_FALSE(Number(after, "resolving"));
    // The last star collected the chain: a set-2 collector of 15000 carrying 50.
    EXPECT_EQ(Cell(after, 4, 0), (std::vector<std::int64_t>{colour, 2, 15000, 50}));
    // The clock stood still while the chain cleared: only the six tracing frames and the
    // start's last frame ran it.
    EXPECT_GT(Number(after, "remain"), 598.0);
}

TEST_F(SimScriptTest, ALoopOfThreeBecomesABombThatAPressDetonates) {
    ASSERT_EQ(Run(kArrangedStart), 0) << m_err.str();
    ASSERT_EQ(Run({"down 0 0", "move 1 0", "move 0 1", "move 0 0", "up", "settle", "state"}), 0)
        << m_err.str();
    const base::JsonValue looped = States().back();
    EXPECT_EQ(Number(looped, "bombs"), 10);
    // Three stars with the bonus factor of three: 15000 + 1500.
    EXPECT_EQ(Number(looped, "score"), 16500);

    // The refill may have moved the bomb down its column: find it.
    int bombColumn = -1;
    int bombRow = -1;
    for (int column = 0; column < 5; ++column) {
        for (int row = 0; row < 6; ++row) {
            const std::vector<std::int64_t> cell = Cell(looped, column, row);
            if (cell[0] >= 10) {
                EXPECT_EQ(cell, (std::vector<std::int64_t>{10, 8, 15000, 0}));
                bombColumn = column;
                bombRow = row;
            }
        }
    }
    ASSERT_GE(bombColumn, 0) << "no bomb on the board";
    // A type-10 bomb takes its orthogonal neighbours, all ordinary stars here.
    int neighbours = 0;
    for (auto [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const int c = bombColumn + dc;
        const int r = bombRow + dr;
        if (c >= 0 && c < 5 && r >= 0 && r < 6) {
            EXPECT_EQ(Cell(looped, c, r)[2], 5000);
            ++neighbours;
        }
    }
    ASSERT_EQ(Run({"press " + std::to_string(bombColumn) + " " + std::to_string(bombRow), "settle",
                   "state"}),
              0)
        << m_err.str();
    const base::JsonValue detonated = States().back();
    EXPECT_EQ(Number(detonated, "score"), 16500 + 15000 + 5000 * neighbours);
    EXPECT_EQ(Number(detonated, "bombs"), 10);  // detonating adds nothing
    EXPECT_EQ(Number(detonated, "combo"), 30);
}

TEST_F(SimScriptTest, TheMenuButtonPausesTheGameAndTheResumeButtonGoesOn) {
    ASSERT_EQ(Run({"start", "menu"}), 0) << m_err.str();
    GameLayer* game = m_driver->Game();
    ASSERT_TRUE(game->IsPaused());
    ASSERT_EQ(Run({"state", "wait 3", "state", "tapw bt_resume", "wait 1", "state"}), 0)
        << m_err.str();
    EXPECT_FALSE(game->IsPaused());
    const std::vector<base::JsonValue> states = States();
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(Number(states[1], "remain"), Number(states[0], "remain"));  // the clock stood
    EXPECT_NEAR(Number(states[2], "remain"), Number(states[1], "remain") - 10.0, 0.5);
}

TEST_F(SimScriptTest, TheBackKeyOpensThePauseAndYesLeavesForTheMainScreen) {
    ASSERT_EQ(Run({"start", "back"}), 0) << m_err.str();
    ASSERT_TRUE(m_driver->Game()->IsPaused());
    ASSERT_EQ(Run({"tapw bt_main"}), 0) << m_err.str();
    EXPECT_FALSE(m_driver->HasLeftForMenu());
    ASSERT_EQ(Run({"tapw bt_yes"}), 0) << m_err.str();
    EXPECT_TRUE(m_driver->HasLeftForMenu());
    // A game left for the main screen does not run out: finish says so at once.
    EXPECT_EQ(Run({"finish"}), 1);
    EXPECT_EQ(ErrorLines().back(), "error: line 5: finish: the game was left for the main screen");
}

TEST_F(SimScriptTest, FinishRunsTheClockOutAndTheGameHandsOver) {
    ASSERT_EQ(Run({"levels 30 0 0", "items 1 -1 -1", "start", "state", "finish", "state"}), 0)
        << m_err.str();
    const std::vector<base::JsonValue> states = States();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(Number(states[0], "limit"), 730);  // 60 s, the time item's 10 s, 3 s of upgrades
    EXPECT_FALSE(Number(states[0], "finished"));
    const base::JsonValue& end = states[1];
    EXPECT_TRUE(Number(end, "finished"));
    EXPECT_TRUE(Number(end, "timeUp"));
    EXPECT_TRUE(Number(end, "gameOver"));
    EXPECT_LE(Number(end, "remain"), 0.0);
    EXPECT_EQ(Number(end, "score"), 0);
    // 73 s of play and the 2.4 s time-out banner, after the ready banner.
    EXPECT_GE(m_driver->SimulatedSeconds(), 75.4);
}

TEST_F(SimScriptTest, RefusedLinesAreReportedOneLineEachAndTheScriptGoesOn) {
    const std::vector<std::string> script = {
        "down 0 0",      // 1: no game yet
        "start",         // 2
        "frobnicate",    // 3
        "up",            // 4: no finger down
        "down 0 0",      // 5
        "down 1 1",      // 6: a finger is down already
        "move 7 0",      // 7: bad column
        "tapw no_such",  // 8
        "",              // 9: blank
        "# a comment",   // 10
        "up",            // 11
        "state",         // 12
    };
    EXPECT_EQ(Run(script), 6);
    const std::vector<std::string> expected = {
        "error: line 1: down: no game yet (use start first)",
        "error: line 3: unknown command \"frobnicate\"",
        "error: line 4: up: no finger is down",
        "error: line 6: down: a finger is already down (use up first)",
        "error: line 7: move: column \"7\" is not 0 to 4",
        "error: line 8: tapw: no visible widget named \"no_such\"",
    };
    EXPECT_EQ(ErrorLines(), expected);
    ASSERT_EQ(States().size(), 1u);
}

TEST_F(SimScriptTest, TheSameSeedDealsTheSameBoard) {
    ASSERT_EQ(Run({"seed 1234", "start", "state", "start", "state", "seed 1235", "start", "state"}),
              0)
        << m_err.str();
    const std::vector<base::JsonValue> states = States();
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(*states[0].find("board"), *states[1].find("board"));
    EXPECT_EQ(*states[0].find("perm"), *states[1].find("perm"));
    EXPECT_NE(*states[0].find("board"), *states[2].find("board"));
}

}  // namespace
