#pragma once

#include <deque>

#include "tools/sim/BotSearch.h"
#include "tools/sim/SimState.h"

// What the bot sees of the game each frame.
struct BotView {
    BotBoard board = {};
    bool playing = false;  // the ready banner has gone and the clock runs
    // Neither busy, nor resolving, nor a chain being traced: the board takes a new touch.
    bool idle = false;
    bool timeUp = false;
    bool gameOver = false;
    bool finished = false;
    float remainTenths = 0.0f;
    // The slot (0 to 2) of the shuffle item and whether a press on it would shuffle now.
    int shuffleSlot = -1;
    bool shuffleReady = false;
    // The slot of the clock stop and whether a press on it would stop the clock now.
    int freezeSlot = -1;
    bool freezeReady = false;
};

// One thing the bot does in a frame, through the game's own touch handlers.
struct BotAction {
    enum class Kind { kNone, kDown, kMove, kUp, kTapSlot };
    Kind kind = Kind::kNone;
    BotCell cell;   // down, move
    int slot = -1;  // tap slot
};

struct BotCounters {
    int chains = 0;
    int loops = 0;
    int detonations = 0;
    int shuffles = 0;
    int clockStops = 0;
};

// Plays a game one touch event per frame: when the board is idle it searches the best move
// (FindBestMove) and traces it, cell by cell; it shuffles from the item slot when the board
// offers nothing better than a pair, and stops the clock by hand in the last half minute.
class BotPlayer {
public:
    // Below this many tenths of a second left, the clock stop is used by hand.
    static constexpr float kClockStopBelowTenths = 300.0f;

    // Frames the bot looks at an idle board before it acts, as a person would (the clock
    // runs meanwhile): 12 frames, 0.2 s.
    static constexpr int kDefaultThinkFrames = 12;

    explicit BotPlayer(int thinkFrames = kDefaultThinkFrames, const BotSearchLimits& limits = {})
        : m_thinkFrames(thinkFrames), m_limits(limits) {}

    // Called once per frame before the frame runs; what to do in it.
    BotAction Next(const BotView& view);

    const BotCounters& Counters() const { return m_counters; }
    bool IsFingerDown() const { return m_fingerDown; }
    // Forgets the counters, the plan and the item memory, for the next game.
    void NewGame();

private:
    BotAction Deliver(const BotAction& action);
    bool PlanMove(const BotMove& move);
    static bool IsWeak(const BotMove& move);

    int m_thinkFrames = 0;
    int m_idleFrames = 0;
    BotSearchLimits m_limits;
    std::deque<BotAction> m_plan;
    BotCounters m_counters;
    bool m_fingerDown = false;
    bool m_freezeTapped = false;
};
