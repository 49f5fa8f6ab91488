#pragma once

#include <memory>
#include <string>

#include "engine/scene/Layer.h"
#include "screens/TitleTexts.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Scene;
class Sprite;
class Texture2D;
}  // namespace engine
namespace engine::ui {
class Button;
class CheckBox;
class Widget;
}  // namespace engine::ui

namespace game {

class CBaseProcess;
class OutsideAnswerWait;
class CCompensateProcess;
class CItemProcess;
class CLevelProcess;
class CNotifyProcess;
class CRankingProcess;
class CVersionProcess;

// The screen after the logo. Behind an animated title it brings the player from a cold start
// to a ready state, one step at a time, each step named on the message line:
//   version check -> [terms, first use only] -> sign-in through the host (two attempts, 10 s
//   each) -> [push registration id, 30 s] -> profile query -> [profile creation] -> item
//   catalogue -> level table -> notice -> pending rewards -> [profile change] ->
//   [one acknowledgement per reward] -> image preloading -> attendance, notice and reward
//   popups -> the touch prompt, whose touch opens the ranking screen.
// Every server step runs on the background runner and is polled every 0.1 s; every wait on
// the host holds an outside wait open. Any failure opens the network popup, whose close ends
// the application; nothing is written to the server before the profile has been read (or
// created) and the grants of this start are sent in one change request.
//
// The steps live in four files: TitleScene.cpp (building, the opening, the stars, the terms,
// the popups and the touch), TitleSignIn.cpp (version to level table), TitleRewards.cpp
// (notice to the touch prompt) and TitlePreload.cpp (the images).
class TitleScene : public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "android/json/title.json";
    static constexpr const char* kMessageFont = "android/fonts/uni_font.fnt";
    static constexpr const char* kMenuMusic = "android/sound/bgm_menu.ogg";
    static constexpr const char* kSpinnerPicture = "android/textures/circle_progress.png";
    static constexpr const char* kTermsAgreedKey = "Used_App";

    static constexpr int kPersonalCheckTag = 20;
    static constexpr int kViewPersonalTag = 100;
    static constexpr int kTwinkleStarCount = 25;
    static constexpr float kPollSeconds = 0.1f;
    static constexpr float kSignInLimitSeconds = 10.0f;
    static constexpr float kPushIdLimitSeconds = 30.0f;
    // The daily attendance reward, in the record's tenfold units: 1,000 game money.
    static constexpr int kAttendanceRewardTenfold = 10000;

    static engine::Scene* createScene();
    static TitleScene* create();

    TitleScene();
    ~TitleScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The message popup of `kind` over the screen (z-order 1000, tag 1000).
    void ShowPopup(int kind);
    // The "PopupClass" codes of the popups this screen opens.
    void Notification(const std::string& payload);

    // --- sign-in (TitleSignIn.cpp) ------------------------------------------------------
    void GPGSLogin();
    void CheckVersion(float dt);
    void CheckGoogleLogin(float dt);
    void CheckGCMID(float dt);
    void CheckUserInfo(float dt);
    void CheckInsertUserInfo(float dt);
    void CheckItemInfo(float dt);
    bool SettlePendingStart();
    void CheckPendingStart(float dt);
    bool SettlePendingResult();
    void CheckPendingResult(float dt);
    bool SettlePendingRank();
    void CheckPendingRank(float dt);
    void SettlePendingUpgrade();
    void ContinueAfterPendingSaves(bool saveStarted);
    bool DeliverPendingCredit();
    void CheckPendingCredit(float dt);
    void CheckLevelInfo(float dt);

    // --- notice, rewards and start (TitleRewards.cpp) -----------------------------------
    void CheckNotifyInfo(float dt);
    void CheckCompensateInfo(float dt);
    void CheckChangeUserInfo(float dt);
    void CheckChangeCompensateInfo(float dt);
    void SetAccountItemAndMoney();
    void CheckNoti();
    void SetReadyTouch();

    // --- images (TitlePreload.cpp) ------------------------------------------------------
    void Preloading();
    void LoadingImageCallback(engine::Texture2D* texture);
    void EndLoading();

    // The star decoration: one star, entering from the left unless `initial`.
    void SetTwinkleAction(bool initial);

