// The result screen: building it and the settlement on entry.
#include "screens/GameResult.h"

#include <cstdlib>

#include "app/AppClock.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "host/JniBridge.h"
#include "net/AccountProcess.h"
#include "net/RankingProcess.h"
#include "net/RequestRunner.h"
#include "screens/Missions.h"
#include "screens/PopupNotifications.h"
#include "screens/ResultSettlement.h"
#include "state/Globals.h"

namespace game {

namespace pn = popup_notification;
namespace rs = result_settlement;

namespace {

constexpr const char* kFont = "android/fonts/result_font.fnt";
constexpr const char* kPlayMusic = "android/sound/bgm_play.ogg";
constexpr const char* kResultEffect = "android/sound/effect_result.ogg";
// The record keeps levels, counts, money and scores times ten, so one more game adds 10 and a
// stored 1230 is shown as 123.
constexpr int kTenfold = 10;
constexpr int kAchievements = 5;
constexpr int kMissionBonusMarkIndex = 10;  // shown mission index from which the mark shows

// Adding and removing observers both go through this choice, so that they reach the same centre.
engine::NotificationCenter* Notifications() {
    return g_pNoti ? g_pNoti : engine::NotificationCenter::getInstance();
}

// A null root, or one that is not a widget, gives null, which lets callers pass the result
// straight on without a check.
engine::Node* Seek(engine::Node* root, const char* name) {
    auto* widget = dynamic_cast<engine::ui::Widget*>(root);
    return widget ? engine::ui::Helper::seekWidgetByName(widget, name) : nullptr;
}

// Null passes through, so nested lookups such as Child(Child(panel, 2), 0) end in null when a
// layout part is missing.
engine::Node* Child(engine::Node* parent, int tag) {
    return parent ? parent->getChildByTag(tag) : nullptr;
}

// Plain digits for the account fields, with the tenths cut off: 1239 gives "123". Labels use Comma
// instead.
std::string Shown(int tenfold) {
    return std::to_string(tenfold / kTenfold);
}

std::string Comma(int tenfold) {
    return AddComma(tenfold / kTenfold);
}

}  // namespace

GameResult* GameResult::create() {
    return engine::createAutoreleased<GameResult>();
}

engine::Scene* GameResult::createScene() {
    GameResult* screen = create();
    if (!screen) {
        return nullptr;
    }
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(screen);
    return holder;
}

// The ranking process is handed over together with whether a request is still running, instead of
// being deleted here, because a running request may still need it. The global is then cleared so
// that nothing reaches the process through it.
GameResult::~GameResult() {
    Notifications()->removeAllObservers(this);
    CloseShareWait();
    const bool inFlight = m_requestInFlight && !IsRequestFinished();
    if (inFlight) {
        base::log("GameResult::~GameResult a request is still running");
    }
    ReleaseWhenRequestEnds(g_rankingProcess, inFlight);
    g_rankingProcess = nullptr;
    // Cleared only while it still points here, since another result screen may have registered
    // itself in the meantime.
    if (g_pGameResult == this) {
        g_pGameResult = nullptr;
    }
}

// Each check that can fail comes before Settle, so a false return leaves the user record
// unsettled.
bool GameResult::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName(kName);
    if (!g_accountProcess || !g_pUserData) {
        base::log("GameResult::init no account record to settle into");
        return false;
    }
    m_root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    m_panel = m_root ? dynamic_cast<engine::ui::Widget*>(Seek(m_root, "panel_result")) : nullptr;
    if (!m_root || !m_panel) {
        base::log("GameResult::init no layout %s with panel_result", kLayoutFile);
        return false;
    }
    delete g_rankingProcess;
    g_rankingProcess = new CRankingProcess();
    PlayBGM(kPlayMusic, true);
    engine::AudioEngine::getInstance()->playEffect(kResultEffect);
    g_pGameResult = this;
    PostPopupCode(pn::kGameResultPopup, pn::kGameResultOpened);
    // Has to come before Settle, which puts this game's profile values into the same object.
    g_accountProcess->Clear();
    addChild(m_root);
    // Read while the panel still stands where the layout placed it.
    m_panelY = m_panel->getPositionY();
    Settle();
    return true;
}

void GameResult::onEnter() {
    engine::Layer::onEnter();
    // The callback captures this, so it must be removed before the screen dies. onExit does that,
    // and the destructor repeats it.
    Notifications()->addObserver(this, pn::kPopupClass,
                                 [this](const std::string& payload) { Notification(payload); });
}

void GameResult::onExit() {
    Notifications()->removeAllObservers(this);
    engine::Layer::onExit();
}

// --- settlement ----------------------------------------------------------------------------

