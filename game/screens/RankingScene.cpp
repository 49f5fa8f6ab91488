/*
 * Runs the weekly ranking screen. Four requests, one after another, bring last week's list, the
 * player's place in it, this week's list and the player's place there. Each step is polled until
 * its request ends; the poll then takes the reply from the shared g_rankingProcess and starts the
 * next step, so a reply has to be used before that. List rows are built over several frames from a
 * queue, and the buttons and the back key are armed only when both the chain and the queue are
 * done. Overlays opened afterwards report back by notifications, which unlock the screen, move its
 * clock or quit the game.
 */
#include "screens/RankingScene.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/AppClock.h"
#include "app/GameApplication.h"
#include "app/LoadingScene.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Language.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"
#include "net/AccountProcess.h"
#include "net/ExchangeMeaning.h"
#include "net/RankingProcess.h"
#include "net/RequestRunner.h"
#include "screens/ItemStore.h"
#include "screens/PopupClass.h"
#include "screens/PopupExit.h"
#include "screens/PopupMission.h"
#include "screens/PopupNotifications.h"
#include "screens/PopupSettings.h"
#include "screens/RankingRows.h"
#include "screens/ReadyGame.h"
#include "state/Globals.h"
#include "util/MyFormat.h"

namespace game {

namespace {

constexpr const char* kResultOk = "0000";
constexpr const char* kRemainFont = "android/fonts/rank_font.fnt";
constexpr const char* kStatusFont = "android/fonts/out_statis_font.fnt";
constexpr float kLetterSpacing = 3.0f;
constexpr int kNetworkPopupKind = 4;
constexpr int kHelpPopupKind = 12;
constexpr int kLastMissionIndexWithHint = 17;
const engine::Vec2 kCentre(0.5f, 0.5f);

// The buttons the screen arms once the last list is in, by their layout names.
constexpr const char* kButtonNames[] = {"bt_start",    "bt_coin",   "bt_mission",  "bt_help",
                                        "bt_playgame", "bt_option", "bt_last_rank"};

// The notifications of the overlays this screen hosts.
constexpr const char* kObservedNames[] = {
    popup_notification::kItemStore, popup_notification::kPopupSettings,
    popup_notification::kPopupExit, popup_notification::kPopupClass,
    popup_notification::kPopupMission};

engine::NotificationCenter* Notifications() {
    // The game's own pointer goes first and the engine's instance stands in while it is null.
    // Observers are added and removed through this one function, so both reach the same centre as
    // long as the pointer does not change in between.
    return g_pNoti ? g_pNoti : engine::NotificationCenter::getInstance();
}

bool IsKorean() {
    return g_CurrentLanguage == static_cast<int>(engine::LanguageType::KOREAN);
}

// A decimal text as a number: its leading digits (after an optional sign), saturating at
// the int range; 0 for an empty text or one with no digits.
long long NumberOf(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

int SaturatedInt(long long value) {
    // Clamps instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

engine::ui::Widget* Seek(engine::ui::Widget* root, const char* name) {
    // A null root gives null, and SetVisible, ChildOf and SetTextProperties accept null in turn,
    // so a missing decoration in the layout is simply left out.
    return root ? engine::ui::Helper::seekWidgetByName(root, name) : nullptr;
}

engine::ui::Widget* SeekTag(engine::ui::Widget* root, int tag) {
    return root ? engine::ui::Helper::seekWidgetByTag(root, tag) : nullptr;
}

void SetVisible(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

engine::Node* ChildOf(engine::Node* parent, int tag) {
    return parent ? parent->getChildByTag(tag) : nullptr;
}

engine::Label* StatusLabel(const std::string& text) {
    engine::Label* label = engine::Label::createWithBMFont(kStatusFont, text);
    if (label) {
        label->setAdditionalKerning(kLetterSpacing);
    }
    return label;
}

}  // namespace

engine::Scene* RankingScene::createScene() {
    RankingScene* screen = create();
    if (!screen) {
        return nullptr;
    }
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(screen);
    return holder;
}

RankingScene* RankingScene::create() {
    return engine::createAutoreleased<RankingScene>();
}

RankingScene::~RankingScene() {
    StopObservingNotifications();
    m_buttons.clear();
    // The flag alone is not enough, since only a poll clears it: a request that ended after the
    // last poll still has it set, and IsRequestFinished tells the two cases apart.
    const bool inFlight = m_requestInFlight && !IsRequestFinished();
    if (inFlight) {
        base::log("RankingScene::~RankingScene a ranking request is still running");
    }
    // Handed over instead of deleted here, because a request that is still running may yet write
    // its reply into the object.
    ReleaseWhenRequestEnds(g_rankingProcess, inFlight);
    g_rankingProcess = nullptr;
    // Cleared only while it still points here, so that a newer screen which has already entered
    // itself in init() keeps its entry.
    if (g_pRankingScene == this) {
        g_pRankingScene = nullptr;
    }
}

bool RankingScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName(kName);
    // The layout comes before everything else, because the labels, the animations and ChangeRank
    // below all look their widgets up under m_root.
    if (!InitJson()) {
        return false;
    }
    g_pRankingScene = this;
    delete g_rankingProcess;
    g_rankingProcess = new CRankingProcess();
    m_showLastWeek = false;

    // Created empty: the text appears only when the third reply brings the server's stamp and
    // StartCountdown runs.
    m_remainLabel = engine::Label::createWithBMFont(kRemainFont, "");
    if (m_remainLabel) {
        m_remainLabel->setAdditionalKerning(kLetterSpacing);
        SetTextProperties(m_remainLabel, Seek(m_root, "img_time"), 0.4f, engine::Color3B::WHITE,
                          kCentre, kCentre, engine::TextHAlignment::LEFT,
                          engine::TextVAlignment::CENTER);
    }
    AddLevelLabel();
    AddMoneyLabel();
    AddExperienceBar();
    RunHintAnimations();
    // This week's view is shown from the start although last week's list is requested first, so
    // the first rows are built out of sight. The call has to follow the creation of m_remainLabel,
    // whose visibility it sets.
    ChangeRank(false);
    SetCircleProgress();
    StartStep(GetRankAllLast, &RankingScene::CheckRankAllLast);
    return true;
}

bool RankingScene::InitJson() {
    m_root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!m_root) {
        base::log("RankingScene::InitJson no layout %s", kLayoutFile);
        return false;
    }
    addChild(m_root);
    m_rowTemplate = dynamic_cast<engine::ui::Widget*>(m_root->getChildByTag(kRowTemplateTag));
    // Checked once here because FillListRows clones the template and adds to the lists without
    // testing either for null. A layout that lacks one of them makes init() fail.
    if (!m_rowTemplate || !GetList(false) || !GetList(true)) {
        base::log("RankingScene::InitJson %s lacks the row template or a list", kLayoutFile);
        return false;
    }
    // The template stays in the tree as a hidden pattern; FillListRows has to make each clone
    // visible again.
    m_rowTemplate->setVisible(false);
    return true;
}

void RankingScene::onEnter() {
    engine::Layer::onEnter();
    // Paired with the removal in onExit, so overlay reports reach the screen only between the two
    // calls.
    ObserveNotifications();
}

void RankingScene::onExit() {
    StopObservingNotifications();
    RemoveKeyboard();
    engine::Layer::onExit();
}

// --- the labels of the player's record -------------------------------------------------

void RankingScene::SetTextProperties(engine::Label* label, engine::Node* parent, float scale,
                                     const engine::Color3B& colour,
                                     const engine::Vec2& positionAnchor,
                                     const engine::Vec2& labelAnchor, engine::TextHAlignment hAlign,
                                     engine::TextVAlignment vAlign) {
    if (!label || !parent) {
        return;
    }
    label->setScale(scale);
    // positionAnchor picks the point in the parent and labelAnchor the point of the label that is
    // put there; (0.5, 0.5) for both lays middle on middle.
    label->setPosition(GetParentPos(parent, positionAnchor));
    label->setAnchorPoint(labelAnchor);
    label->setAlignment(hAlign, vAlign);
    label->setColor(colour);
    parent->addChild(label);
}

void RankingScene::AddLevelLabel() {
    // The account's numbers are stored tenfold: 120 is shown as level 12.
    const int level = g_pUserData->GetLevel() / 10;
    engine::Label* label = StatusLabel(CMyFormat::ToString(level));
    SetTextProperties(label, Seek(m_root, "img_lv"), 0.4f, engine::Color3B::WHITE, kCentre, kCentre,
                      engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
}

void RankingScene::AddMoneyLabel() {
    engine::Label* label = StatusLabel("");
    if (!label) {
        return;
    }
    // The tag lets ShowMoney find the label again later, when the store reports a changed account.
    // The label starts empty and gets its first amount from the call below.
    label->setTag(kMoneyLabelTag);
    SetTextProperties(label, Seek(m_root, "img_coinbar"), 0.5f, engine::Color3B::WHITE, kCentre,
                      kCentre, engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    ShowMoney();
}

void RankingScene::ShowMoney() {
    auto* label =
        dynamic_cast<engine::Label*>(ChildOf(Seek(m_root, "img_coinbar"), kMoneyLabelTag));
    if (!label) {
        return;
    }
    // Stored tenfold: each part is truncated to shown units before the two are added.
    const long long shown =
        static_cast<long long>(g_pUserData->GetMoney() / 10) + g_pUserData->GetBuyMoney() / 10;
    // With 125 of money and 37 bought the label shows 12 + 3 = 15, not 162 / 10 = 16. The sum is
    // made in long long so that it cannot overflow before it is brought back into the int range.
    label->setString(AddComma(SaturatedInt(shown)));
}

void RankingScene::AddExperienceBar() {
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(Seek(m_root, "ProgressBar_lv"));
    if (!bar) {
        return;
    }
    const int level = g_pUserData->GetLevel() / 10;
    const int experience = g_pUserData->GetExp() / 10;
    // The level goes in already divided by ten, while the requirement comes back tenfold like the
    // other values.
    const int needed = g_pUserData->GetLevelExp(level) / 10;
    // Without a level table (or with a zero requirement) there is nothing to divide by:
    // the bar stays empty instead of dividing by zero.
    const int percent =
        needed > 0 ? SaturatedInt(static_cast<long long>(experience) * 100 / needed) : 0;
    // The division drops the fraction: 45 of 200 gives 4500 / 200 = 22. The product is made in
    // long long, since a large experience times 100 would not fit an int.
    bar->setPercent(static_cast<float>(percent));
    // "MAX" needs the highest level and exactly the required experience; below the highest level a
    // full bar still reads "100%". The test of needed keeps 0 == 0 from counting as full when
    // there is no requirement.
    const bool full =
        needed > 0 && level == g_pUserData->GetMaxLevel() / 10 && experience == needed;
    // Large enough for any percent: a sign, ten digits, the percent sign and the closing zero make
    // 13 characters.
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    engine::Label* label = StatusLabel(full ? "MAX" : text);
    if (!label) {
        return;
    }
    // The same settings SetTextProperties makes, done here because the label joins the bar with a
    // z-order of 2, which that method cannot pass on.
    label->setScale(0.4f);
    label->setPosition(GetParentPos(bar, kCentre));
    label->setAnchorPoint(kCentre);
    label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    bar->addChild(label, 2);
}

// --- notifications, animations, spinner -----------------------------------------------

void RankingScene::ObserveNotifications() {
    for (const char* name : kObservedNames) {
        // All the names share one handler, because the code in the payload, not the name, tells
        // what happened. The handler holds a plain this, so the observers have to be removed
        // before the screen is gone.
        Notifications()->addObserver(this, name,
                                     [this](const std::string& payload) { Notification(payload); });
    }
}

void RankingScene::StopObservingNotifications() {
    engine::NotificationCenter* centre = Notifications();
    if (!centre) {
        return;
    }
    for (const char* name : kObservedNames) {
        centre->removeObserver(this, name);
    }
}

void RankingScene::RunHintAnimations() {
    if (engine::Node* start = Seek(m_root, "bt_start")) {
        start->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(1.0f, 0.9f, 0.95f), engine::ScaleTo::create(1.0f, 1.0f))));
    }
    if (engine::Node* switchButton = Seek(m_root, "bt_last_rank")) {
        switchButton->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(1.0f, 0.9f), engine::ScaleTo::create(1.0f, 1.0f))));
    }
    if (engine::Node* option = Seek(m_root, "bt_option")) {
        option->runAction(engine::RepeatForever::create(engine::RotateBy::create(30.0f, 360.0f)));
    }
    if (engine::Node* arrow = Seek(m_root, "img_down_arrow")) {
        const float x = arrow->getPositionX();
        // One round takes 1.3 seconds: half a second to 1095, half a second on to 1070 while
        // fading out, then an unseen jump to 1120 and a pause of 0.3. The FadeTo of no length at
        // the start makes the arrow opaque again after the previous round's fade; without it the
        // arrow would show only once.
        arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeTo::create(0.0f, 255),
            engine::MoveTo::create(0.5f, engine::Vec2(x, 1095.0f)),
            engine::Spawn::create(engine::MoveTo::create(0.5f, engine::Vec2(x, 1070.0f)),
                                  engine::FadeOut::create(0.5f)),
            engine::Place::create(engine::Vec2(x, 1120.0f)), engine::DelayTime::create(0.3f))));
    }
    engine::Node* missionNew = Seek(m_root, "img_mission_new");
    // Stored tenfold as well: an index of 170 to 179 counts as 17 and still shows the hint, 180
    // hides it.
    const bool missionsLeft = g_pUserData->GetMissionIndex() / 10 <= kLastMissionIndexWithHint;
    SetVisible(missionNew, missionsLeft);
    if (missionNew && missionsLeft) {
        missionNew->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeOut::create(0.6f), engine::FadeIn::create(1.4f))));
    }
}

