// The result screen after its settlement: the entry animation, the experience bar, the save
// chain with its retries, and the buttons.
#include <climits>
#include <cstdlib>

#include "app/AppClock.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/UI.h"
#include "host/JniBridge.h"
#include "net/AccountProcess.h"
#include "net/OutsideWait.h"
#include "net/RankingProcess.h"
#include "net/StatisProcess.h"
#include "screens/GameResult.h"
#include "screens/PendingRank.h"
#include "screens/PendingSave.h"
#include "screens/PopupClass.h"
#include "screens/PopupNotifications.h"
#include "screens/ResultSettlement.h"
#include "state/Globals.h"

namespace game {

namespace pn = popup_notification;

namespace {

constexpr const char* kResultOk = "0000";
constexpr int kTenfold = 10;
constexpr int kExpStepPerFrame = 100;  // tenths: at most ten points a frame
constexpr float kDesignHeight = 1280.0f;

engine::Node* Seek(engine::ui::Widget* root, const char* name) {
    return root ? engine::ui::Helper::seekWidgetByName(root, name) : nullptr;
}

bool AccountAccepted() {
    return g_accountProcess && g_accountProcess->GetResultCode() == kResultOk;
}

bool RankingAccepted() {
    return g_rankingProcess && g_rankingProcess->GetResultCode() == kResultOk;
}

// A rank reply must place the player: its first entry is the player's own.
bool RankReplyAccepted() {
    return RankingAccepted() && !g_rankingProcess->GetMyRankingList().empty();
}

// The server's own decision against a step: a reply arrived and its result code is not a
// success. Asking again gets the same answer, unlike a lost connection or a reply that places
// nobody.
bool RefusedByServer(GameResult::SaveStep step) {
    if (g_bCheckError) {
        return false;
    }
    const CBaseProcess* family = step == GameResult::SaveStep::kChangeUserInfo
                                     ? static_cast<const CBaseProcess*>(g_accountProcess)
                                     : g_rankingProcess;
    return family && family->GetResultCode() != kResultOk;
}

int RankNumber(const std::string& text) {
    const long long rank = std::strtoll(GetOnlyNumber(text.c_str()), nullptr, 10);
    return rank > INT_MAX ? INT_MAX : static_cast<int>(rank);
}

}  // namespace

// --- entry animation ---------------------------------------------------------------------

void GameResult::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    m_panel->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.3f, engine::Vec2(30.0f, m_panelY)),
                                 engine::MoveTo::create(0.1f, engine::Vec2(0.0f, m_panelY)),
                                 engine::CallFunc::create([this] { CallbackReadyPopup(); })));
}

void GameResult::CallbackReadyPopup() {
    engine::Node* title = Seek(m_panel, "img_result_title");
    if (!title) {
        ResultTitleAction();
        return;
    }
    const float x = title->getPositionX();
    title->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.3f, engine::Vec2(x, 1080.0f)),
                                 engine::MoveTo::create(0.1f, engine::Vec2(x, 1110.0f)),
                                 engine::CallFunc::create([this] { ResultTitleAction(); })));
}

void GameResult::ResultTitleAction() {
    engine::Node* banner = Seek(m_panel, "img_mission_complete");
    if (m_missionCleared && banner) {
        const float h = banner->getContentSize().height * banner->getScaleY();
        const float a = kDesignHeight - h * 0.5f;
        const float x = banner->getPositionX();
        banner->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.3f, engine::Vec2(x, a - 10.0f)),
            engine::MoveTo::create(0.1f, engine::Vec2(x, a)), engine::DelayTime::create(1.5f),
            engine::MoveTo::create(0.1f, engine::Vec2(x, a - 10.0f)),
            engine::MoveTo::create(0.3f, engine::Vec2(x, a + h)),
            engine::CallFunc::create([this] { CallbackMissionComplete(); })));
    } else if (m_missionCleared) {
        CallbackMissionComplete();
    }
    schedule(&GameResult::SetProgressAnimation);
}

void GameResult::CallbackMissionComplete() {
    m_missionCleared = false;
    TurnButtonsOnWhenDone();
}

// --- experience bar ----------------------------------------------------------------------

void GameResult::SetProgressAnimation(float) {
    if (m_expToShow >= 1) {
        const UserData& user = *g_pUserData;
        const int step = m_expToShow < kExpStepPerFrame ? m_expToShow : kExpStepPerFrame;
        m_expToShow -= step;
        m_shownExp += step;
        // One step may pass more than one small requirement: the bar shows every level it
        // passes, so that it ends where the settlement put the player.
        for (int needed = user.GetLevelExp(m_shownLevel / kTenfold);
             needed > 0 && m_shownExp >= needed;
             needed = user.GetLevelExp(m_shownLevel / kTenfold)) {
            if (m_shownLevel >= user.GetMaxLevel()) {
                m_shownExp = needed;
                break;
            }
            m_shownLevel += kTenfold;
            m_shownExp -= needed;
            engine::Node* holder = Seek(m_panel, "img_next_level_txt");
            if (auto* label =
                    dynamic_cast<engine::Label*>(holder ? holder->getChildByTag(0) : nullptr)) {
                label->setString(std::to_string(m_shownLevel / kTenfold + 1));
            }
        }
        ShowProgress();
        return;
    }
    unschedule(&GameResult::SetProgressAnimation);
    HookButtons();
    SetCircleProgress();
    StartStep(SaveStep::kChangeUserInfo);
}