void GameResult::Settle() {
    // Settle may run only once per game: a second pass would count the game and its money again
    // and apply the bonuses to a score that already has them. The order matters too. The final
    // score comes before the best score, ranking and host steps, the mission check reads flags set
    // by the earlier steps, and the account step goes last because it sends the resulting level
    // and money.
    UserData& user = *g_pUserData;
    // What the server holds before this game (the record mirrors it), for the awaited save.
    m_pendingSave = pending_save::ResultBefore(user, user.GetUserID());
    // The rank the rank-up screen compares is this game's alone: without a rank query after
    // a ranking update there is no climb to show.
    user.SetNowMyRank(0);
    user.SetPlayCount(user.GetPlayCount() + kTenfold);
    SettleRecords();
    SettleScore();
    SettleBestScore();
    SettleExperience();
    // Comes after SettleExperience, which still has to see whether item 1 was used in this game.
    user.SetItemAllClear();
    SettleRanking();
    SettleHost();
    SettleMission();
    SettleAccount();
}

void GameResult::SettleRecords() {
    UserData& user = *g_pUserData;
    const int combo = user.GetGameCombo();
    // Equalling a record does not count as beating it. With a record of 120 and a combo of 150,
    // the record becomes 150 and the account field gets "15". The record is written before
    // ShowRecord, so both columns then show 15.
    if (user.GetCombo() < combo) {
        user.SetCombo(combo);
        g_accountProcess->SetProfileValue(ProfileKey::MaxCombo, Shown(combo));
        m_newBestCombo = true;
    }
    ShowRecord("panel_combo", combo, user.GetCombo(), m_newBestCombo);

    const int money = user.GetGameMoney();
    // Kept in a local, unlike the combo and bomb flags, because the mission check takes no fact
    // about a money record.
    const bool moreMoney = user.GetObtainMoney() < money;
    if (moreMoney) {
        user.SetObtainMoney(money);
        g_accountProcess->SetProfileValue(ProfileKey::MaxObtainMoney, Shown(money));
    }
    ShowRecord("panel_coin", money, user.GetObtainMoney(), moreMoney);

    const int bombs = user.GetGameMakeBombCount();
    if (user.GetMakeBombCount() < bombs) {
        user.SetMakeBombCount(bombs);
        g_accountProcess->SetProfileValue(ProfileKey::MaxMakeBomb, Shown(bombs));
        m_newMostBombs = true;
    }
    ShowRecord("panel_bomb_make", bombs, user.GetMakeBombCount(), m_newMostBombs);
}

void GameResult::ShowRecord(const char* panelName, int game, int record, bool newRecord) {
    engine::Node* panel = Seek(m_panel, panelName);
    engine::Node* thisGame = Child(panel, 1);
    // The mark is only switched on here, so it has to start hidden in the layout. It is tested for
    // null because SetScaleAction uses its node unchecked.
    if (newRecord) {
        if (engine::Node* mark = Child(thisGame, 0)) {
            mark->setVisible(true);
            SetScaleAction(mark);
        }
    }
    SetTextProperties(thisGame, Comma(game), 0.4f);
    SetTextProperties(Child(Child(panel, 2), 0), Comma(record), 0.35f);
}

void GameResult::SettleScore() {
    const UserData& user = *g_pUserData;
    const int gameScore = user.GetGameScore();
    // The bonus is looked up by plain level, and a result of zero or below counts as no bonus.
    // LevelBonusPoints is printed undivided, unlike the tenfold scores around it.
    const int levelBonus = user.GetPlusLevelScore(user.GetLevel() / kTenfold);
    const int percent = levelBonus > 0 ? levelBonus : 0;
    SetTextProperties(Seek(m_panel, "img_game_score_box"), Comma(gameScore), 0.5f);
    SetTextProperties(Seek(m_panel, "img_game_level_bonus_box"),
                      AddComma(rs::LevelBonusPoints(gameScore, percent)), 0.5f);
    // Uses the mission bonus as it stood before this game, since SettleMission replaces it only
    // later.
    m_finalScore = rs::FinalScore(gameScore, percent, user.GetMissionBonus());

    engine::Node* board = Seek(m_panel, "panel_score_board");
    if (engine::Label* label = SetTextProperties(Child(board, 0), Comma(m_finalScore), 1.0f)) {
        // The label starts in the shape in which the loop ends, wide and low, so the repeated
        // squash and stretch runs without a jump.
        label->setScale(1.05f, 0.95f);
        label->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(1.0f, 0.95f, 1.05f),
                                     engine::ScaleTo::create(1.0f, 1.05f, 0.95f))));
    }
}

