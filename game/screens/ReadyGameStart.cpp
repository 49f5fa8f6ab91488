// The ready screen's start: the save of the working copies when a slot is used, the commit
// once the server has accepted them, and the game-started statistic.
#include <optional>
#include <string>

#include "app/AppClock.h"
#include "app/LoadingScene.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/UI.h"
#include "net/AccountProcess.h"
#include "net/RequestRunner.h"
#include "net/StatisProcess.h"
#include "play/GameLayer.h"
#include "screens/PendingSave.h"
#include "screens/ReadyGame.h"
#include "screens/StoreCredit.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr float kPollSeconds = 0.1f;

// "0001" ... "0009" for the item indices 0 to 8.
std::string ItemCode(int item) {
    char code[12];  // room for any int, so the format can never be cut
    std::snprintf(code, sizeof code, "%04d", item + 1);
    return code;
}

}  // namespace

void ReadyGame::StartGame(engine::ui::Button* button) {
    button->setTouchEnabled(false);
    engine::AudioEngine::getInstance()->playEffect("android/sound/effect_play.ogg");
    RemoveKeyboard();
    bool anySlotUsed = false;
    for (bool used : m_slotUsed) {
        anySlotUsed = anySlotUsed || used;
    }
    if (!anySlotUsed) {
        OpenGameScreen();
        return;
    }
    // Nothing beneath the spinner reacts while the save runs; it ends in the game screen or
    // in the network popup.
    m_overlayOpen = true;
    SetCircleProgress();
    // The save writes the working copies as absolute values: the free and the bought money,
    // and the stock of every item a slot takes from the stock. What the server held before is
    // kept beside them until the server answers, so that a save it stored without the answer
    // reaching us (the network popup then ends the run, no game is played) is handed back at
    // the next start instead of leaving the items' price spent.
    const PendingSave start =
        pending_save::StartFromWorkingCopies(*g_pUserData, g_pUserData->GetUserID(), m_stockItem);
    if (!pending_save::Keep(pending_save::kStartKey, start)) {
        base::logAt(base::LogLevel::Warning,
                    "ReadyGame::StartGame the start save cannot be kept until it is answered");
    }
    pending_save::SetAccountValues(*g_accountProcess, start, pending_save::Side::After);
    // The bought money comes from the record, which holds any store credit still pending: the
    // save carries the credit, its purchase count too (a hand-back leaves the count as it is).
    if (std::optional<StoreCredit> credit = store_credit::Pending(g_pUserData->GetUserID())) {
        g_accountProcess->SetProfileValue(ProfileKey::ItemBuyCount,
                                          std::to_string(credit->countAfter));
    }
    // The entry is on disk before the save goes out; the request thread waits for it.
    StartRequest(ChangeUserInfo, pending_save::StartKeptOnDisk);
    schedule(&ReadyGame::CheckChangeUserInfo, kPollSeconds);
}

void ReadyGame::CheckChangeUserInfo(float) {
    if (!IsRequestFinished()) {
        return;
    }
    unschedule(&ReadyGame::CheckChangeUserInfo);
    if (g_bCheckError || g_accountProcess->GetResultCode() != "0000") {
        base::log("ReadyGame::CheckChangeUserInfo save failed (%s)",
                  g_bCheckError ? "transport" : g_accountProcess->GetResultCode().c_str());
        if (m_upgradeSavePending) {
            unschedule(&ReadyGame::CheckConfirm);
            if (!g_bCheckError) {
                // A refusal is the server's decision: the upgrade was not stored.
                pending_save::Clear(pending_save::kUpgradeKey);
            }
        }
        // Nothing was committed: the real money, stock and levels stay as the server has them.
        ShowPopup(kNetworkPopup);
        return;
    }
    // Both saves write the bought money from the record, which holds any store credit still
    // pending: the server has it now, and the entry must not be sent again later (when the
    // money spent since equals the credit, the server would hold the entry's "before" value
    // and a second delivery would credit twice).
    if (std::optional<StoreCredit> credit = store_credit::Pending(g_pUserData->GetUserID())) {
        store_credit::Resolve(*credit);
    }
    if (m_upgradeSavePending) {
        pending_save::Clear(pending_save::kUpgradeKey);
        CommitUpgrade();
        return;
    }
    // The server holds the start: the game that follows uses what it bought.
    pending_save::Clear(pending_save::kStartKey);
    CommitItemsAndPlay();
}

void ReadyGame::CommitItemsAndPlay() {
    UserData& user = *g_pUserData;
    user.CopyOriginalItemCount();
    user.SetMoney(user.GetTempMoney());
    user.SetBuyMoney(user.GetTempBuyMoney());
    for (int item = 0; item < UserData::kItemKinds; ++item) {
        if (engine::ui::Widget* button = ItemButton(item)) {
            if (engine::Node* glow = button->getChildByTag(kGlowTag)) {
                glow->stopAllActions();
            }
        }
    }
    OpenGameScreen();
}

void ReadyGame::OpenGameScreen() {
    ReadySendStatis();
    g_pDirector->replaceScene(LoadingScene<GameLayer>::scene());
}

void ReadyGame::ReadySendStatis() {
    g_statisSrv.ClearItems();
    for (size_t slot = 0; slot < g_vtSlotIndex.size() && slot < static_cast<size_t>(kSlots);
         ++slot) {
        const int item = g_vtSlotIndex[slot];
        if (item >= 0 && item < UserData::kItemKinds) {
            g_statisSrv.AddItem(ItemCode(item));
        }
    }
    g_PlayTime = CurrentTimeSeconds();
    g_statisSrv.SendStatis("8002", 0, 0);
}

void ReadyGame::SetCircleProgress() {
    if (m_spinner) {
        return;
    }
    m_spinner = AddWaitingSpinner(this, g_halfScreen, kOverlayZ);
}

}  // namespace game
