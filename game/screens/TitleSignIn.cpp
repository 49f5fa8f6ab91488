// The title screen from the version check to the level table: the server steps and the
// waits on the host that bring a player from a cold start to a loaded profile.
#include <cstdint>
#include <optional>

#include "base/Log.h"
#include "engine/platform/UserDefault.h"
#include "host/JniBridge.h"
#include "net/AccountProcess.h"
#include "net/ItemProcess.h"
#include "net/LevelProcess.h"
#include "net/OutsideWait.h"
#include "net/RankingProcess.h"
#include "net/RequestRunner.h"
#include "net/ServerEnv.h"
#include "net/StatisProcess.h"
#include "net/VersionProcess.h"
#include "screens/Missions.h"
#include "screens/PendingRank.h"
#include "screens/PendingSave.h"
#include "screens/StoreCredit.h"
#include "screens/TitleRecords.h"
#include "screens/TitleScene.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kResultOk = "0000";
// The one answer that says the player has no profile yet. Any other refusal (a busy or
// failing server) is a failure: taking it for a new player would create a profile over,
// or play on in place of, the one the server holds.
constexpr const char* kResultNoAccount = "9904";
constexpr const char* kSignInStatistic = "8001";

}  // namespace

void TitleScene::StartAndPoll(void* (*request)(void*), void (TitleScene::*check)(float)) {
    // A request that cannot start counts as finished with a transport failure, which the
    // poll then reports.
    m_bRequestRunning = true;
    StartRequest(request);
    schedule(check, kPollSeconds);
}

bool TitleScene::RequestDone(void (TitleScene::*check)(float)) {
    if (!IsRequestFinished()) {
        return false;
    }
    unschedule(check);
    m_bRequestRunning = false;
    return true;
}

void TitleScene::CheckVersion(float) {
    if (!RequestDone(&TitleScene::CheckVersion)) {
        return;
    }
    if (g_bCheckError) {
        FailNetwork("CheckVersion", g_versionProcess);
        return;
    }
    if (g_versionProcess->IsUpdateRequired()) {
        ShowPopup(1);
        return;
    }
    if (m_bTermsAgreed) {
        ShowMessage(title_text::kSignIn);
        GPGSLogin();
        return;
    }
    ShowTermsStep();
}

void TitleScene::GPGSLogin() {
    m_fElapsed = 0.0f;
    g_bFuncResult.store(false, std::memory_order_release);
    g_bLoginSuccess.store(false, std::memory_order_release);
    OpenHostWait(g_signInAnswerWait);
    JniBridge::signIn();
    schedule(&TitleScene::CheckGoogleLogin, kPollSeconds);
}

void TitleScene::CheckGoogleLogin(float dt) {
    m_fElapsed += dt;
    if (g_bFuncResult.load(std::memory_order_acquire)) {
        unschedule(&TitleScene::CheckGoogleLogin);
        if (g_bLoginSuccess.load(std::memory_order_acquire)) {
            engine::UserDefault::getInstance()->setBoolForKey(kTermsAgreedKey, true);
            g_statisSrv.SendStatis(kSignInStatistic, 0, 0);
            if (g_bUsePushMsg) {
                m_fElapsed = 0.0f;
                g_UserData.SetGCMID("");
                // The sign-in answer closed the host wait; the push id may still be owed. One
                // delivered already (the host sends it at its start) leaves nothing to wait
                // for outside: its arrival after the check closes the wait itself.
                OpenHostWait(g_pushIdAnswerWait);
                if (g_bGCMIDResult.load(std::memory_order_acquire)) {
                    CloseHostWait();
                }
                schedule(&TitleScene::CheckGCMID, kPollSeconds);
                return;
            }
            CloseHostWait();
            ShowMessage(title_text::kProfileQuery);
            StartAndPoll(GetUserInfo, &TitleScene::CheckUserInfo);
            return;
        }
        if (m_nSignInRetries > 0) {
            CloseHostWait();
            FailNetwork("sign-in (second attempt)");
            return;
        }
        ++m_nSignInRetries;
        GPGSLogin();
        return;
    }
    if (m_fElapsed >= kSignInLimitSeconds) {
        unschedule(&TitleScene::CheckGoogleLogin);
        CloseHostWait();
        FailNetwork("sign-in (no answer in 10 s)");
    }
}