void GameResult::HookButtons() {
    if (m_buttonsHooked) {
        return;
    }
    m_buttonsHooked = true;
    for (int tag : {kOkTag, kBoastTag}) {
        engine::ui::Button* button = GetButton(tag);
        if (!button) {
            base::log("GameResult::HookButtons no button %d", tag);
            continue;
        }
        HookTouches(button, this);
        m_buttons.push_back(button);
    }
}

void GameResult::SetCircleProgress() {
    if (!m_spinner) {
        m_spinner = AddWaitingSpinner(this, g_halfScreen, kOverlayZ);
    }
}

void GameResult::RemoveSpinner() {
    if (m_spinner) {
        m_spinner->removeFromParent();
        m_spinner = nullptr;
    }
}

// --- saving --------------------------------------------------------------------------------

void GameResult::StartStep(SaveStep step) {
    m_saveStep = step;
    m_failedStep = SaveStep::kNone;
    m_stepRefused = false;
    m_requestInFlight = true;
    // A thread that cannot start counts as a finished failure: the poll shows the popup.
    switch (step) {
        case SaveStep::kChangeUserInfo:
            // Kept until the server answers: should the answer never come (the run ends at the
            // network popup, or crashes), the next start sends it while the server still holds
            // what it held before this game. A record without a signed-in player (practice)
            // has no account to keep it for.
            if (!m_pendingSave.player.empty() &&
                !pending_save::Keep(pending_save::kResultKey, m_pendingSave)) {
                base::logAt(base::LogLevel::Warning,
                            "GameResult::StartStep the save cannot be kept until it is answered");
            }
            // The ranking update that follows is kept from now on as well: leaving at this
            // save's network popup would otherwise lose the game's week score.
            KeepRankUpdate();
            // The entry is on disk before the save goes out; the request thread waits for it.
            StartRequest(ChangeUserInfo,
                         m_pendingSave.player.empty() ? nullptr : pending_save::ResultKeptOnDisk);
            schedule(&GameResult::CheckChangeUserInfo, kPollSeconds);
            break;
        case SaveStep::kRankUpdate:
            // Kept until the server answers it (already so since the account change, unless a
            // retry follows a popup); the request thread waits until it is on disk.
            KeepRankUpdate();
            StartRequest(ChangeRank,
                         m_pendingRank.player.empty() ? nullptr : pending_rank::KeptOnDisk);
            schedule(&GameResult::CheckRankUpdate, kPollSeconds);
            break;
        case SaveStep::kRankMy:
            StartRequest(GetRankMy);
            schedule(&GameResult::CheckRankMy, kPollSeconds);
            break;
        default:
            m_requestInFlight = false;
            break;
    }
}

// Whether the step's request has finished; once it has, the poll stops, and a transport
// failure or a reply the step does not accept shows the network popup (false).
bool GameResult::StepFinished(void (GameResult::*poll)(float), bool (*accepted)(),
                              const char* stepName) {
    if (!IsRequestFinished()) {
        return false;
    }
    unschedule(poll);
    m_requestInFlight = false;
    if (g_bCheckError || !accepted()) {
        const bool refused = RefusedByServer(m_saveStep);
        base::log("GameResult::%s failed (%s)", stepName,
                  g_bCheckError ? "transport" : (refused ? "refused" : "no entry"));
        FailStep(m_saveStep, refused);
        return false;
    }
    return true;
}

void GameResult::FailStep(SaveStep step, bool refused) {
    // The spinner stays and the buttons stay off. The popup's button retries this step, or,
    // when the server refused it, ends the chain so that the player is not held for ever.
    m_failedStep = refused ? SaveStep::kNone : step;
    m_stepRefused = refused;
    if (refused && step == SaveStep::kChangeUserInfo) {
        // The server decided on this save: the next start must not send it again, nor the
        // ranking update of the game it refused (the chain ends here without one).
        pending_save::Clear(pending_save::kResultKey);
        pending_rank::Clear();
    }
    if (refused && step == SaveStep::kRankUpdate) {
        // The server decided on the update itself.
        pending_rank::Clear();
    }
    ShowPopup(kNetworkPopup);
}

void GameResult::KeepRankUpdate() {
    // A record without a signed-in player (practice) has no ranking entry to keep it for.
    if (!m_rankUpdateNeeded || m_pendingRank.player.empty()) {
        return;
    }
    if (!pending_rank::Keep(m_pendingRank)) {
        base::logAt(base::LogLevel::Warning,
                    "GameResult::KeepRankUpdate the ranking update cannot be kept until it is "
                    "answered");
    }
}

