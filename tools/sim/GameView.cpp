/*
 * Copies the running game into plain values, so that a report or a bot decision works on a
 * snapshot instead of the live pieces. Scores, money and the clock come from the player record
 * behind g_pUserData, flags and pieces from the GameLayer. ViewOfGame takes its board and clock
 * from StateOfGame and adds the readiness of two item slots. The record must exist before
 * StateOfGame is called, even with a null game, because it is dereferenced first.
 */
#include "tools/sim/GameView.h"

#include "engine/ui/Widget.h"
#include "play/GameLayer.h"
#include "play/GameObject.h"
#include "state/Globals.h"

using namespace game;

namespace {

constexpr int kShuffleItem = 3;
constexpr int kClockStopItem = 4;
constexpr int kOneUse = 10;  // use counts are tenfold

std::optional<SimCell> CellOf(const GameObject* piece) {
    if (!piece) {
        return std::nullopt;
    }
    return SimCell{piece->GetType(), piece->GetList(), piece->GetObjectScore(),
                   piece->GetHaveMoney()};
}

// The slot widget of a slot tag (100 to 102), null for any other tag.
engine::ui::Widget* SlotOfTag(const GameLayer& game, int tag) {
    const int slot = tag - GameLayer::kFirstSlotTag;
    return slot >= 0 && slot < GameLayer::kSlots ? game.GetItemSlot(slot) : nullptr;
}

}  // namespace

SimState StateOfGame(const GameLayer* game, bool finished) {
    SimState state;
    const UserData& record = *g_pUserData;
    state.score = record.GetGameScore();
    state.shownScore = record.GetNowGameScore();
    state.money = record.GetGameMoney();
    state.moneyGap = record.GetMoneyGap();
    state.exp = record.GetGameExp();
    state.combo = record.GetGameCombo();
    state.bombs = record.GetGameMakeBombCount();
    state.remainTenths = record.GetRemainTime();
    state.limitTenths = record.GetLimitTime();
    state.finished = finished;
    if (!game) {
        return state;
    }
    state.busy = game->IsBusy();
    state.resolving = game->IsResolving();
    state.timeUp = game->IsTimeUp();
    state.gameOver = game->IsGameOver();
    state.perm = game->GetColourPermutation();
    for (int column = 0; column < SimState::kColumns; ++column) {
        for (int row = 0; row < SimState::kRows; ++row) {
            state.board[column][row] = CellOf(game->GetPiece(column, row));
        }
    }
    return state;
}

BotView ViewOfGame(const GameLayer* game, bool finished) {
    BotView view;
    // Returns before the record is read, so the clock and `finished` keep their defaults here,
    // unlike in StateOfGame.
    if (!game) {
        return view;
    }
    const SimState state = StateOfGame(game, finished);
    view.board = state.board;
    view.playing = game->IsPlaying() && !game->IsPaused();
    // A finger still tracing also counts as not idle; SimState has no flag for that.
    view.idle = !game->IsBusy() && !game->IsResolving() && !game->IsTracing();
    view.timeUp = state.timeUp;
    view.gameOver = state.gameOver;
    view.finished = finished;
    view.remainTenths = state.remainTenths;
    // With a tag outside the slot range the lookup gives null, and the view keeps its default slot
    // and readiness.
    if (engine::ui::Widget* slot = SlotOfTag(*game, game->GetShuffleSlotTag())) {
        view.shuffleSlot = game->GetShuffleSlotTag() - GameLayer::kFirstSlotTag;
        // A count of 9 is less than one whole use and leaves the slot not ready; 10 is enough.
        view.shuffleReady = slot->isTouchEnabled() && !game->IsShuffleRunning() &&
                            g_pUserData->GetUseItemCount(kShuffleItem) >= kOneUse;
    }
    if (engine::ui::Widget* slot = SlotOfTag(*game, game->GetFreezeSlotTag())) {
        view.freezeSlot = game->GetFreezeSlotTag() - GameLayer::kFirstSlotTag;
        // Freeze has one condition more than shuffle: GetUseItem_5 must be nonzero as well.
        view.freezeReady = slot->isTouchEnabled() && !game->IsFreezeRunning() &&
                           g_pUserData->GetUseItem_5() != 0 &&
                           g_pUserData->GetUseItemCount(kClockStopItem) >= kOneUse;
    }
    return view;
}
