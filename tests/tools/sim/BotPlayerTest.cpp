// The bot's frame-by-frame play: a move traced one touch event per frame, the pause before
// it acts, the finger lifted when the clock runs out, and the item slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BotTestBoards.h"
#include "tools/sim/BotPlayer.h"

namespace {

using Kind = BotAction::Kind;

// A view in which nothing holds the bot back: a game in play, the board at rest and 60 seconds
// left, well above the 300 tenths at which the clock stop is tested below. The slot fields keep
// BotView's defaults.
BotView IdleView(const std::vector<std::string>& rows) {
    BotView view;
    view.board = BoardFromRows(rows);
    view.playing = true;
    view.idle = true;
    view.remainTenths = 600.0f;
    return view;
}

// The moveless board with its 4s emptied and a two-by-two square of 4s put back, so only one
// colour can be linked. The emptying matters: the moveless board has 4s at (0, 2) and (3, 3),
// which would touch the square and could lengthen the trace.
std::vector<std::string> SquareRows() {
    std::vector<std::string> rows = MovelessRows();
    for (auto& row : rows) {
        std::replace(row.begin(), row.end(), '4', '.');
    }
    for (int row : {2, 3}) {
        rows[row][1] = rows[row][2] = '4';
    }
    return rows;
}

TEST(BotPlayerTest, ALoopIsTracedOneEventPerFrameAndClosedOnItsFirstStar) {
    BotPlayer bot(0);
    const BotView view = IdleView(SquareRows());
    std::vector<BotAction> actions;
    // Four stars take six frames: down on the first, three moves to the others, a move back to the
    // first, then up.
    for (int frame = 0; frame < 6; ++frame) {
        actions.push_back(bot.Next(view));
    }
    const std::vector<Kind> kinds = {Kind::kDown, Kind::kMove, Kind::kMove,
                                     Kind::kMove, Kind::kMove, Kind::kUp};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(actions[i].kind, kinds[i]) << i;
    }
    EXPECT_EQ(actions[4].cell, actions[0].cell);  // back onto the first star
    EXPECT_FALSE(bot.IsFingerDown());
    EXPECT_EQ(bot.Counters().loops, 1);
    EXPECT_EQ(bot.Counters().chains, 0);
}

// The pause counts idle frames: with a pause of 3, the busy frame yields nothing and uses up none
// of it, three idle frames pass, and the fourth brings the finger down.
TEST(BotPlayerTest, TheBotLooksAtAnIdleBoardBeforeItActsAndWaitsWhileItIsBusy) {
    BotPlayer bot(3);
    BotView view = IdleView(SquareRows());
    view.idle = false;
    EXPECT_EQ(bot.Next(view).kind, Kind::kNone);
    view.idle = true;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(bot.Next(view).kind, Kind::kNone) << frame;
    }
    EXPECT_EQ(bot.Next(view).kind, Kind::kDown);
}

TEST(BotPlayerTest, WhenTheClockRunsOutTheHeldFingerComesUpAndNothingMoreHappens) {
    BotPlayer bot(0);
    BotView view = IdleView(SquareRows());
    ASSERT_EQ(bot.Next(view).kind, Kind::kDown);
    ASSERT_TRUE(bot.IsFingerDown());
    view.timeUp = true;
    view.idle = false;
    // The finger comes up on the first frame that shows the time is up, though the trace has only
    // begun.
    EXPECT_EQ(bot.Next(view).kind, Kind::kUp);
    EXPECT_FALSE(bot.IsFingerDown());
    EXPECT_EQ(bot.Next(view).kind, Kind::kNone);
    view.timeUp = false;
    view.idle = true;
    // The rest of the old plan is gone: a fresh move starts with a finger coming down.
    EXPECT_EQ(bot.Next(view).kind, Kind::kDown);
}

TEST(BotPlayerTest, TheShuffleSlotIsPressedWhenTheBoardOffersAtMostAPair) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        bool shuffleReady;
        Kind expected;
    } cases[] = {
        {"no move, shuffle ready", MovelessRows(), true, Kind::kTapSlot},
        {"a loop, shuffle ready", SquareRows(), true, Kind::kDown},
        {"no move, no shuffle left", MovelessRows(), false, Kind::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bot for each row, so the shuffle count starts from zero.
        BotPlayer bot(0);
        BotView view = IdleView(c.rows);
        view.shuffleSlot = 1;
        view.shuffleReady = c.shuffleReady;
        const BotAction action = bot.Next(view);
        EXPECT_EQ(action.kind, c.expected);
        if (c.expected == Kind::kTapSlot) {
            EXPECT_EQ(action.slot, 1);
            EXPECT_EQ(bot.Counters().shuffles, 1);
        }
    }
}

TEST(BotPlayerTest, TheClockStopIsUsedByHandOnceInTheLastHalfMinute) {
    BotPlayer bot(0);
    BotView view = IdleView(SquareRows());
    view.freezeSlot = 2;
    view.freezeReady = true;
    view.remainTenths = 301.0f;
    EXPECT_EQ(bot.Next(view).kind, Kind::kDown);  // too early: play on
    // The call above left the finger down in mid-trace; NewGame drops that, so the next call
    // decides afresh. Exactly 300 tenths already counts as the last half minute.
    bot.NewGame();
    view.remainTenths = 300.0f;
    const BotAction tap = bot.Next(view);
    EXPECT_EQ(tap.kind, Kind::kTapSlot);
    EXPECT_EQ(tap.slot, 2);
    // Still shown as ready (say the press did not reach the slot): not pressed again.
    EXPECT_EQ(bot.Next(view).kind, Kind::kDown);
    EXPECT_EQ(bot.Counters().clockStops, 1);
}

}  // namespace