void GameResult::SettleBestScore() {
    UserData& user = *g_pUserData;
    engine::Node* board = Seek(m_panel, "panel_score_board");
    // Only a strictly higher score is a new best. The record is updated before the best score
    // label is made below, so that label already shows the new value.
    if (user.GetScore() < m_finalScore) {
        m_newBestScore = true;
        g_accountProcess->SetProfileValue(ProfileKey::HighScore, Shown(m_finalScore));
        user.SetScore(m_finalScore);
        if (engine::Node* mark = Seek(board, "img_new")) {
            mark->setVisible(true);
            SetScaleAction(mark);
        }
    }
    // The index has not been advanced for this game yet. A stored 100 is mission 10 and shows the
    // mark, while 90 is mission 9 and does not.
    if (user.GetMissionIndex() / kTenfold >= kMissionBonusMarkIndex) {
        if (engine::Node* mark = Seek(board, "img_mission_bonus")) {
            mark->setVisible(true);
            mark->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeOut::create(1.0f), engine::FadeIn::create(1.0f))));
        }
    }
    SetTextProperties(Child(Child(board, 1), 0), Comma(user.GetScore()), 0.5f);
}

void GameResult::SettleExperience() {
    UserData& user = *g_pUserData;
    const int earned = rs::EarnedExperience(user.GetGameExp(), user.GetUseItem_1(1) != 0);
    // The screen copies the old level and experience along with the amount earned. The bar can
    // then start from the state before the game, although the record below is settled at once.
    m_expToShow = earned;
    m_shownLevel = user.GetLevel();
    m_shownExp = user.GetExp();
    // A stored level of 70 is shown as 8, the level being worked towards.
    SetTextProperties(Seek(m_panel, "img_next_level_txt"),
                      std::to_string(m_shownLevel / kTenfold + 1), 0.5f, 0);
    SetTextProperties(Seek(m_panel, "img_exp_txt"), Comma(earned), 0.5f);
    ShowProgress();

    // Has to be read before SetLevel below overwrites the old level.
    m_levelBefore = user.GetLevel();
    const rs::ExperienceOutcome outcome =
        rs::SettleExperience(user, user.GetLevel(), user.GetExp(), earned);
    user.SetExp(outcome.experience);
    user.SetLevel(outcome.level);
    // Adds only the money paid for level-ups. The money collected in play is added in
    // SettleAccount, before the total goes into the account field.
    user.SetMoney(user.GetMoney() + outcome.moneyPaid);
    g_bIsLevelUp = outcome.levelUp;
}

void GameResult::ShowProgress() {
    const UserData& user = *g_pUserData;
    const int needed = user.GetLevelExp(m_shownLevel / kTenfold);
    engine::Node* background = Seek(m_panel, "img_progress_bg");
    const std::string shown = Comma(m_shownExp);
    const std::string text = shown + " / " + Comma(needed);
    engine::Node* holder = Child(background, 1);
    // The first call finds no label and creates one with tag 0. Later calls find it by that tag
    // and change its text, so labels do not pile up on each other.
    if (auto* label = dynamic_cast<engine::Label*>(Child(holder, 0))) {
        label->setString(text);
    } else {
        SetTextProperties(holder, text, 0.5f, 0);
    }
    // The product is computed in long long, because experience above about 21.4 million times 100
    // would overflow an int. The division truncates: 450 of 1200 gives 37.
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(Child(background, 0))) {
        // The requirement divides; a level table that is not loaded shows an empty bar.
        const long long percent =
            needed > 0 ? static_cast<long long>(m_shownExp) * 100 / needed : 0;
        bar->setPercent(static_cast<float>(percent));
    }
}

void GameResult::SettleRanking() {
    // The old time is copied before the clock moves on by the seconds since g_RankingTimeGap,
    // because both the update decision and the week-end test compare the two ends.
    const CMyTime before = g_rankTime;
    const long long elapsed = CurrentTimeSeconds() - g_RankingTimeGap;
    g_rankTime.AddSecond(static_cast<int>(elapsed));
    m_rankUpdateNeeded = rs::RankingUpdateNeeded(before, g_rankTime, m_finalScore, g_nRankScore);
    // The week the server files the update under: the one the ranking clock stands in now.
    m_pendingRank = {g_pUserData->GetUserID(), m_finalScore / kTenfold,
                     pending_rank::WeekEndOf(g_rankTime)};
    if (rs::CrossesWeekEnd(before, g_rankTime)) {
        // The rank the ranking screen read is last week's; in the new week the player stood
        // nowhere before this game, so the rank it reaches is no climb.
        g_pUserData->SetBeforeMyRank(0);
    }
}