void RankingScene::SetCircleProgress() {
    // At most one spinner: a repeated call keeps the one that is turning, and RemoveSpinner clears
    // the pointer so that a new one can be made.
    if (m_spinner) {
        return;
    }
    m_spinner = AddWaitingSpinner(this, g_halfScreen, kOverlayZOrder);
}

void RankingScene::RemoveSpinner() {
    if (m_spinner) {
        m_spinner->stopAllActions();
        m_spinner->removeFromParent();
        m_spinner = nullptr;
    }
}

// --- the chain of requests ------------------------------------------------------------

void RankingScene::StartStep(RequestFunction request, void (RankingScene::*poll)(float)) {
    // Set before the request starts, so that the destructor takes it for running until a poll has
    // seen its end.
    m_requestInFlight = true;
    // A thread that cannot start counts as a finished failure: the poll shows the popup.
    StartRequest(request);
    schedule(poll, kPollSeconds);
}

// Whether the step's request has finished; once it has, the poll is stopped and the result
// is read: a transport failure, or a reply the server refused, stops the chain with the
// network popup. Only a "0000" reply fills the screen.
bool RankingScene::StepFinished(void (RankingScene::*poll)(float), const char* stepName) {
    if (!IsRequestFinished()) {
        return false;
    }
    // Stopped before the result is read, so that a failure adds its popup once and not at every
    // poll. False means "not yet" as well as "failed"; the callers simply return in both cases.
    // After a failure no later step starts, so the buttons are never armed and the popup is all
    // that is left to answer.
    unschedule(poll);
    m_requestInFlight = false;
    if (g_bCheckError) {
        base::log("RankingScene::%s failed: network popup (%s)", stepName,
                  g_rankingProcess ? ExchangeFailureMeaning(*g_rankingProcess, true).c_str()
                                   : "no request object");
        ShowPopup(kNetworkPopupKind);
        return false;
    }
    if (g_rankingProcess->GetResultCode() != kResultOk) {
        base::log("RankingScene::%s refused: network popup (%s)", stepName,
                  ExchangeFailureMeaning(*g_rankingProcess, false).c_str());
        ShowPopup(kNetworkPopupKind);
        return false;
    }
    return true;
}