void TitleScene::CheckGCMID(float dt) {
    m_fElapsed += dt;
    if (g_bGCMIDResult.load(std::memory_order_acquire)) {
        unschedule(&TitleScene::CheckGCMID);
        CloseHostWait();
        ShowMessage(title_text::kProfileQuery);
        StartAndPoll(GetUserInfo, &TitleScene::CheckUserInfo);
        return;
    }
    if (m_fElapsed >= kPushIdLimitSeconds) {
        unschedule(&TitleScene::CheckGCMID);
        CloseHostWait();
        FailNetwork("push registration id (none in 30 s)");
    }
}

void TitleScene::CheckUserInfo(float) {
    if (!RequestDone(&TitleScene::CheckUserInfo)) {
        return;
    }
    if (g_bCheckError) {
        FailNetwork("CheckUserInfo", g_accountProcess);
        return;
    }
    const std::string& code = g_accountProcess->GetResultCode();
    if (code == kResultNoAccount) {
        StartAndPoll(InsertUserInfo, &TitleScene::CheckInsertUserInfo);
        return;
    }
    // The runner's time query follows a found profile; its code is the one seen here, so
    // "0000" means both the profile and the time were read.
    if (code != kResultOk) {
        FailNetwork("CheckUserInfo", g_accountProcess);
        return;
    }
    ShowMessage(title_text::kProfileReceived);
    const std::string& playerId = g_UserData.GetUserID();
    g_statisSrv.SetUserID(playerId);
    ReadProfileIntoRecord(*g_accountProcess, g_bUsePushMsg, g_UserData);
    g_UserData.SetMissionBonus(MissionBonusTenths(g_UserData.GetMissionIndex() / 10));
    g_bShowReview = g_UserData.GetPlayCount() / 10 >= 8;
    m_bAttendanceGiven = g_accountProcess->GetProfileValue(ProfileKey::IlIsCompensate) == "1";
    m_bPushIdToStore =
        g_accountProcess->GetProfileValue(ProfileKey::GcmId) != g_SrvEnv.GetGCMRegID();
    // The server's time now, read with the profile: the awaited ranking update's week is
    // weighed against it (the saves below reuse the account object).
    m_serverStamp = g_accountProcess->GetAccountInfo().GetServerTime();
    // The awaited saves of an earlier run (the start's, then the result's and its ranking
    // update), then the store's pending credit, each settled against the profile just read before
    // anything else changes the account.
    ContinueAfterPendingSaves(SettlePendingStart());
}

// A ready-screen start save of an earlier run whose answer never came: no game was played
// with it (the entry is erased before the game screen opens). When the server holds exactly
// what that save wrote, one save of the earlier values hands the items' price back; otherwise
// the entry is dropped, since the save never arrived or the account has moved on. This comes
// before the store's pending credit: the save was built from a record that already held any
// credit then pending, so the credit's own check must see the money after the hand-back (seen
// before it, a start that spent exactly the credit would look like an undelivered credit and
// be credited again, while the free money it spent stayed lost). The result's awaited save
// follows. True when a save was started.
bool TitleScene::SettlePendingStart() {
    std::optional<PendingSave> start =
        pending_save::Pending(pending_save::kStartKey, g_UserData.GetUserID());
    if (!start) {
        return SettlePendingResult();
    }
    if (pending_save::Changes(*start) &&
        pending_save::Holds(*start, g_UserData, pending_save::Side::After)) {
        base::log(
            "TitleScene::SettlePendingStart an unanswered start save was stored without a "
            "game: its price goes back");
        pending_save::SetAccountValues(*g_accountProcess, *start, pending_save::Side::Before);
        StartAndPoll(ChangeUserInfo, &TitleScene::CheckPendingStart);
        return true;
    }
    base::log(
        "TitleScene::SettlePendingStart the server does not hold the unanswered start save: "
        "nothing to hand back");
    pending_save::Clear(pending_save::kStartKey);
    return SettlePendingResult();
}

