#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/ui/Widget.h"
#include "net/RankingProcess.h"
#include "net/RequestRunner.h"
#include "screens/RankingClock.h"
#include "state/HostScreens.h"

namespace engine {
class EventListenerKeyboard;
class Scene;
class Sprite;
}  // namespace engine
namespace engine::ui {
class Button;
class ListView;
}  // namespace engine::ui

namespace game {

// The home screen: the weekly ranking of all players (this week's and last week's top 50,
// the player's own place between the player above and the player below), the countdown to
// the weekly reset, the player's level, experience and game money, and the buttons to the
// next game, the store, the missions, the settings and the help.
//
// Life: loading (the spinner; the four lists are asked for one after another: last week's
// list, last week's own place, this week's list, this week's own place; the buttons have no
// handlers) -> ready (buttons and back key live, the countdown ticking every frame) -> left
// for the ready screen, or popups on top (buttons locked, back key off until the popup's
// code arrives). A refused or failed request shows the network popup over the loading state;
// closing it ends the application.
//
// Layout "android/json/rank.json" (widgets by name, rows and cells by tag):
//   "ListView" / "ListView_last"  this week's / last week's top 50, rows tagged 100 + i
//   child 99999 of the root        the row template, cloned into each list
//   rows 1000-1002 / 2000-2002     own place: the player, the player above, the one below;
//                                  cells 0 rank, 1 score, 2 name; 1001/2001 hold child 3,
//                                  shown when the player is first
//   "img_time", "img_lv", "img_coinbar", "ProgressBar_lv"  label holders
//   "img_rank_bg", "bt_last_rank"  children 0/1 shown alternately by the week switch
//   buttons by tag: 100 start, 101 coin, 102 mission, 103 option, 104 help, 105 (no
//   action), 106 the week switch.
//
// A list's 50 rows are built a few a frame (kRowsPerFrame), in rank order, so no frame
// clones and draws them all; the screen is ready (spinner gone, buttons armed) only once
// the last reply is in and the last row is built.
class RankingScene : public engine::Layer, public HostButtonScreen {
public:
    static constexpr const char* kName = "RankingScene";
    static constexpr const char* kLayoutFile = "android/json/rank.json";

    static constexpr int kStartTag = 100;
    static constexpr int kCoinTag = 101;
    static constexpr int kMissionTag = 102;
    static constexpr int kOptionTag = 103;
    static constexpr int kHelpTag = 104;
    static constexpr int kPlayGamesTag = 105;
    static constexpr int kLastRankTag = 106;

    static constexpr int kRowTemplateTag = 99999;
    static constexpr int kFirstListRowTag = 100;
    static constexpr int kListRows = 50;
    static constexpr int kThisWeekOwnRowTag = 1000;
    static constexpr int kLastWeekOwnRowTag = 2000;
    static constexpr int kRankCellTag = 0;
    static constexpr int kScoreCellTag = 1;
    static constexpr int kNameCellTag = 2;
    static constexpr int kFirstPlaceMarkTag = 3;
    static constexpr int kMoneyLabelTag = 10;
    static constexpr int kOverlayZOrder = 1000;
    static constexpr int kOverlayTag = 1000;

    static constexpr float kPollSeconds = 0.1f;
    // Rows of a top-50 list built in one frame.
    static constexpr int kRowsPerFrame = 10;

    // A scene node holding one ranking screen, for the scene loader.
    static engine::Scene* createScene();
    static RankingScene* create();

    RankingScene() = default;
    ~RankingScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The four polling steps, each scheduled every 0.1 s until its request has finished.
    void CheckRankAllLast(float dt);
    void CheckRankMyLast(float dt);
    void CheckRankAll(float dt);
    void CheckRankMy(float dt);
    // Builds the next rows of the lists that arrived, kRowsPerFrame a frame.
    void FillListRows(float dt);

