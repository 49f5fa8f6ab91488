/*
 * Decides one action per frame from a view of the game. A chosen move is turned into a queue of
 * touch events, and later calls hand these out one at a time before anything new is considered.
 * With the queue empty and the board idle, the bot waits its thinking time, then tries the clock
 * stop, a shuffle and a traced move in that order.
 */
#include "tools/sim/BotPlayer.h"

// Touch actions pass through here, so that m_fingerDown tells Next whether a release is still owed
// when play ends. Slot taps leave the finger as it was and skip it.
BotAction BotPlayer::Deliver(const BotAction& action) {
    if (action.kind == BotAction::Kind::kDown) {
        m_fingerDown = true;
    } else if (action.kind == BotAction::Kind::kUp) {
        m_fingerDown = false;
    }
    return action;
}

void BotPlayer::NewGame() {
    m_counters = {};
    m_plan.clear();
    m_fingerDown = false;
    m_freezeTapped = false;
    m_idleFrames = 0;
}

// A pair (or nothing) is worth a shuffle while shuffles remain.
bool BotPlayer::IsWeak(const BotMove& move) {
    return move.kind == BotMove::Kind::kNone ||
           (move.kind == BotMove::Kind::kChain && move.path.size() <= 2);
}

// Queues the touches of a move and counts it at once, before it has been played. A chain of three
// gives down, two moves and up, four events as TouchEvents counts them. False means that neither
// queue nor counters changed.
bool BotPlayer::PlanMove(const BotMove& move) {
    if (move.kind == BotMove::Kind::kNone || move.path.empty()) {
        return false;
    }
    m_plan.push_back({BotAction::Kind::kDown, move.path.front(), -1});
    for (std::size_t i = 1; i < move.path.size(); ++i) {
        m_plan.push_back({BotAction::Kind::kMove, move.path[i], -1});
    }
    if (move.kind == BotMove::Kind::kLoop) {
        // Back onto the first star: the loop closes and the star becomes a bomb.
        m_plan.push_back({BotAction::Kind::kMove, move.path.front(), -1});
    }
    m_plan.push_back({BotAction::Kind::kUp, move.path.back(), -1});
    switch (move.kind) {
        case BotMove::Kind::kChain:
            ++m_counters.chains;
            break;
        case BotMove::Kind::kLoop:
            ++m_counters.loops;
            break;
        case BotMove::Kind::kBomb:
            ++m_counters.detonations;
            break;
        case BotMove::Kind::kNone:
            break;
    }
    return true;
}

BotAction BotPlayer::Next(const BotView& view) {
    if (!view.playing || view.timeUp || view.gameOver || view.finished) {
        // The clock resolves a chain still held; the finger only has to come up.
        m_plan.clear();
        if (m_fingerDown) {
            return Deliver({BotAction::Kind::kUp, {}, -1});
        }
        return {};
    }
    // Comes before the idle test, because a chain being traced makes the board not idle and would
    // otherwise block its own remaining events.
    if (!m_plan.empty()) {
        const BotAction action = m_plan.front();
        m_plan.pop_front();
        return Deliver(action);
    }
    if (!view.idle) {
        m_idleFrames = 0;
        return {};
    }
    // With 12 thinking frames, twelve idle calls return nothing and the thirteenth acts.
    if (m_idleFrames++ < m_thinkFrames) {
        return {};
    }
    m_idleFrames = 0;
    if (view.freezeReady && !m_freezeTapped && view.remainTenths <= kClockStopBelowTenths) {
        // Stays set until NewGame, so the stop is tapped at most once a game.
        m_freezeTapped = true;
        ++m_counters.clockStops;
        return {BotAction::Kind::kTapSlot, {}, view.freezeSlot};
    }
    const BotMove best = FindBestMove(view.board, m_limits);
    if (view.shuffleReady && IsWeak(best)) {
        ++m_counters.shuffles;
        return {BotAction::Kind::kTapSlot, {}, view.shuffleSlot};
    }
    // With no move and no shuffle ready the bot does nothing, and searches again after another
    // thinking time.
    if (!PlanMove(best)) {
        return {};
    }
    const BotAction first = m_plan.front();
    m_plan.pop_front();
    return Deliver(first);
}