void GameResult::CheckChangeUserInfo(float) {
    if (!StepFinished(&GameResult::CheckChangeUserInfo, &AccountAccepted, "CheckChangeUserInfo")) {
        return;
    }
    pending_save::Clear(pending_save::kResultKey);
    if (m_rankUpdateNeeded) {
        StartStep(SaveStep::kRankUpdate);
        return;
    }
    FinishSave();
}

void GameResult::CheckRankUpdate(float) {
    if (!StepFinished(&GameResult::CheckRankUpdate, &RankingAccepted, "CheckRankUpdate")) {
        return;
    }
    pending_rank::Clear();
    StartStep(SaveStep::kRankMy);
}

void GameResult::CheckRankMy(float) {
    if (!StepFinished(&GameResult::CheckRankMy, &RankReplyAccepted, "CheckRankMy")) {
        return;
    }
    g_pUserData->SetNowMyRank(RankNumber(g_rankingProcess->GetMyRankingList().front().GetRank()));
    FinishSave();
}

void GameResult::FinishSave(SaveStep end) {
    m_saveStep = end;
    RemoveSpinner();
    const long long seconds = CurrentTimeSeconds() - g_PlayTime;
    g_statisSrv.SendStatis("8003", m_finalScore / kTenfold,
                           seconds > INT_MAX ? INT_MAX : static_cast<int>(seconds));
    TurnButtonsOnWhenDone();
}

void GameResult::TurnButtonsOnWhenDone() {
    // OK removes the screen and its request object: only once nothing runs any more.
    const bool ended = m_saveStep == SaveStep::kDone || m_saveStep == SaveStep::kRefused;
    if (!ended || m_missionCleared || m_closing) {
        return;
    }
    BlockMultiTouchButton(m_buttons, nullptr, kTouchOnForAll);
    m_buttonsOn = true;
}

void GameResult::ShowPopup(int kind) {
    g_nPopupIndex = kind;
    PopupClass* popup = PopupClass::create();
    if (!popup) {
        base::log("GameResult::ShowPopup no message popup of kind %d", kind);
        return;
    }
    addChild(popup, kOverlayZ, kOverlayTag);
}

void GameResult::Notification(const std::string& payload) {
    if (std::atoi(payload.c_str()) != pn::kNetworkClosed) {
        return;
    }
    engine::RefPtr<GameResult> keepAlive(this);
    if (m_stepRefused) {
        m_stepRefused = false;
        FinishSave(SaveStep::kRefused);
    } else if (m_failedStep != SaveStep::kNone) {
        StartStep(m_failedStep);
    }
}

// --- buttons -------------------------------------------------------------------------------

void GameResult::touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<engine::ui::Button*>(widget);
    if (!button) {
        return;
    }
    if (TouchEndsPress(m_buttons, button, type)) {
        OnTouchEnded(button);
    }
}

void GameResult::OnTouchEnded(engine::ui::Button* button) {
    ClickSound();
    if (button->getTag() == kOkTag) {
        m_closing = true;
        m_buttonsOn = false;
        BlockMultiTouchButton(m_buttons, nullptr, kTouchOffForAll);
        m_panel->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.1f, engine::Vec2(g_halfWidth - 30.0f, m_panelY)),
            engine::MoveTo::create(0.3f, engine::Vec2(g_halfWidth + 720.0f, m_panelY)),
            engine::CallFunc::create([this] { CallbackEndPopup(pn::kGameResultClosed); })));
        return;
    }
    if (button->getTag() == kBoastTag) {
        // Both stay off until the host's share flow has ended (SetButton).
        m_buttonsOn = false;
        button->setTouchEnabled(false);
        scheduleOnce(&GameResult::CheckSendFriends, 0.2f);
    }
}

void GameResult::CheckSendFriends(float) {
    const std::string text = result_settlement::ShareText(g_pUserData->GetUserName(), m_finalScore);
    if (!JniBridge::IsHostRunning()) {
        // No host to share, nor to report the end of a share flow: the buttons come back now
        // rather than never.
        base::log("GameResult::CheckSendFriends no host to share \"%s\"", text.c_str());
        SetButton();
        return;
    }
    // The host answers when its share flow has ended (SetButton): a driver faster than real
    // time waits for it as a player would.
    if (!m_shareWaitOpen) {
        m_shareWaitOpen = true;
        BeginOutsideWait();
    }
    JniBridge::shareSendMsg(text);
}

void GameResult::SetButton() {
    CloseShareWait();
    TurnButtonsOnWhenDone();
}

void GameResult::CloseShareWait() {
    if (m_shareWaitOpen) {
        m_shareWaitOpen = false;
        EndOutsideWait();
    }
}

void GameResult::CallbackEndPopup(int code) {
    engine::RefPtr<GameResult> keepAlive(this);
    if (g_bIsLevelUp) {
        PopupClass::SetLevelBeforeLevelUp(m_levelBefore);
    }
    PostPopupCode(pn::kGameResultPopup, code);
    engine::Node* holder = getParent();
    if (holder && holder->getParent()) {
        holder->removeFromParent();
    } else {
        removeFromParent();
    }
}

}  // namespace game
