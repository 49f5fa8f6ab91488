#pragma once

#include <vector>

#include "tools/sim/SimState.h"

// The bot's move search over a snapshot of the board (SimState::board): the open chain, the
// loop (a chain closed back onto its first star, which turns that star into a bomb) or the
// bomb press that earns the most per frame of playing time spent on it. The clock stands
// still while the board resolves, so what a move costs is the frames the finger takes to
// trace it: one frame per touch event.

struct BotCell {
    int column = 0;
    int row = 0;
    bool operator==(const BotCell&) const = default;
};

struct BotMove {
    enum class Kind { kNone, kChain, kLoop, kBomb };

    Kind kind = Kind::kNone;
    // Chain: the stars in tracing order. Loop: the same, the finger then returns to path[0].
    // Bomb: the bomb's cell.
    std::vector<BotCell> path;
    // What the move is expected to earn, in tenths of a point (a loop's bomb counted at
    // part of its later blast).
    long long value = 0;

    // Touch events the move takes: down, the moves, up.
    int TouchEvents() const;
};

struct BotSearchLimits {
    int longestChain = 14;  // the chain bonus stops growing at 14
    // Paths tried over the whole board; the search stops early past it.
    int pathBudget = 6000;
};

using BotBoard = decltype(SimState::board);

BotMove FindBestMove(const BotBoard& board, const BotSearchLimits& limits = {});

// The pieces a bomb press removes, every reached bomb's blast included, in the order the
// game collects them (the pressed bomb last).
std::vector<BotCell> BlastOf(const BotBoard& board, BotCell pressed);

// The chain-length bonus factor (chain lengths above 14 count as 14).
int ChainBonusFactor(int chainLength);