void RankingScene::CheckRankAllLast(float) {
    if (!StepFinished(&RankingScene::CheckRankAllLast, "CheckRankAllLast")) {
        return;
    }
    // Only queues the rows and then asks for the next reply at once, so that building the list and
    // waiting for the server overlap.
    FillList(true, g_rankingProcess->GetRankingList());
    StartStep(GetRankMyLast, &RankingScene::CheckRankMyLast);
}

void RankingScene::CheckRankMyLast(float) {
    if (!StepFinished(&RankingScene::CheckRankMyLast, "CheckRankMyLast")) {
        return;
    }
    // The player's place is just three rows that the layout already holds, so they are filled
    // directly and do not pass through the queue.
    FillOwnPlace(true, g_rankingProcess->GetMyRankingList());
    StartStep(GetRankAll, &RankingScene::CheckRankAll);
}

void RankingScene::CheckRankAll(float) {
    if (!StepFinished(&RankingScene::CheckRankAll, "CheckRankAll")) {
        return;
    }
    // The countdown is read from the stamp; a reply whose stamp is not a time of the server
    // cannot be read, and counts as a failed reply.
    if (!RankingClock::IsStamp(g_rankingProcess->GetStamp())) {
        base::log("RankingScene::CheckRankAll the stamp \"%s\" is not YYYYMMDDhhmmss",
                  g_rankingProcess->GetStamp().c_str());
        ShowPopup(kNetworkPopupKind);
        return;
    }
    // Reached only with a readable stamp, so a refused reply leaves this week's list empty and the
    // countdown unstarted. StartCountdown reads the stamp of this same reply and therefore has to
    // run before the next step.
    FillList(false, g_rankingProcess->GetRankingList());
    StartCountdown();
    StartStep(GetRankMy, &RankingScene::CheckRankMy);
}

