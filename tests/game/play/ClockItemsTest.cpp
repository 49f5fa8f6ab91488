/*
 * Runs the play screen frame by frame to check the game clock, the item that holds it, the pause
 * and result messages, and the displays of score, money and time. A test prepares g_UserData and
 * the item slots, calls Start, then drives the layer with touches, key presses or posted
 * notifications. Outcomes are read from the layer, g_UserData and the recorded audio calls, often
 * after one more Step. Items and levels have to be set before Start. Time is held in tenths of a
 * second, so a remain time of 300 means 30 seconds.
 */
#include "PlayFixture.h"

#include "app/LoadingScene.h"
#include "engine/events/NotificationCenter.h"
#include "engine/input/KeyCode.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "screens/PopupClass.h"
#include "screens/PopupPause.h"
#include "screens/RankingScene.h"
#if __has_include("screens/RankupScene.h")
// Set when the rank-up header is present, so the rank test below builds either way; without it,
// that test expects the ranking screen for every outcome.
#define QUORVANE_TEST_HAS_RANKUP 1
#include "screens/RankupScene.h"
#endif
#include "state/Globals.h"

using namespace game;

namespace {

class Clock : public PlayFixture {
protected:
    // Frames until the clock runs out, from the start of play.
    int FramesUntilTimeUp() {
        int frames = 0;
        // The cap of 6000 frames is 100 seconds at 60 frames a second, above the longest case here
        // (73 s, 4380 frames), so a clock that never runs out fails the comparison instead of
        // hanging the test.
        while (!Layer()->IsTimeUp() && frames < 100 * 60) {
            Step();
            ++frames;
        }
        return frames;
    }
    // Music starts recorded so far, the latest at back(); the tests compare sizes to see whether a
    // new start was made.
    std::vector<engine::AudioCall> Music() const {
        return m_audio->getCalls(engine::AudioCall::Kind::PLAY_MUSIC);
    }
};

TEST_F(Clock, GameLengthsWithoutAndWithTheTimeItemAndUpgrade) {
    const struct {
        bool timeItem;
        int timeLevel;
        int seconds;
    } cases[] = {{false, 0, 60}, {true, 300, 73}};
    for (const auto& c : cases) {
        // Fresh user data drops the previous case's item and level. It has to come before the
        // level and the item are set, or it would wipe them.
        g_UserData = UserData();
        g_UserData.SetUserLevelPlusTimeLevel(c.timeLevel);
        if (c.timeItem) {
            Equip(1);
        }
        Start();
        // The limit is in tenths of a second: 600 for 60 s, 730 for 73 s.
        EXPECT_FLOAT_EQ(g_UserData.GetLimitTime(), static_cast<float>(c.seconds * 10));
        // Play has started with the frame in which the clock began to run.
        EXPECT_NEAR(FramesUntilTimeUp() + 1, c.seconds * 60, 1);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Clock, StandsStillWhileAClearResolves) {
    Start();
    auto board = PairFreeBoard();
    // The board is indexed [row][column] while Drag takes {column, row}, so these two cells are
    // the {0, 5} and {1, 5} dragged below.
    board[5][0] = board[5][1] = 4;
    Arrange(board);
    Drag({{0, 5}, {1, 5}});
    ASSERT_TRUE(Layer()->IsResolving());
    const float remain = g_UserData.GetRemainTime();
    int resolvingFrames = 0;
    while (Layer()->IsResolving()) {
        // Compared before each step, so the frame that ends the clear, in which the clock may
        // already move, is left out.
        EXPECT_FLOAT_EQ(g_UserData.GetRemainTime(), remain);
        Step();
        ++resolvingFrames;
    }
    // More than half a second of frames, so the loop above has really watched the clock stand
    // still.
    EXPECT_GT(resolvingFrames, 30);
    Step(2);
    EXPECT_LT(g_UserData.GetRemainTime(), remain);
}

TEST_F(Clock, TheClockStopFromItsSlotHoldsTheClockFiveSecondsOnce) {
    EquipInSlots({4});
    Start();
    Advance(1.0f);
    TapWidget(Layer()->GetItemSlot(0));
    EXPECT_TRUE(Layer()->IsFreezeRunning());
    const float remain = g_UserData.GetRemainTime();
    // 4.9 s stops just short of the five-second hold and the next 0.2 s goes past its end (5.1 s),
    // so the two checks bracket its length.
    Advance(4.9f);
    EXPECT_FLOAT_EQ(g_UserData.GetRemainTime(), remain);
    Advance(0.2f);
    EXPECT_FALSE(Layer()->IsFreezeRunning());
    EXPECT_EQ(g_UserData.GetUseItem_5(), 0);
    EXPECT_LT(g_UserData.GetRemainTime(), remain);
    EXPECT_FALSE(Layer()->GetItemSlot(0)->isTouchEnabled());
    // Used by hand, it does not stop the clock again at four seconds.
    ASSERT_TRUE(WaitUntil([this] { return Layer()->GetShownSeconds() == 4; }, 60.0f));
    EXPECT_FALSE(Layer()->IsFreezeRunning());
}

TEST_F(Clock, TheClockStopStartsByItselfAtFourSeconds) {
    EquipInSlots({4});
    Start();
    // The slot is not tapped here; the layer starts the hold itself when the shown seconds reach
    // 4, and uses up the item's count.
    ASSERT_TRUE(WaitUntil([this] { return Layer()->GetShownSeconds() == 4; }, 60.0f));
    EXPECT_TRUE(Layer()->IsFreezeRunning());
    EXPECT_EQ(g_UserData.GetUseItemCount(4), 0);
    EXPECT_FALSE(Layer()->GetItemSlot(0)->getChildByTag(GameLayer::kBadgeTag)->isVisible());
    // Shown seconds are rounded down, so the clock is held at a little under 50 tenths.
    const float remain = g_UserData.GetRemainTime();
    Advance(4.9f);
    EXPECT_FLOAT_EQ(g_UserData.GetRemainTime(), remain);
    Advance(0.2f);
    EXPECT_LT(g_UserData.GetRemainTime(), remain);
    EXPECT_EQ(g_UserData.GetUseItem_5(), 0);
}

TEST_F(Clock, AlarmAtNineThenTheCountdownOnceTheAlarmHasPlayed) {
    Start();
    // Waiting for 10 first takes the count of music starts before the alarm, so the change to 9
    // has to add exactly one.
    ASSERT_TRUE(WaitUntil([this] { return Layer()->GetShownSeconds() == 10; }, 60.0f));
    const size_t before = Music().size();
    ASSERT_TRUE(WaitUntil([this] { return Layer()->GetShownSeconds() == 9; }, 2.0f));
    ASSERT_EQ(Music().size(), before + 1);
    EXPECT_EQ(Music().back().path, "android/sound/bgm_alarm.ogg");
    EXPECT_FALSE(Music().back().loop);
    // Five more frames pass while the alarm plays and add no start: it is started once, not on
    // each frame that shows 9.
    Step(5);
    EXPECT_EQ(Music().size(), before + 1);
    m_audio->stopBackgroundMusic();  // the alarm has played once
    // The next frame finds the music stopped and starts the countdown, which loops, unlike the
    // alarm.
    Step();
    EXPECT_EQ(Music().back().path, "android/sound/bgm_countdown.ogg");
    EXPECT_TRUE(Music().back().loop);
}

class Pausing : public Clock {
protected:
    void SetUp() override { Clock::SetUp(); }
    // Pause popups opened: each posts "PopupPause" 21 when it is built.
    int Popups() const {
        int opened = 0;
        // The count runs over the recorded list of notes, so closing a popup does not lower it: it
        // is 1 after the first opening and 2 after the second.
        for (const std::string& note : Notifications()) {
            opened += note == "PopupPause 21" ? 1 : 0;
        }
        return opened;
    }
    // Whether the running scene, a frame later, is the loader of screen T.
    template <class T>
    bool LeftFor() {
        // Each call moves the game on by a frame, so two calls in a row do not look at the same
        // moment.
        Step();
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) {
            return false;
        }
        for (engine::Node* child : running->getChildren()) {
            // A loader for another screen is a different template class, so the cast fails for it.
            if (dynamic_cast<LoadingScene<T>*>(child)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Pausing, TheBackKeyPausesEverythingButTheMusicUntilResume) {
    Start();
    const float remain = g_UserData.GetRemainTime();
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Step();
    EXPECT_EQ(Popups(), 1);
    EXPECT_TRUE(Layer()->IsPaused());
    EXPECT_TRUE(m_audio->areEffectsPaused());
    EXPECT_FALSE(m_audio->isBackgroundMusicPaused());
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    // Six seconds outlasts the idle hint's wait of about five, so a hint timer that kept running
    // would show in the check below.
    Advance(6.0f);
    EXPECT_FLOAT_EQ(g_UserData.GetRemainTime(), remain);
    EXPECT_TRUE(Layer()->GetHintPieces().empty());  // the idle hint did not fire
    // No key reaches the screen while the popup is open.
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Step();
    EXPECT_EQ(Popups(), 1);

    // The text "23" means resume. It takes effect within the post itself: the two checks that
    // follow need no further frame.
    g_pNoti->postNotification("PopupPause", "23");
    EXPECT_FALSE(Layer()->IsPaused());
    EXPECT_FALSE(m_audio->areEffectsPaused());
    Step(2);
    EXPECT_LT(g_UserData.GetRemainTime(), remain);
    // A second press opens a second popup, which shows that the resume gave the keys back to the
    // screen.
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Step();
    EXPECT_EQ(Popups(), 2);
}

TEST_F(Pausing, PausedAnimationsWaitForTheResume) {
    Start();
    auto board = PairFreeBoard();
    board[5][0] = board[5][1] = 4;
    Arrange(board);
    Drag({{0, 5}, {1, 5}});
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Step();
    Advance(5.0f);
    EXPECT_TRUE(Layer()->IsResolving());
    EXPECT_EQ(g_UserData.GetGameScore(), 0);
    g_pNoti->postNotification("PopupPause", "23");
    ASSERT_TRUE(Settle());
    // Two pieces of 5000 each; a pair adds no chain bonus.
    EXPECT_EQ(g_UserData.GetGameScore(), 10000);
}

TEST_F(Pausing, TheMenuButtonClicksAndOpensThePopup) {
    Start();
    TapWidget(Layer()->GetMenuButton());
    EXPECT_EQ(Popups(), 1);
    EXPECT_TRUE(Played("android/sound/effect_click.ogg"));
    EXPECT_TRUE(Layer()->IsPaused());
}

TEST_F(Pausing, QuittingDropsTheItemsAndLeavesForTheRanking) {
    EquipInSlots({3, 4});
    g_Iteminfo.resize(UserData::kItemKinds);  // the flags are cleared for every catalogue item
    Start();
    // The text "22" means quit.
    g_pNoti->postNotification("PopupPause", "22");
    // The catalogue is a global, so it is emptied again before the next test can see it.
    g_Iteminfo.clear();
    // The getters count one higher than the slots: items 3 and 4 are read through GetUseItem_4 and
    // GetUseItem_5.
    EXPECT_EQ(g_UserData.GetUseItem_4(), 0);
    EXPECT_EQ(g_UserData.GetUseItem_5(), 0);
    EXPECT_EQ(Music().back().path, "android/sound/bgm_menu.ogg");
    EXPECT_TRUE(Music().back().loop);
    EXPECT_FALSE(m_audio->getCalls(engine::AudioCall::Kind::STOP_ALL_EFFECTS).empty());
    EXPECT_TRUE(LeftFor<RankingScene>());
}

TEST_F(Pausing, TheResultScreenClosingShowsTheLevelUpPopup) {
    Start();
    g_bIsLevelUp = true;
    // The text "2" tells the layer that the result screen has closed. The level-up flag has to be
    // set by then, since it decides that the popup follows.
    g_pNoti->postNotification("GameResultPopup", "2");
    EXPECT_EQ(g_nPopupIndex, 8);
    // The popup is not a direct child of the layer but the first child of a holder node with tag
    // 1000.
    engine::Node* holder = Layer()->getChildByTag(1000);
    ASSERT_NE(holder, nullptr);
    ASSERT_FALSE(holder->getChildren().empty());
    auto* popup = dynamic_cast<PopupClass*>(holder->getChildren().front());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetKind(), 8);
    g_bIsLevelUp = false;
}

// After the result (and the level-up popup): a better weekly rank opens the rank-up screen,
// any other outcome the ranking screen with the menu music.
TEST_F(Pausing, TheLevelUpPopupClosingChecksTheRank) {
    struct Case {
        int before;
        int now;
        bool climbed;
    };
    // A smaller number is a better rank, but 0 does not count as a climb: 10 to 4 climbs, while 10
    // to 0, 4 to 4 and 4 to 10 do not.
    for (const Case& c :
         {Case{10, 4, true}, Case{10, 0, false}, Case{4, 4, false}, Case{4, 10, false}}) {
        Start();
        g_UserData.SetBeforeMyRank(c.before);
        g_UserData.SetNowMyRank(c.now);
        // Both ranks have to be in place before this message, which makes the layer compare them
        // and leave.
        g_pNoti->postNotification("PopupClass", "1072");
#ifdef QUORVANE_TEST_HAS_RANKUP
        EXPECT_EQ(LeftFor<RankupScene>(), c.climbed) << c.before << " -> " << c.now;
#else
        EXPECT_TRUE(LeftFor<RankingScene>()) << c.before << " -> " << c.now;
#endif
        if (!c.climbed) {
            EXPECT_EQ(Music().back().path, "android/sound/bgm_menu.ogg");
        }
    }
}

}  // namespace

namespace {

class PausePopupLink : public PlayFixture {};

// With the real pause popup: the menu button opens it, its resume button gives the board
// back, and the game has not moved on while it was open.
TEST_F(PausePopupLink, ResumingFromThePopupGivesTheGameBack) {
    Start();
    TapWidget(Layer()->GetMenuButton());
    ASSERT_TRUE(Layer()->IsPaused());
    PopupPause* popup = nullptr;
    for (engine::Node* child : Layer()->getChildren()) {
        for (engine::Node* inner : child->getChildren()) {
            // Looks through the layer's children and grandchildren and keeps the first match, so
            // the popup is found whether or not a holder node lies between.
            popup = popup ? popup : dynamic_cast<PopupPause*>(inner);
        }
        popup = popup ? popup : dynamic_cast<PopupPause*>(child);
    }
    ASSERT_NE(popup, nullptr);
    const float remain = g_UserData.GetRemainTime();
    Advance(1.0f);
    EXPECT_FLOAT_EQ(g_UserData.GetRemainTime(), remain);
    engine::ui::Widget* resume =
        engine::ui::Helper::seekWidgetByTag(popup->GetRootWidget(), PopupPause::kResumeTag);
    ASSERT_NE(resume, nullptr);
    TapWidget(resume);
    Step();
    EXPECT_FALSE(Layer()->IsPaused());
    Step(3);
    EXPECT_LT(g_UserData.GetRemainTime(), remain);
}

}  // namespace

namespace {

class Displays : public PlayFixture {
protected:
    // Returns the first label that is a direct child of the named widget, or null when the widget
    // or such a label is missing.
    engine::Label* LabelIn(const char* widgetName) const {
        engine::ui::Widget* bar =
            engine::ui::Helper::seekWidgetByName(Layer()->GetRootLayout(), widgetName);
        if (!bar) {
            return nullptr;
        }
        for (engine::Node* child : bar->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                return label;
            }
        }
        return nullptr;
    }
};

TEST_F(Displays, ScoreMoneyTimeAndTheTimeBar) {
    Start();
    engine::Label* score = LabelIn("img_score_bar");
    engine::Label* money = LabelIn("img_coin_bar");
    ASSERT_NE(score, nullptr);
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(score->getString(), "0");
    auto board = PairFreeBoard();
    for (int c = 0; c < 5; ++c) {
        board[5][static_cast<size_t>(c)] = 4;
    }
    Arrange(board);
    Drag({{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}});
    ASSERT_TRUE(Settle());
    // The shown numbers count up to their values over several frames, so the texts are read only
    // after both counters have stopped.
    ASSERT_TRUE(
        WaitUntil([this] { return !Layer()->IsScoreCounting() && !Layer()->IsMoneyCounting(); }));
    EXPECT_EQ(score->getString(), "3,250");
    EXPECT_EQ(money->getString(), "3");

    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(
        engine::ui::Helper::seekWidgetByName(Layer()->GetRootLayout(), "pg_limit_timer"));
    ASSERT_NE(bar, nullptr);
    // Half of the 600 limit. One frame takes about 0.17 off, leaving 299.83: the bar stays within
    // 0.1 of 50 percent, but 29.98 s is shown as 29.
    g_UserData.SetRemainTime(300.0f);
    Step();
    EXPECT_NEAR(bar->getPercent(), 50.0f, 0.1f);
    EXPECT_EQ(Layer()->GetShownSeconds(), 29);
}

TEST_F(Displays, TheClockStopTimerRunsDownOverItsFiveSeconds) {
    EquipInSlots({4});
    Start();
    engine::ui::Widget* slot = Layer()->GetItemSlot(0);
    TapWidget(slot);
    auto* timer =
        dynamic_cast<engine::ProgressTimer*>(slot->getChildByTag(GameLayer::kFreezeTimerTag));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getOpacity(), 192);
    // Half of the five seconds gives 50 percent; the 2.6 s after it pass the end at 5.1 s, when
    // the timer node is taken off the slot.
    Advance(2.5f);
    EXPECT_NEAR(timer->getPercentage(), 50.0f, 1.0f);
    Advance(2.6f);
    EXPECT_EQ(slot->getChildByTag(GameLayer::kFreezeTimerTag), nullptr);
    // A press on the used slot does nothing more.
    TapWidget(slot);
    EXPECT_FALSE(Layer()->IsFreezeRunning());
}

TEST_F(Displays, TheResultScreenOpeningTakesTheBackKeyAway) {
    Start();
    // The text "1" announces that the result screen has opened; from then on the back key neither
    // pauses the layer nor posts the pause popup's opening note.
    g_pNoti->postNotification("GameResultPopup", "1");
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Step();
    EXPECT_FALSE(Layer()->IsPaused());
    for (const std::string& note : Notifications()) {
        EXPECT_NE(note, "PopupPause 21");
    }
}

}  // namespace
