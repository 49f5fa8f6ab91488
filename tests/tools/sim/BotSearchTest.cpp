// The bot's move search: what it picks on boards made to offer one kind of move, the blasts
// it expects (chain reactions included), and that every move it plans is one the game takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

#include "BotTestBoards.h"
#include "tools/sim/BotSearch.h"

namespace {

// The step a path may take between two stars: one cell in any of the eight directions. A cell is
// not its own neighbour.
bool Neighbours(BotCell a, BotCell b) {
    return !(a == b) && std::abs(a.column - b.column) <= 1 && std::abs(a.row - b.row) <= 1;
}

// Between adjacent cells, column + 2 row changes by 1, 2 or 3 either way, never by a multiple of
// 5, so no two like stars touch. The board holds no bomb to press either.
TEST(BotSearchTest, AMovelessBoardOffersNothing) {
    EXPECT_EQ(FindBestMove(BoardFromRows(MovelessRows())).kind, BotMove::Kind::kNone);
}

TEST(BotSearchTest, TheOnlyDiagonalPairIsFound) {
    // Colour 4 only at (1, 2) and (2, 3), diagonal neighbours.
    std::vector<std::string> rows = MovelessRows();
    // The other 4s are emptied first, or the one already at (0, 2) would pair with the star placed
    // at (1, 2).
    for (auto& row : rows) {
        std::replace(row.begin(), row.end(), '4', '.');
    }
    rows[2][1] = rows[3][2] = '4';
    const BotMove move = FindBestMove(BoardFromRows(rows));
    ASSERT_EQ(move.kind, BotMove::Kind::kChain);
    ASSERT_EQ(move.path.size(), 2u);
    // Compared as a set because the pair may be traced from either end.
    const std::set<std::pair<int, int>> cells = {{move.path[0].column, move.path[0].row},
                                                 {move.path[1].column, move.path[1].row}};
    EXPECT_EQ(cells, (std::set<std::pair<int, int>>{{1, 2}, {2, 3}}));
}

TEST(BotSearchTest, ASquareOfFourIsClosedIntoALoop) {
    // Colour 4 only in the square of columns 1, 2 and rows 2, 3.
    std::vector<std::string> rows = MovelessRows();
    for (auto& row : rows) {
        std::replace(row.begin(), row.end(), '4', '.');
    }
    for (int row : {2, 3}) {
        rows[row][1] = rows[row][2] = '4';
    }
    const BotMove move = FindBestMove(BoardFromRows(rows));
    ASSERT_EQ(move.kind, BotMove::Kind::kLoop);
    ASSERT_EQ(move.path.size(), 4u);
    // Closing the loop takes one more step, from the last star to the first, so these two must
    // touch as well.
    EXPECT_TRUE(Neighbours(move.path.back(), move.path.front()));
    EXPECT_EQ(move.TouchEvents(), 6);  // down, three moves, back onto the first, up
}

TEST(BotSearchTest, ABombOnTheBoardIsPressed) {
    std::vector<std::string> rows = MovelessRows();
    // Rows are indexed row first while cells are written column first, so this is the cell {3, 4}
    // expected below.
    rows[4][3] = 'D';
    const BotMove move = FindBestMove(BoardFromRows(rows));
    ASSERT_EQ(move.kind, BotMove::Kind::kBomb);
    EXPECT_EQ(move.path, (std::vector<BotCell>{{3, 4}}));
    EXPECT_EQ(move.TouchEvents(), 2);
}

TEST(BotSearchTest, BlastsCoverTheirPatternAndReachOtherBombs) {
    // The counts follow from a board of 5 columns and 6 rows: type 10 takes a cross of five cells,
    // cut to three in a corner, and type 13 takes all 30. A type 10 beside a type 13 also clears
    // 30, because the blast sets off the second bomb.
    const struct {
        const char* name;
        std::vector<std::pair<BotCell, char>> bombs;  // the first is pressed
        std::size_t removed;                          // the pressed bomb included
    } cases[] = {
        {"type 10 in a corner", {{{0, 0}, 'A'}}, 3},
        {"type 10 in the middle", {{{2, 2}, 'A'}}, 5},
        {"type 11 on an edge", {{{0, 3}, 'B'}}, 6},
        {"type 12 in row 0", {{{2, 0}, 'C'}}, 15},
        {"type 12 in row 5", {{{2, 5}, 'C'}}, 15},
        {"type 13", {{{4, 5}, 'D'}}, 30},
        {"type 10 next to a type 13", {{{0, 0}, 'A'}, {{1, 0}, 'D'}}, 30},
        // The second bomb's blast adds (1, 1) and (0, 2); the pressed bomb counts once.
        {"type 10 next to a type 10", {{{0, 0}, 'A'}, {{0, 1}, 'A'}}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = MovelessRows();
        for (const auto& [cell, bomb] : c.bombs) {
            rows[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)] = bomb;
        }
        const std::vector<BotCell> removed = BlastOf(BoardFromRows(rows), c.bombs[0].first);
        EXPECT_EQ(removed.size(), c.removed);
        EXPECT_EQ(removed.back(), c.bombs[0].first);  // the pressed bomb last
        std::set<std::pair<int, int>> distinct;
        for (BotCell cell : removed) {
            distinct.insert({cell.column, cell.row});
        }
        // In the last row of the table the two crosses hold 3 and 4 cells but share both bomb
        // cells, so 7 entries must come down to 5.
        EXPECT_EQ(distinct.size(), removed.size());  // each piece once
    }
}

TEST(BotSearchTest, EveryPlannedMoveIsOneTheGameTakes) {
    // The fixed seed gives the same 300 boards on every run, so a failing round can be found again
    // by its number.
    std::mt19937 random(20261223);
    for (int round = 0; round < 300; ++round) {
        // Three, four and five colours in turn; the fewer there are, the more like neighbours a
        // board has.
        const int colours = 3 + round % 3;
        std::vector<std::string> rows(SimState::kRows, std::string(SimState::kColumns, '0'));
        for (auto& row : rows) {
            for (char& c : row) {
                c = static_cast<char>('0' + static_cast<int>(random() % colours));
                if (random() % 40 == 0) {
                    c = static_cast<char>('A' + static_cast<int>(random() % 4));
                }
            }
        }
        // Each cell was filled with a star or a bomb, so the checks below may dereference any cell
        // of this board.
        const BotBoard board = BoardFromRows(rows);
        const BotMove move = FindBestMove(board);
        SCOPED_TRACE("round " + std::to_string(round));
        // The test stops here if there is no move, since the checks below read path[0]. With three
        // colours a move is certain: any two-by-two square holds a bomb or two like stars.
        ASSERT_NE(move.kind, BotMove::Kind::kNone);
        if (move.kind == BotMove::Kind::kBomb) {
            ASSERT_EQ(move.path.size(), 1u);
            EXPECT_GE(board[move.path[0].column][move.path[0].row]->type, 10);
            continue;
        }
        ASSERT_GE(move.path.size(), move.kind == BotMove::Kind::kLoop ? 3u : 2u);
        EXPECT_LE(move.path.size(), 14u);
        const int type = board[move.path[0].column][move.path[0].row]->type;
        EXPECT_LT(type, 10);
        std::set<std::pair<int, int>> seen;
        for (std::size_t i = 0; i < move.path.size(); ++i) {
            const BotCell cell = move.path[i];
            EXPECT_EQ(board[cell.column][cell.row]->type, type);
            EXPECT_TRUE(seen.insert({cell.column, cell.row}).second);
            if (i > 0) {
                EXPECT_TRUE(Neighbours(move.path[i - 1], cell));
            }
        }
        if (move.kind == BotMove::Kind::kLoop) {
            EXPECT_TRUE(Neighbours(move.path.back(), move.path.front()));
        }
    }
}

TEST(BotSearchTest, TheChainBonusFollowsTheChainLengthTable) {
    // The index is the chain length. The factor stays at 24 from length 14 on, which is also the
    // longest path the test above allows.
    const int expected[] = {0, 0, 0, 1, 2, 3, 5, 8, 12, 14, 16, 18, 20, 22, 24, 24, 24};
    for (int length = 0; length < static_cast<int>(std::size(expected)); ++length) {
        EXPECT_EQ(ChainBonusFactor(length), expected[length]) << length;
    }
}

}  // namespace