void TitleScene::CheckPendingStart(float) {
    if (!RequestDone(&TitleScene::CheckPendingStart)) {
        return;
    }
    // No answer keeps the entry for the next start, which sees the server again: the earlier
    // values if this save was stored after all (nothing more is sent then), the save's if not.
    if (g_bCheckError) {
        FailNetwork("CheckPendingStart", g_accountProcess);
        return;
    }
    // A result code is the server's decision: asking again at every start would only keep the
    // player from playing, so the entry goes and the start goes on with what the server holds.
    if (g_accountProcess->GetResultCode() != kResultOk) {
        base::log("TitleScene::CheckPendingStart the server refused the hand-back (%s)",
                  g_accountProcess->GetResultCode().c_str());
    } else if (std::optional<PendingSave> start =
                   pending_save::Pending(pending_save::kStartKey, g_UserData.GetUserID())) {
        pending_save::ApplyToRecord(g_UserData, *start, pending_save::Side::Before);
    }
    pending_save::Clear(pending_save::kStartKey);
    ContinueAfterPendingSaves(SettlePendingResult());
}

// The result of a game played in an earlier run whose save got no answer (a cut reply, a
// crash, the run ended at the network popup): when the server still holds exactly what it held
// before that game, the save is sent now, so the game counts; when it holds the save's values,
// it was stored; anything else (the account changed since) drops it. The game's weekly ranking
// update, when it awaits its answer too, follows (SettlePendingRank). True when a save was
// started.
bool TitleScene::SettlePendingResult() {
    std::optional<PendingSave> result =
        pending_save::Pending(pending_save::kResultKey, g_UserData.GetUserID());
    if (!result) {
        return SettlePendingRank();
    }
    if (pending_save::Changes(*result) &&
        pending_save::Holds(*result, g_UserData, pending_save::Side::Before)) {
        base::log("TitleScene::SettlePendingResult an unanswered result save is stored now");
        pending_save::SetAccountValues(*g_accountProcess, *result, pending_save::Side::After);
        StartAndPoll(ChangeUserInfo, &TitleScene::CheckPendingResult);
        return true;
    }
    base::log("TitleScene::SettlePendingResult the server %s the unanswered result save",
              pending_save::Holds(*result, g_UserData, pending_save::Side::After)
                  ? "holds"
                  : "moved on from");
    pending_save::Clear(pending_save::kResultKey);
    return SettlePendingRank();
}

void TitleScene::CheckPendingResult(float) {
    if (!RequestDone(&TitleScene::CheckPendingResult)) {
        return;
    }
    // As for the start: no answer keeps the entry for the next start to look at the server
    // again; a refusal is the server's decision, and the start goes on without the save.
    if (g_bCheckError) {
        FailNetwork("CheckPendingResult", g_accountProcess);
        return;
    }
    if (g_accountProcess->GetResultCode() != kResultOk) {
        base::log("TitleScene::CheckPendingResult the server refused the result (%s)",
                  g_accountProcess->GetResultCode().c_str());
        // Its decision against that game's result: the game's ranking update goes with it, as
        // on the result screen.
        pending_rank::Clear();
    } else if (std::optional<PendingSave> result =
                   pending_save::Pending(pending_save::kResultKey, g_UserData.GetUserID())) {
        pending_save::ApplyToRecord(g_UserData, *result, pending_save::Side::After);
        // What the title read from the profile's mission index and play count follows them.
        g_UserData.SetMissionBonus(MissionBonusTenths(g_UserData.GetMissionIndex() / 10));
        g_bShowReview = g_UserData.GetPlayCount() / 10 >= 8;
    }
    pending_save::Clear(pending_save::kResultKey);
    ContinueAfterPendingSaves(SettlePendingRank());
}