    bool IsTouchLocked() const { return m_bTouchLocked; }
    bool IsTermsAgreed() const { return m_bTermsAgreed; }
    int GetPendingLoads() const { return m_nPendingLoads; }
    int GetSignInRetries() const { return m_nSignInRetries; }
    engine::Label* GetMessageLine() const { return m_messageLine; }
    engine::Label* GetProgressLine() const { return m_progressLine; }
    engine::ui::CheckBox* GetPersonalCheck() const { return m_personalCheck; }
    engine::ui::Button* GetViewPersonalButton() const { return m_viewPersonalButton; }
    engine::ui::Widget* GetRootWidget() const { return m_root; }

private:
    bool InitJson();
    void CreateLabels();
    void StartStarBand();
    void FillStatisticsFields();
    void OpenTitle();
    void StartVersionCheck();

    // The terms step.
    void ShowTermsStep();
    void SetTermsTouchable(bool touchable);
    void OnPersonalChecked();
    void CallbackPersonalInfoAgree();
    void CallbackSprite(engine::Sprite* star);

    // The start when the prompt's touch ends.
    void StartGame();

    // The step text on the message line, in the device language.
    void ShowMessage(const title_text::StepText& text);
    // Starts `request` and polls `check` every 0.1 s; a request that cannot start is a
    // transport failure the poll sees at once.
    void StartAndPoll(void* (*request)(void*), void (TitleScene::*check)(float));
    // In a poll: false while the request runs; once it has finished, stops the poll.
    bool RequestDone(void (TitleScene::*check)(float));
    // Opens the network popup; the end of every failure path. The line it logs says what
    // failed and, for a request, why: the transport's error or the refused result code, each
    // with its meaning.
    void FailNetwork(const char* what, const CBaseProcess* process = nullptr);

    // The waits on the host (g_signInAnswerWait, g_pushIdAnswerWait of net/OutsideWait.h):
    // each closed by its answer or by the screen, whichever comes first; the close is both's.
    void OpenHostWait(OutsideAnswerWait& wait);
    void CloseHostWait();
    // The wait on the texture cache's loader while the images load.
    void CloseLoadWait();

    // Grants (TitleRewards.cpp).
    void AddMoney(long long tenfold);
    void AddItems(const std::string& itemNumber, const std::string& count);
    void OpenRewardPopup();
    void SendRewardTransaction(std::size_t index);

    // Screen state.
    bool m_bTouchLocked = true;
    bool m_bTermsAgreed = false;
    bool m_bAttendanceGiven = false;
    bool m_bPushIdToStore = false;
    bool m_bNoticePresent = false;
    bool m_bRewardsToAcknowledge = false;
    float m_fElapsed = 0.0f;
    int m_nPendingFades = 0;
    int m_nSignInRetries = 0;
    int m_nPendingLoads = 0;
    int m_nTotalLoads = 0;
    bool m_bLoadWaitOpen = false;
    bool m_bRequestRunning = false;  // a request this screen started has not been seen done
    bool m_bEndLoadingDone = false;
    // The server's time read with the profile ("YYYYMMDDhhmmss").
    std::string m_serverStamp;

    engine::ui::Widget* m_root = nullptr;
    engine::ui::Widget* m_imgStar = nullptr;
    engine::ui::Widget* m_imgTitle = nullptr;
    engine::ui::Widget* m_panelTitleStar = nullptr;
    engine::ui::CheckBox* m_personalCheck = nullptr;
    engine::ui::Button* m_viewPersonalButton = nullptr;
    engine::Label* m_messageLine = nullptr;
    engine::Label* m_progressLine = nullptr;
    engine::Sprite* m_spinner = nullptr;
    engine::EventListenerTouchOneByOne* m_touchListener = nullptr;

    // The request objects this screen made (and deletes); the globals point to them while
    // the screen lives.
    CVersionProcess* m_versionProcess = nullptr;
    CItemProcess* m_itemProcess = nullptr;
    CLevelProcess* m_levelProcess = nullptr;
    CNotifyProcess* m_notifiProcess = nullptr;
    CCompensateProcess* m_compensateProcess = nullptr;
    // Made only to send an earlier run's awaited ranking update.
    CRankingProcess* m_rankingProcess = nullptr;

    // Shared with the texture cache's completions, which may arrive after the screen is gone.
    std::shared_ptr<bool> m_alive;
};

}  // namespace game