void GameResult::SettleHost() {
    // The host gets whole points, so a final score of 12345 tenths is submitted as 1234.
    JniBridge::submitScore(JniBridge::LeaderboardID(), m_finalScore / kTenfold);
    // One threshold decides for the whole set: the achievements are unlocked together or not at
    // all.
    if (rs::UnlocksAchievements(m_finalScore)) {
        for (size_t index = 0; index < kAchievements; ++index) {
            JniBridge::unlockAchievement(JniBridge::AchievementID(index));
        }
    }
}

// The facts stay tenfold while the mission index is passed plain. The answer holds for the current
// index only: once SettleMission has advanced it, the same call tests the next mission.
bool GameResult::CheckMission() {
    const UserData& user = *g_pUserData;
    MissionFacts facts;
    facts.gameComboTenfold = user.GetGameCombo();
    facts.bombsMadeTenfold = user.GetGameMakeBombCount();
    facts.gameMoneyTenfold = user.GetGameMoney();
    facts.experienceTenfold = m_expToShow;
    facts.itemsEquipped = CountEquippedSlots(g_vtSlotIndex);
    facts.finalScoreTenfold = m_finalScore;
    facts.newBestScore = m_newBestScore;
    facts.newBombRecord = m_newMostBombs;
    facts.newBestCombo = m_newBestCombo;
    return IsMissionMet(user.GetMissionIndex() / kTenfold, facts);
}

void GameResult::SettleMission() {
    UserData& user = *g_pUserData;
    m_missionCleared = CheckMission();
    m_missionClearedThisGame = m_missionCleared;
    if (!m_missionCleared) {
        return;
    }
    // A stored 90 becomes 100, and the bonus is looked up for mission 10. The final score is
    // already fixed by now, so the new bonus first counts in a later game.
    const int index = user.GetMissionIndex() + kTenfold;
    user.SetMissionIndex(index);
    user.SetMissionBonus(MissionBonusTenths(index / kTenfold));
    g_accountProcess->SetProfileValue(ProfileKey::MissionIndex, Shown(index));
}

void GameResult::SettleAccount() {
    UserData& user = *g_pUserData;
    // SettleExperience has already added the level-up money, so the sum sent below holds both
    // amounts.
    user.SetMoney(user.GetMoney() + user.GetGameMoney());
    g_accountProcess->SetProfileValue(ProfileKey::UserLevel, Shown(user.GetLevel()));
    g_accountProcess->SetProfileValue(ProfileKey::FreeMoney, Shown(user.GetMoney()));
    g_accountProcess->SetProfileValue(ProfileKey::NowExp, Shown(user.GetExp()));
    g_accountProcess->SetProfileValue(ProfileKey::PlayCount, Shown(user.GetPlayCount()));
    // The ranking update sends the record's game score.
    user.SetGameScore(m_finalScore);
    // Taken after the last SetProfileValue, so the pending save carries every value set during the
    // settlement on top of the state captured at its start.
    m_pendingSave = pending_save::WithAccountValues(m_pendingSave, *g_accountProcess);
}

// --- labels ----------------------------------------------------------------------------

engine::Label* GameResult::SetTextProperties(engine::Node* holder, const std::string& text,
                                             float scale, int tag) {
    // A part missing from the layout costs only its own label; the settlement goes on.
    if (!holder) {
        return nullptr;
    }
    engine::Label* label = engine::Label::createWithBMFont(kFont, text);
    if (!label) {
        return nullptr;
    }
    label->setScale(scale);
    label->setColor(engine::Color3B::WHITE);
    label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(GetParentPos(holder, engine::Vec2(0.5f, 0.5f)));
    // The default of -1 leaves the label untagged. ShowProgress passes 0 so that it can find its
    // label again.
    if (tag >= 0) {
        label->setTag(tag);
    }
    // Adds a label without replacing an earlier one, so text that changes has to be updated
    // through the existing label.
    holder->addChild(label);
    return label;
}

// Gives the text of the first label among the direct children, or an empty string when there is no
// holder or no label.
std::string GameResult::GetLabelText(engine::Node* holder) const {
    if (!holder) {
        return {};
    }
    for (engine::Node* child : holder->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            return label->getString();
        }
    }
    return {};
}

// Looks only at direct children of the panel, and gives null when the tag is absent or belongs to
// something other than a button.
engine::ui::Button* GameResult::GetButton(int tag) const {
    return dynamic_cast<engine::ui::Button*>(Child(m_panel, tag));
}

// The node must not be null. It grows to 1.2 and returns to 1.0 once a second for as long as the
// action runs.
void GameResult::SetScaleAction(engine::Node* node) {
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.5f, 1.2f), engine::ScaleTo::create(0.5f, 1.0f))));
}

}  // namespace game