// The weekly ranking update of a game played in an earlier run whose answer never came (a cut
// or lost reply, a crash, the run ended at the network popup of the update or of the account
// change before it). It is sent when the server's time, read with the profile, still stands in
// the ranking week the game was played in; a week that has ended is closed, and the entry is
// dropped. Sending it when the server stored it after all is harmless: the server keeps the
// week's best score, so the same score once more changes nothing. It is sent whatever became of
// the game's account change (stored, sent just now, or left out because the account moved on):
// the week's score is the game's own. True when the update was started.
bool TitleScene::SettlePendingRank() {
    std::optional<PendingRank> rank = pending_rank::Pending(g_UserData.GetUserID());
    if (!rank) {
        return false;
    }
    const std::string week = pending_rank::WeekEndOfStamp(m_serverStamp);
    if (week.empty() || week != rank->weekEnd) {
        base::log(
            "TitleScene::SettlePendingRank the unanswered ranking update of the week ending %s "
            "is dropped: the server's week ends %s",
            rank->weekEnd.c_str(), week.empty() ? "(no server time)" : week.c_str());
        pending_rank::Clear();
        return false;
    }
    base::log("TitleScene::SettlePendingRank the unanswered ranking update (%lld) is sent now",
              rank->score);
    if (!m_rankingProcess) {
        g_rankingProcess = m_rankingProcess = new CRankingProcess();
    }
    // The ranking update sends the record's game score; no game runs on the title screen, and
    // the next game starts its score anew.
    g_UserData.SetGameScore(static_cast<int>(rank->score) * 10);
    StartAndPoll(ChangeRank, &TitleScene::CheckPendingRank);
    return true;
}

void TitleScene::CheckPendingRank(float) {
    if (!RequestDone(&TitleScene::CheckPendingRank)) {
        return;
    }
    g_UserData.SetGameScore(0);
    // No answer keeps the entry for the next start; a refusal is the server's decision.
    if (g_bCheckError) {
        FailNetwork("CheckPendingRank", m_rankingProcess);
        return;
    }
    if (m_rankingProcess->GetResultCode() != kResultOk) {
        base::log("TitleScene::CheckPendingRank the server refused the ranking update (%s)",
                  m_rankingProcess->GetResultCode().c_str());
    }
    pending_rank::Clear();
    // The object is done with: the ranking screen makes its own in the global's place.
    if (g_rankingProcess == m_rankingProcess) {
        g_rankingProcess = nullptr;
    }
    ReleaseWhenRequestEnds(m_rankingProcess, false);
    m_rankingProcess = nullptr;
    ContinueAfterPendingSaves(false);
}

// An ability upgrade's save of an earlier run whose answer never came. Nothing is sent for it:
// a level stored with its price keeps the player whole, one not stored cost nothing. But when
// the server holds it, it carried any store credit then pending (the save wrote the bought
// money from a record that held the credit): the credit is stored, and sending it now would
// credit twice should the upgrade's price equal the credit (the server's bought money would
// then read as the credit's "before").
void TitleScene::SettlePendingUpgrade() {
    std::optional<PendingSave> upgrade =
        pending_save::Pending(pending_save::kUpgradeKey, g_UserData.GetUserID());
    if (!upgrade) {
        return;
    }
    if (pending_save::Holds(*upgrade, g_UserData, pending_save::Side::After)) {
        if (std::optional<StoreCredit> credit = store_credit::Pending(g_UserData.GetUserID())) {
            base::log(
                "TitleScene::SettlePendingUpgrade the unanswered upgrade carried the pending "
                "purchase: it is stored");
            store_credit::Resolve(*credit);
        }
    }
    pending_save::Clear(pending_save::kUpgradeKey);
}

// After the awaited saves: the store's pending credit, then the item catalogue.
void TitleScene::ContinueAfterPendingSaves(bool saveStarted) {
    if (saveStarted) {
        return;
    }
    SettlePendingUpgrade();
    if (DeliverPendingCredit()) {
        return;
    }
    StartAndPoll(GetItemInfo, &TitleScene::CheckItemInfo);
}

