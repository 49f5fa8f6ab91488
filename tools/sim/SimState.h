#pragma once

#include <array>
#include <optional>
#include <string>

// What a `state` line of quorvane-sim reports: the player record's per-game values (tenfold,
// as the record holds them), the clock in tenths of a second, the game screen's flags, the
// colour permutation and the board.
struct SimCell {
    int type = 0;  // 0 to 4 a colour, 10 to 13 a bomb
    int pictureSet = 0;
    int score = 0;  // tenths of a shown point
    int money = 0;  // tenfold
};

struct SimState {
    static constexpr int kColumns = 5;
    static constexpr int kRows = 6;

    int score = 0;
    int shownScore = 0;
    int money = 0;
    int moneyGap = 0;
    int exp = 0;
    int combo = 0;
    int bombs = 0;
    float remainTenths = 0.0f;
    float limitTenths = 0.0f;
    bool busy = false;
    bool resolving = false;
    bool timeUp = false;
    bool gameOver = false;
    bool finished = false;
    std::array<int, 5> perm = {};
    // board[column][row], row 0 at the top; an empty cell (only while a clear is refilled)
    // has no piece.
    std::array<std::array<std::optional<SimCell>, kRows>, kColumns> board = {};
};

// One line of JSON, keys in this order: score, shownScore, money, moneyGap, exp, combo,
// bombs, remain, limit, busy, resolving, timeUp, gameOver, finished, perm, board. The board
// is 5 columns, each 6 cells from the top, each [type, pictureSet, score, money] or null.
// Times are written with at most two decimals.
std::string FormatStateJson(const SimState& state);

// A number of tenths with at most two decimals and no trailing zeros: 600, 599.83.
std::string FormatTenths(float tenths);