void RankingScene::CheckRankMy(float) {
    if (!StepFinished(&RankingScene::CheckRankMy, "CheckRankMy")) {
        return;
    }
    FillOwnPlace(false, g_rankingProcess->GetMyRankingList());
    // The last reply and the last row can come in either order. If rows are still waiting,
    // FillListRows finds this flag set when the queue runs empty and finishes the loading itself.
    m_lastReplyIn = true;
    if (m_pendingLists.empty()) {
        FinishLoading();
    }
}

void RankingScene::FinishLoading() {
    RemoveSpinner();
    ArmButtons();
    SetKeyboard();
    // Tells FillListRows that the loading is finished, so that it does not arm the buttons a
    // second time.
    m_ready = true;
}

// --- filling the lists ----------------------------------------------------------------

void RankingScene::FillList(bool lastWeek, const std::vector<CRanking>& entries) {
    // Asked before the push, since the queue is never empty after it. One schedule serves however
    // many lists wait: a second list lines up behind the first instead of scheduling the method
    // again.
    const bool filling = !m_pendingLists.empty();
    m_pendingLists.push_back(PendingList{lastWeek, entries, 0});
    // From the next frame on: the frame of the reply starts the next request.
    if (!filling) {
        schedule(&RankingScene::FillListRows);
    }
}