// A store purchase that the billing confirmed and an earlier run could not store goes to
// the server before anything else changes the account. True when its update was started.
bool TitleScene::DeliverPendingCredit() {
    std::optional<StoreCredit> credit = store_credit::Pending(g_UserData.GetUserID());
    if (!credit) {
        return false;
    }
    const std::int64_t serverPaid = g_UserData.GetBuyMoney() / 10;
    switch (store_credit::DecideAtStart(*credit, serverPaid)) {
        case store_credit::StartDecision::Send:
            base::log(
                "TitleScene::DeliverPendingCredit storing the pending purchase (%lld -> %lld)",
                static_cast<long long>(credit->paidBefore),
                static_cast<long long>(credit->paidAfter));
            store_credit::SetAccountValues(*g_accountProcess, *credit);
            StartAndPoll(ChangeUserInfo, &TitleScene::CheckPendingCredit);
            return true;
        case store_credit::StartDecision::Stored:
            base::log("TitleScene::DeliverPendingCredit the server already holds the purchase");
            break;
        case store_credit::StartDecision::Stale:
            base::log(
                "TitleScene::DeliverPendingCredit the server's money moved on (%lld): the "
                "purchase was carried by a later save",
                static_cast<long long>(serverPaid));
            break;
    }
    store_credit::Resolve(*credit);
    return false;
}

void TitleScene::CheckPendingCredit(float) {
    if (!RequestDone(&TitleScene::CheckPendingCredit)) {
        return;
    }
    // A failure keeps the credit pending for the next start.
    if (g_bCheckError || g_accountProcess->GetResultCode() != kResultOk) {
        FailNetwork("CheckPendingCredit");
        return;
    }
    if (std::optional<StoreCredit> credit = store_credit::Pending(g_UserData.GetUserID())) {
        store_credit::ApplyToRecord(g_UserData, *credit);
        store_credit::Resolve(*credit);
    }
    StartAndPoll(GetItemInfo, &TitleScene::CheckItemInfo);
}

void TitleScene::CheckInsertUserInfo(float) {
    if (!RequestDone(&TitleScene::CheckInsertUserInfo)) {
        return;
    }
    if (g_bCheckError) {
        FailNetwork("CheckInsertUserInfo", g_accountProcess);
        return;
    }
    // A refused creation (the profile exists after all, or the server failed) must not go
    // on with new-player values: the attendance change would write them over the stored
    // profile.
    const std::string& code = g_accountProcess->GetResultCode();
    if (code != kResultOk) {
        FailNetwork("CheckInsertUserInfo", g_accountProcess);
        return;
    }
    g_statisSrv.SetUserID(g_UserData.GetUserID());
    GiveNewPlayerValues(g_UserData);
    g_UserData.SetWeekHighScore("");
    m_bPushIdToStore = true;
    StartAndPoll(GetItemInfo, &TitleScene::CheckItemInfo);
}

void TitleScene::CheckItemInfo(float) {
    if (!RequestDone(&TitleScene::CheckItemInfo)) {
        return;
    }
    if (g_bCheckError || g_itemProcess->GetResultCode() != kResultOk) {
        FailNetwork("CheckItemInfo", g_itemProcess);
        return;
    }
    AppendItemCatalogue(*g_itemProcess);
    StartAndPoll(GetLevelInfo, &TitleScene::CheckLevelInfo);
}

void TitleScene::CheckLevelInfo(float) {
    if (!RequestDone(&TitleScene::CheckLevelInfo)) {
        return;
    }
    if (g_bCheckError || g_levelProcess->GetResultCode() != kResultOk) {
        FailNetwork("CheckLevelInfo", g_levelProcess);
        return;
    }
    AppendLevelTable(*g_levelProcess, g_UserData);
    StartAndPoll(GetNotifyInfo, &TitleScene::CheckNotifyInfo);
}

}  // namespace game
