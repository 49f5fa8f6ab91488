#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "net/RequestRunner.h"
#include "screens/PendingRank.h"
#include "screens/PendingSave.h"
#include "screens/Popup.h"
#include "state/HostScreens.h"

namespace engine {
class Label;
class Node;
class Scene;
class Sprite;
}  // namespace engine
namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace game {

// The result screen, laid over the game screen when a game ends. On entry it settles the
// game in one pass (records, the final score with the level and mission bonuses, the best
// score, experience and level-ups with their money, the item flags, the ranking decision, the
// host's leaderboard and achievements, the mission, the account fields); then the panel
// slides in, the experience bar fills, and the record is saved to the game server (the
// account change, then, when the week's ranking must hear the game, the ranking update and
// the player's rank). OK closes it ("GameResultPopup" 2, the game screen goes on); boast
// shares the score through the host.
//
// The buttons come on only when both the mission banner and the save chain have finished.
// A failed step of the chain shows the network popup. After a lost connection or a rank
// reply without entries its button retries that step, so the game's result is not lost;
// after a step the server refused (a result code, its decision) the button ends the chain
// and the buttons come on, so the player never stays on a dead spinner.
//
// Layout "android/json/result.json": "panel_result" holding "panel_combo", "panel_coin",
// "panel_bomb_make" (tag 1 this game with the new-record mark tag 0, tag 2 -> tag 0 the
// record), "img_game_score_box", "img_game_level_bonus_box", "panel_score_board" (tag 0 the
// final score, tag 1 -> tag 0 the best score, "img_new", "img_mission_bonus"),
// "img_next_level_txt", "img_exp_txt", "img_progress_bg" (tag 0 the bar, tag 1 the text),
// "img_mission_complete", "img_result_title", the OK (100) and boast (101) buttons.
class GameResult : public engine::Layer, public Popup, public HostButtonScreen {
public:
    static constexpr const char* kName = "GameResult";
    static constexpr const char* kLayoutFile = "android/json/result.json";
    static constexpr int kOkTag = 100;
    static constexpr int kBoastTag = 101;
    static constexpr int kOverlayZ = 1000;
    static constexpr int kOverlayTag = 1000;
    static constexpr int kNetworkPopup = 4;
    static constexpr float kPollSeconds = 0.1f;

    // The steps of the save chain; kRefused: the server refused a step, the chain ended
    // without it (the record keeps the game, later saves carry its absolute values).
    enum class SaveStep { kNone, kChangeUserInfo, kRankUpdate, kRankMy, kDone, kRefused };

    static GameResult* create();
    // A scene node holding one result screen (the game screen adds it at z 1000).
    static engine::Scene* createScene();
    ~GameResult() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Popup: the result is "ready" once its buttons take presses (settled and saved).
    bool IsReady() const override { return m_buttonsOn; }

    bool CheckMission();
    void SetScaleAction(engine::Node* node);
    void CallbackReadyPopup();
    void ResultTitleAction();
    void CallbackMissionComplete();
    void SetProgressAnimation(float dt);
    void SetCircleProgress();
    void CheckChangeUserInfo(float dt);
    void CheckRankUpdate(float dt);
    void CheckRankMy(float dt);
    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);
    void CheckSendFriends(float dt);
    void CallbackEndPopup(int code);
    void SetButton() override;
    void ShowPopup(int kind);

    // Read-outs for tests and the script driver.
    int GetFinalScore() const { return m_finalScore; }  // tenths
    int GetShownExp() const { return m_shownExp; }      // tenths
    int GetShownLevel() const { return m_shownLevel; }  // tenfold
    int GetExpToShow() const { return m_expToShow; }    // tenths
    bool IsRankUpdateNeeded() const { return m_rankUpdateNeeded; }
    bool IsNewBestScore() const { return m_newBestScore; }
    bool IsNewBestCombo() const { return m_newBestCombo; }
    bool IsNewMostBombs() const { return m_newMostBombs; }
    bool IsMissionBannerShowing() const { return m_missionCleared; }
    bool IsMissionClearedThisGame() const { return m_missionClearedThisGame; }
    SaveStep GetSaveStep() const { return m_saveStep; }
    bool IsSaved() const { return m_saveStep == SaveStep::kDone; }
    engine::ui::Widget* GetRootWidget() const { return m_root; }
    engine::ui::Widget* GetPanel() const { return m_panel; }
    engine::ui::Button* GetButton(int tag) const;
    std::string GetLabelText(engine::Node* holder) const;

private:
    void Settle();
    void SettleRecords();
    void SettleScore();
    void SettleBestScore();
    void SettleExperience();
    void SettleRanking();
    void SettleHost();
    void SettleMission();
    void SettleAccount();

    engine::Label* SetTextProperties(engine::Node* holder, const std::string& text, float scale,
                                     int tag = -1);
    void ShowRecord(const char* panelName, int game, int record, bool newRecord);
    void ShowProgress();
    void HookButtons();
    void StartStep(SaveStep step);
    bool StepFinished(void (GameResult::*poll)(float), bool (*accepted)(), const char* stepName);
    void FailStep(SaveStep step, bool refused);
    // Keeps this game's ranking update in the settings store when the game needs one.
    void KeepRankUpdate();
    void FinishSave(SaveStep end = SaveStep::kDone);
    void TurnButtonsOnWhenDone();
    void RemoveSpinner();
    void Notification(const std::string& payload);
    void OnTouchEnded(engine::ui::Button* button);
    void CloseShareWait();

    // Members in the order of the screen's description.
    std::vector<engine::ui::Button*> m_buttons;
    engine::ui::Widget* m_root = nullptr;
    engine::ui::Widget* m_panel = nullptr;
    engine::Sprite* m_spinner = nullptr;
    bool m_rankUpdateNeeded = false;
    bool m_missionCleared = false;
    bool m_newBestScore = false;
    bool m_newMostBombs = false;
    bool m_newBestCombo = false;
    int m_expToShow = 0;
    int m_shownLevel = 0;
    int m_shownExp = 0;
    int m_finalScore = 0;
    float m_panelY = 0.0f;

    // The flow's own state: the banner, the buttons, the save chain and its retry.
    bool m_missionClearedThisGame = false;
    bool m_buttonsHooked = false;
    bool m_buttonsOn = false;
    bool m_closing = false;
    bool m_requestInFlight = false;
    bool m_shareWaitOpen = false;
    SaveStep m_saveStep = SaveStep::kNone;
    SaveStep m_failedStep = SaveStep::kNone;  // to retry when the network popup closes
    bool m_stepRefused = false;               // the chain ends when the network popup closes
    int m_levelBefore = 0;                    // tenfold, for the level-up popup
    // The save of this game with what the server held before it, kept in the settings store
    // while its answer is awaited (screens/PendingSave.h).
    PendingSave m_pendingSave;
    // This game's weekly ranking update, kept in the settings store from before the account
    // change (when the game needs one) until the update's answer (screens/PendingRank.h).
    PendingRank m_pendingRank;
};

}  // namespace game