void RankingScene::FillListRows(float) {
    // The limit counts rows per frame, not per list, so one frame may end one list and begin the
    // next. The front is fetched anew on each pass because pop_front below ends the reference to
    // it.
    for (int built = 0; built < kRowsPerFrame && !m_pendingLists.empty(); ++built) {
        PendingList& pending = m_pendingLists.front();
        engine::ui::ListView* list = GetList(pending.lastWeek);
        const int i = pending.nextRow++;
        engine::ui::Widget* row = m_rowTemplate->clone();
        row->setVisible(true);
        row->setTag(kFirstListRowTag + i);
        list->pushBackCustomItem(row);
        // Each list gets kListRows rows whatever the reply holds: places past its end show "N/A",
        // and entries beyond that number are not shown.
        if (static_cast<std::size_t>(i) < pending.entries.size()) {
            FillRankingRow(row, pending.entries[static_cast<std::size_t>(i)], kPlainRowStyle);
        } else {
            FillNotAvailableRow(row);
        }
        // nextRow was moved on when i was taken, so here it is the number of rows built. The pop
        // comes last because pending refers to the element it removes.
        if (pending.nextRow == kListRows) {
            list->jumpToTop();
            m_pendingLists.pop_front();
        }
    }
    if (!m_pendingLists.empty()) {
        return;
    }
    // The queue can also run empty between the two lists, while the chain still waits for a reply.
    // m_lastReplyIn is false then, the loading stays open, and the next FillList schedules this
    // method again.
    unschedule(&RankingScene::FillListRows);
    if (m_lastReplyIn && !m_ready) {
        FinishLoading();
    }
}