    // Writes the countdown text; the per-frame ticker of the countdown.
    void GetRemainTime();
    void ShowRemainTime(float dt);

    // Shows last week's widgets (true) or this week's (false).
    void ChangeRank(bool showLast);

    // Scales the label, puts it at the point of the parent given by positionAnchor (a
    // fraction of the parent's size), sets its anchor, alignments and colour, and adds it.
    static void SetTextProperties(engine::Label* label, engine::Node* parent, float scale,
                                  const engine::Color3B& colour, const engine::Vec2& positionAnchor,
                                  const engine::Vec2& labelAnchor, engine::TextHAlignment hAlign,
                                  engine::TextVAlignment vAlign);

    void SetCircleProgress();
    void SetKeyboard();
    void Notification(const std::string& payload);
    // Sets g_nPopupIndex and opens the message popup of that kind; false when it cannot.
    bool ShowPopup(int kind);
    // Adds an overlay (the mission or settings popup) at z-order 1000, tag 1000; false for
    // none.
    bool AddOverlay(engine::Node* overlay);

    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);

    // HostButtonScreen: the host's button restoring is for other screens.
    void SetButton() override {}

    // For drivers and tests.
    bool IsReady() const { return m_ready; }
    bool IsShowingLastWeek() const { return m_showLastWeek; }
    engine::ui::Widget* GetRootWidget() const { return m_root; }
    engine::ui::ListView* GetList(bool lastWeek) const;
    engine::ui::Widget* GetOwnRow(bool lastWeek, int index) const;
    engine::ui::Button* GetButton(int tag) const;
    engine::Label* GetRemainLabel() const { return m_remainLabel; }
    const RankingClock& GetRankingClock() const { return m_clock; }
    bool HasSpinner() const { return m_spinner != nullptr; }

    // Leaving for the ready screen: the device time into g_RankingTimeGap and the running
    // ranking clock into g_rankTime, both at this moment.
    void StampLeavingTime();

private:
    bool InitJson();
    void AddLevelLabel();
    void AddMoneyLabel();
    void AddExperienceBar();
    void ObserveNotifications();
    void StopObservingNotifications();
    void RunHintAnimations();
    void StartStep(RequestFunction request, void (RankingScene::*poll)(float));
    bool StepFinished(void (RankingScene::*poll)(float), const char* stepName);
    void FillList(bool lastWeek, const std::vector<CRanking>& entries);
    void FillOwnPlace(bool lastWeek, const std::vector<CRanking>& entries);
    void StartCountdown();
    void FinishLoading();
    void ArmButtons();
    void RemoveSpinner();
    void RemoveKeyboard();
    void OnTouchEnded(engine::ui::Button* button);
    void LeaveForReadyScreen(engine::ui::Button* button);
    void OpenOverlay(engine::ui::Button* button, int tag);
    void UnlockAfterOverlay();
    void ShowMoney();
    void QuitApplication();
    void OnBackKey();

    engine::ui::Widget* m_root = nullptr;
    engine::ui::Widget* m_rowTemplate = nullptr;
    RankingClock m_clock;
    engine::Label* m_remainLabel = nullptr;
    engine::Sprite* m_spinner = nullptr;
    // Device seconds when a purchase started (0: none), to move the clock on afterwards.
    std::int64_t m_purchaseStartSeconds = 0;
    bool m_showLastWeek = false;
    bool m_ready = false;
    // A request of this screen was started and has not been polled to its end.
    bool m_requestInFlight = false;
    // The lists whose rows are still to be built, in arrival order.
    struct PendingList {
        bool lastWeek = false;
        std::vector<CRanking> entries;
        int nextRow = 0;
    };
    std::deque<PendingList> m_pendingLists;
    // The last reply (this week's own place) is in: loading ends with the last row.
    bool m_lastReplyIn = false;
    std::vector<engine::ui::Button*> m_buttons;
    engine::EventListenerKeyboard* m_keyboardListener = nullptr;
};

}  // namespace game