void RankingScene::FillOwnPlace(bool lastWeek, const std::vector<CRanking>& entries) {
    // The rows follow the order of the entries: 0 is the player, 1 the place above and 2 the place
    // below.
    engine::ui::Widget* own = GetOwnRow(lastWeek, 0);
    engine::ui::Widget* above = GetOwnRow(lastWeek, 1);
    engine::ui::Widget* below = GetOwnRow(lastWeek, 2);
    // Without any entry the three rows show "N/A" and the globals set further down keep their
    // values.
    if (entries.empty()) {
        FillNotAvailableRow(own);
        FillNotAvailableRow(above);
        FillNotAvailableRow(below);
        return;
    }
    const CRanking& player = entries[0];
    // An empty rank is stored as 0. The method runs for last week first and for this week later,
    // so when both replies carry the player, this week's rank is the one that stays.
    g_pUserData->SetBeforeMyRank(SaturatedInt(NumberOf(player.GetRank())));
    // The week's best as the result screen compares with it (tenfold), or 0.
    const long long serverScore = NumberOf(player.GetScore());
    g_nRankScore = g_nRankScore / 10 < serverScore ? SaturatedInt(serverScore * 10) : 0;

    // The player's rank alone picks the style, and the neighbours' rows follow it.
    const RankRowStyle& style = player.GetRank().empty() ? kPlainRowStyle : kLargeRowStyle;
    FillRankingRow(own, player, style);

    // The first-place mark needs two things: rank "1" and nobody above. An entry above that
    // carries no rank counts as nobody, whereas a player of rank 1 with a ranked entry above gets
    // an ordinary row there.
    const bool nobodyAbove = entries.size() < 2 || entries[1].GetRank().empty();
    const bool first = player.GetRank() == "1" && nobodyAbove;
    SetVisible(ChildOf(above, kFirstPlaceMarkTag), first);
    if (first) {
        // The row above has nobody to show, so its cells are hidden and leave the place to the
        // mark.
        for (int tag : {kRankCellTag, kScoreCellTag, kNameCellTag}) {
            SetVisible(ChildOf(above, tag), false);
        }
    } else if (entries.size() >= 2) {
        const CRanking& next = entries[1];
        FillRankingRow(above, next, style);
        if (next.GetRank().empty()) {
            g_MyBeforeRank = RANKINFO{};
        } else {
            // Kept as texts ready for display: a score of "12345" is stored as "12,345", and the
            // name is cut as it is in the list.
            g_MyBeforeRank.rank = AddComma(SaturatedInt(NumberOf(next.GetRank())));
            g_MyBeforeRank.name = RankingDisplayName(next.GetUserName());
            g_MyBeforeRank.score = AddComma(SaturatedInt(NumberOf(next.GetScore())));
        }
    } else {
        FillNotAvailableRow(above);
    }
    if (entries.size() >= 3) {
        FillRankingRow(below, entries[2], style);
    } else {
        FillNotAvailableRow(below);
    }
}

// --- the countdown --------------------------------------------------------------------

void RankingScene::StartCountdown() {
    // The result needs no test, because CheckRankAll lets only a valid stamp get this far.
    m_clock.Start(g_rankingProcess->GetStamp());
    g_rankTime = m_clock.GetClock();
    GetRemainTime();
    // Scheduled without an interval: the clock gathers the frame times itself and keeps the part
    // of a second left over.
    schedule(&RankingScene::ShowRemainTime);
}

void RankingScene::GetRemainTime() {
    if (m_remainLabel && m_clock.IsStarted()) {
        m_remainLabel->setString(m_clock.RemainText(IsKorean()));
    }
}

void RankingScene::ShowRemainTime(float dt) {
    // The text changes only with a whole second, so a frame that completes none leaves the label
    // alone.
    if (m_clock.Tick(dt) > 0) {
        GetRemainTime();
    }
}

// --- widgets --------------------------------------------------------------------------

engine::ui::ListView* RankingScene::GetList(bool lastWeek) const {
    return dynamic_cast<engine::ui::ListView*>(
        Seek(m_root, lastWeek ? "ListView_last" : "ListView"));
}

engine::ui::Widget* RankingScene::GetOwnRow(bool lastWeek, int index) const {
    // The three rows of a week carry consecutive tags, counted from that week's first one.
    return SeekTag(m_root, (lastWeek ? kLastWeekOwnRowTag : kThisWeekOwnRowTag) + index);
}

engine::ui::Button* RankingScene::GetButton(int tag) const {
    // Searches the known names and compares tags, so another widget of the layout that happens to
    // carry the same tag is not taken for the button.
    for (const char* name : kButtonNames) {
        auto* button = dynamic_cast<engine::ui::Button*>(Seek(m_root, name));
        if (button && button->getTag() == tag) {
            return button;
        }
    }
    return nullptr;
}

void RankingScene::ChangeRank(bool showLast) {
    if (engine::ui::ListView* last = GetList(true)) {
        last->setVisible(showLast);
        // The hidden list gives up its touches too, so that it does not take drags meant for the
        // list that is shown.
        last->setTouchEnabled(showLast);
    }
    if (engine::ui::ListView* current = GetList(false)) {
        current->setVisible(!showLast);
        current->setTouchEnabled(!showLast);
    }
    for (int index = 0; index < 3; ++index) {
        SetVisible(GetOwnRow(true, index), showLast);
        SetVisible(GetOwnRow(false, index), !showLast);
    }
    engine::ui::Widget* switchButton = Seek(m_root, "bt_last_rank");
    // The button and the title each hold two children, of which one shows at a time, and their
    // tags run opposite ways: last week is child 0 of the button but child 1 of the title.
    SetVisible(ChildOf(switchButton, 0), showLast);
    SetVisible(ChildOf(switchButton, 1), !showLast);
    engine::ui::Widget* title = Seek(m_root, "img_rank_bg");
    SetVisible(ChildOf(title, 1), showLast);
    SetVisible(ChildOf(title, 0), !showLast);
    SetVisible(m_remainLabel, !showLast);
    // The countdown's frame goes with it: last week has no countdown.
    SetVisible(Seek(m_root, "img_time"), !showLast);
}

// --- buttons and keys -----------------------------------------------------------------

void RankingScene::ArmButtons() {
    // Emptied first so that a repeated call does not enter a button twice. A button the layout
    // lacks is logged and skipped, and the rest still work.
    m_buttons.clear();
    for (const char* name : kButtonNames) {
        auto* button = dynamic_cast<engine::ui::Button*>(Seek(m_root, name));
        if (!button) {
            base::log("RankingScene::ArmButtons no button %s", name);
            continue;
        }
        HookTouches(button, this);
        button->setTouchEnabled(true);
        m_buttons.push_back(button);
    }
}

void RankingScene::touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<engine::ui::Button*>(widget);
    if (!button) {
        return;
    }
    // A press can replace the scene this screen belongs to; the extra reference keeps the object
    // alive until the handler has returned.
    engine::RefPtr<RankingScene> keepAlive(this);
    if (TouchEndsPress(m_buttons, button, type)) {
        OnTouchEnded(button);
    }
}

void RankingScene::OnTouchEnded(engine::ui::Button* button) {
    switch (button->getTag()) {
        case kLastRankTag:
            ClickSound();
            // Switched off for the length of the change; the last call of this case turns it on
            // again together with the others.
            button->setTouchEnabled(false);
            m_showLastWeek = !m_showLastWeek;
            ChangeRank(m_showLastWeek);
            BlockMultiTouchButton(m_buttons, nullptr, kTouchOnForAll);
            break;
        case kStartTag:
            LeaveForReadyScreen(button);
            break;
        case kHelpTag:
        case kCoinTag:
        case kMissionTag:
        case kOptionTag:
            OpenOverlay(button, button->getTag());
            break;
        case kPlayGamesTag:
            // No action of its own: the press only gives the other buttons back.
            BlockMultiTouchButton(m_buttons, nullptr, kTouchOnForAll);
            break;
        default:
            // The screens these buttons lead to are not part of the game yet: the press
            // answers with its click and leaves the screen as it was.
            ClickSound();
            BlockMultiTouchButton(m_buttons, nullptr, kTouchOnForAll);
            break;
    }
}

void RankingScene::StampLeavingTime() {
    // The app's time and the server's time are noted at the same moment, so whoever reads both can
    // add the seconds passed since then.
    g_RankingTimeGap = CurrentTimeSeconds();
    // The running clock, not the one the list arrived with: a midnight or a new week that
    // passed while the screen showed is seen by the screens after the game.
    if (m_clock.IsStarted()) {
        g_rankTime = m_clock.GetClock();
    }
}

void RankingScene::LeaveForReadyScreen(engine::ui::Button* button) {
    ClickSound();
    button->setTouchEnabled(false);
    // Stopped before the stamp is taken, so that nothing moves the clock after its time has been
    // stored.
    unschedule(&RankingScene::ShowRemainTime);
    StampLeavingTime();
    engine::Director::getInstance()->replaceScene(LoadingScene<ReadyGame>::scene());
}

void RankingScene::OpenOverlay(engine::ui::Button* button, int tag) {
    ClickSound();
    // While an overlay shows, the back key must not reach this screen, or it would put the exit
    // popup on top. The key and the buttons come back through UnlockAfterOverlay once the overlay
    // reports that it has closed.
    RemoveKeyboard();
    BlockMultiTouchButton(m_buttons, button, kTouchOffForAll);
    bool opened = false;
    if (tag == kHelpTag) {
        opened = ShowPopup(kHelpPopupKind);
    } else if (tag == kCoinTag) {
        opened = AddOverlay(ItemStore::createScene());
    } else if (tag == kMissionTag) {
        opened = AddOverlay(PopupMission::createScene());
    } else if (tag == kOptionTag) {
        opened = AddOverlay(PopupSettings::createScene());
    }
    // Without the popup nothing would ever give the buttons and the key back.
    if (!opened) {
        UnlockAfterOverlay();
    }
}

void RankingScene::UnlockAfterOverlay() {
    BlockMultiTouchButton(m_buttons, nullptr, kTouchOnForAll);
    SetKeyboard();
}

void RankingScene::SetKeyboard() {
    // A second listener would answer the same key twice, so a call while one is in place does
    // nothing.
    if (m_keyboardListener) {
        return;
    }
    m_keyboardListener = engine::EventListenerKeyboard::create();
    m_keyboardListener->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::KEY_BACK) {
            OnBackKey();
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_keyboardListener, this);
}

void RankingScene::RemoveKeyboard() {
    if (m_keyboardListener) {
        getEventDispatcher()->removeEventListener(m_keyboardListener);
        m_keyboardListener = nullptr;
    }
}

void RankingScene::OnBackKey() {
    engine::RefPtr<RankingScene> keepAlive(this);
    // Removed before the popup is made, so that a second press cannot open another one; kExitStay
    // puts it back.
    RemoveKeyboard();
    engine::Scene* popup = PopupExit::createScene();
    if (!popup) {
        // Without its popup the question cannot be asked: the back key stays as it was.
        SetKeyboard();
        return;
    }
    addChild(popup, kOverlayZOrder, kOverlayTag);
}

bool RankingScene::AddOverlay(engine::Node* overlay) {
    if (!overlay) {
        return false;
    }
    addChild(overlay, kOverlayZOrder, kOverlayTag);
    return true;
}

bool RankingScene::ShowPopup(int kind) {
    // The kind is passed through this global, so it has to be set before the popup is created.
    g_nPopupIndex = kind;
    if (PopupClass* popup = PopupClass::create()) {
        addChild(popup, kOverlayZOrder, kOverlayTag);
        return true;
    }
    base::log("RankingScene::ShowPopup no message popup of kind %d", kind);
    return false;
}

// --- what the overlays report ---------------------------------------------------------

void RankingScene::Notification(const std::string& payload) {
    // Quitting or closing an overlay can drop the last reference to this screen while it is still
    // handling the report.
    engine::RefPtr<RankingScene> keepAlive(this);
    const int code = std::atoi(payload.c_str());
    switch (code) {
        case popup_notification::kSettingsClosed:
        case popup_notification::kStoreClosed:
        case popup_notification::kMissionClosed:
        case popup_notification::kHelpClosed:
            UnlockAfterOverlay();
            break;
        case popup_notification::kExitQuit:
        case popup_notification::kNetworkClosed:
            // Once a request has failed the chain does not go on, so closing the network popup
            // ends the game just as a confirmed exit does.
            QuitApplication();
            break;
        case popup_notification::kExitStay:
            // Only the key is given back: OnBackKey took nothing else away, so the buttons are
            // still on.
            SetKeyboard();
            break;
        case popup_notification::kStorePurchaseStarted:
            // pause() also holds ShowRemainTime, so the countdown stands still during the
            // purchase; the start is noted here to make up for that time when the answer comes.
            m_purchaseStartSeconds = CurrentTimeSeconds();
            pause();
            break;
        case popup_notification::kStorePurchaseAnswered:
            // Only an answer to a purchase this screen saw start moves the clock on.
            if (m_purchaseStartSeconds > 0) {
                const std::int64_t waited = CurrentTimeSeconds() - m_purchaseStartSeconds;
                // A purchase begun at 1000 and answered at 1045 moves the clock 45 seconds on. If
                // the device's time was set back meanwhile, the difference is negative and counts
                // as 0.
                m_clock.Advance(waited > 0 ? SaturatedInt(waited) : 0);
                m_purchaseStartSeconds = 0;
                GetRemainTime();
            }
            resume();
            break;
        case popup_notification::kStoreAccountUpdated:
            // The store has changed the account, so the amount is read from it again.
            ShowMoney();
            break;
        default:
            break;
    }
}

void RankingScene::QuitApplication() {
    // The application deletes the account object again when it ends: it is deleted here
    // once and the pointer cleared, so that second delete finds nothing.
    delete g_accountProcess;
    g_accountProcess = nullptr;
    EndGame();
}

}  // namespace game
