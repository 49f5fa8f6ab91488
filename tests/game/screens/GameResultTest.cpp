// The result screen on fixed 1/60 s frames against the real game server started by the test,
// without a host activity: what it shows after settling a game, what the server holds once
// the save chain has run (every profile field the screen sets and the week's entry, read
// back through the protocol), and the boast button when no host is there to share.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ScreenFixture.h"
#include "app/AppClock.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Language.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "host/HostCallbacks.h"
#include "host/JniBridge.h"
#include "net/AccountProcess.h"
#include "net/OutsideWait.h"
#include "net/RankingProcess.h"
#include "net/RequestRunner.h"
#include "net/ServerEnv.h"
#include "net/StatisProcess.h"
#include "screens/GameResult.h"
#include "screens/PendingSave.h"
#include "screens/PopupClass.h"
#include "state/Globals.h"
#include "support/BreakingProxy.h"
#include "support/KeptOnArrivalRelay.h"
#include "support/ServerProcess.h"
#include "util/LinkSettings.h"

using namespace game;

namespace {

using quorvane::test::ServerProcess;

constexpr const char* kPlayer = "result-player";
constexpr const char* kHexName = "546573746572";  // "Tester"
constexpr std::int64_t kNowSeconds = 1798675200;

class GameResultTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ASSERT_FALSE(JniBridge::IsHostRunning());
        ASSERT_GT(m_server.Port(), 0) << m_server.LogText();
        g_SrvEnv.SetServerTable("127.0.0.1", m_server.Port());
        g_SrvEnv.SetLanguage("en");
        g_SrvEnv.SetGCMRegID("");
        g_wSize = engine::Size(720.0f, 1280.0f);
        g_halfWidth = 360.0f;
        g_halfHeight = 640.0f;
        g_halfScreen = engine::Vec2(360.0f, 640.0f);
        g_CurrentLanguage = static_cast<int>(engine::LanguageType::ENGLISH);

        CAccountProcess account;
        ASSERT_TRUE(account.UserInsert(kPlayer, kHexName));
        ASSERT_EQ(account.GetResultCode(), "0000");
        // The server holds what the record holds before the game.
        account.Clear();
        account.SetProfileValue(ProfileKey::MaxCombo, "12");
        account.SetProfileValue(ProfileKey::MissionIndex, "9");
        account.SetProfileValue(ProfileKey::FreeMoney, "1000");
        ASSERT_TRUE(account.UserChange(kPlayer));
        ASSERT_EQ(account.GetResultCode(), "0000");

        g_UserData = UserData();
        g_UserData.SetUserID(kPlayer);
        g_UserData.SetUserName("Tester");
        // Levels 1 to 3 need 100, 110 and 121 points, pay 100, 200 and 300 and add 5, 6 and
        // 7 % to the score; 3 is the highest.
        const int needed[] = {100, 110, 121};
        for (int level = 1; level <= 3; ++level) {
            g_UserData.SetLevelExp(needed[level - 1] * 10);
            g_UserData.SetPlusLevelMoney(level * 100 * 10);
            g_UserData.SetPlusLevelScore(4 + level);
        }
        g_UserData.SetMaxLevel(30);
        g_UserData.SetLevel(10);
        g_UserData.SetExp(990);  // one point short of level 2
        g_UserData.SetMoney(10000);
        g_UserData.SetPlayCount(40);
        g_UserData.SetCombo(120);
        g_UserData.SetObtainMoney(1000);
        g_UserData.SetMakeBombCount(30);
        g_UserData.SetScore(100000);
        g_UserData.SetMissionIndex(90);  // mission 9: fifty bombs, not met by this game
        g_UserData.SetMissionBonus(10);  // 1 %
        for (int item = 0; item < 9; ++item) {
            g_UserData.SetItemCount(0);
        }
        // The game just ended: 12,345 points, one point of experience, 250 game money, a
        // chain of 12 (the best, not beaten), 5 bombs.
        g_UserData.SetGameScore(123450);
        g_UserData.SetGameExp(10);
        g_UserData.SetGameMoney(2500);
        g_UserData.SetGameCombo(120);
        g_UserData.SetGameMakeBombCount(50);
        g_vtSlotIndex.assign(3, -1);

        SetTimeSecondsSource([] { return kNowSeconds; });
        g_rankTime = CMyTime();
        g_RankingTimeGap = kNowSeconds;
        g_PlayTime = kNowSeconds - 62;  // the game began 62 s ago
        g_nRankScore = 0;
        g_accountProcess = &m_account;
    }

    void TearDown() override {
        WaitForOutside();
        ScreenFixture::TearDown();
        SetTimeSecondsSource(nullptr);
        g_accountProcess = nullptr;
        g_vtSlotIndex.clear();
        g_UserData = UserData();
    }

    // Lays the result screen over the running scene as the game screen does.
    GameResult* Open() {
        engine::Scene* holder = GameResult::createScene();
        if (!holder) {
            return nullptr;
        }
        m_host->addChild(holder, GameResult::kOverlayZ);
        for (engine::Node* child : holder->getChildren()) {
            if (auto* result = dynamic_cast<GameResult*>(child)) {
                return result;
            }
        }
        return nullptr;
    }

    // Runs frames until pred() holds, giving the request thread real time between frames.
    bool RunUntil(const std::function<bool()>& pred, int limitFrames = 3000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int frame = 0; frame < limitFrames && !pred(); ++frame) {
            Frames();
            while (IsOutsideWaitOpen() && std::chrono::steady_clock::now() < deadline && !pred()) {
                std::this_thread::yield();
                if (IsRequestFinished()) {
                    break;
                }
            }
        }
        return pred();
    }

    static void WaitForOutside() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!IsRequestFinished() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
    }

    std::string Text(GameResult* result, const char* name, int childTag = -1) const {
        engine::Node* holder = engine::ui::Helper::seekWidgetByName(result->GetPanel(), name);
        if (holder && childTag >= 0) {
            holder = holder->getChildByTag(childTag);
        }
        return result->GetLabelText(holder);
    }

    std::string OnServer(ProfileKey key) {
        CAccountProcess account;
        if (!account.UserQuery(kPlayer) || account.GetResultCode() != "0000") {
            return "(query failed)";
        }
        return account.GetProfileValue(key);
    }

    quorvane::test::TempDir m_dir;
    ServerProcess m_server{m_dir.Path() + "/server.db", kDefaultFieldKey};
    CAccountProcess m_account;
};

// The settlement as the panel shows it and as the server holds it after the save chain.
TEST_F(GameResultTest, TheSettledGameIsShownAndEveryChangedFieldAndTheWeekReachTheServer) {
    GameResult* result = Open();
    ASSERT_NE(result, nullptr);
    // Shown at once: the game's score, the points the level bonus added, the final score with
    // both bonuses, the new best, the experience earned.
    EXPECT_EQ(Text(result, "img_game_score_box"), "12,345");
    EXPECT_EQ(Text(result, "img_game_level_bonus_box"), "617");
    EXPECT_EQ(Text(result, "panel_score_board", 0), "13,091");
    EXPECT_EQ(Text(result, "img_exp_txt"), "1");
    engine::Node* combo = engine::ui::Helper::seekWidgetByName(result->GetPanel(), "panel_combo");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(result->GetLabelText(combo->getChildByTag(1)), "12");
    EXPECT_FALSE(combo->getChildByTag(1)->getChildByTag(0)->isVisible());  // equal: no record
    engine::Node* bombs =
        engine::ui::Helper::seekWidgetByName(result->GetPanel(), "panel_bomb_make");
    ASSERT_NE(bombs, nullptr);
    EXPECT_TRUE(bombs->getChildByTag(1)->getChildByTag(0)->isVisible());
    EXPECT_TRUE(result->IsNewBestScore());
    EXPECT_TRUE(result->IsRankUpdateNeeded());
    EXPECT_TRUE(g_bIsLevelUp);

    ASSERT_TRUE(RunUntil([result] { return result->IsReady(); })) << (int)result->GetSaveStep();
    EXPECT_EQ(g_pUserData->GetNowMyRank(), 1);
    EXPECT_EQ(result->GetShownLevel(), 20);
    EXPECT_EQ(result->GetShownExp(), 0);
    // The game-ended statistic: the final score and the seconds the game took.
    EXPECT_EQ(g_statisSrv.GetDatagram().rfind("8003&0000&", 0), 0u) << g_statisSrv.GetDatagram();
    EXPECT_NE(g_statisSrv.GetDatagram().find("&13091&62&"), std::string::npos)
        << g_statisSrv.GetDatagram();

    // What the server holds, read through the protocol.
    const struct {
        ProfileKey key;
        const char* value;
    } fields[] = {
        {ProfileKey::UserLevel, "2"},        {ProfileKey::NowExp, "0"},
        {ProfileKey::FreeMoney, "1450"},  // 1,000 + level 2's 200 + the game's 250
        {ProfileKey::PlayCount, "5"},        {ProfileKey::HighScore, "13091"},
        {ProfileKey::MaxCombo, "12"},  // equal is no record: left as it was
        {ProfileKey::MaxObtainMoney, "250"}, {ProfileKey::MaxMakeBomb, "5"},
        {ProfileKey::MissionIndex, "9"},  // not cleared: left as it was
    };
    for (const auto& field : fields) {
        EXPECT_EQ(OnServer(field.key), field.value) << static_cast<int>(field.key);
    }
    CRankingProcess ranking;
    ASSERT_TRUE(ranking.QueryMy(kPlayer));
    ASSERT_EQ(ranking.GetResultCode(), "0000");
    ASSERT_FALSE(ranking.GetMyRankingList().empty());
    EXPECT_EQ(ranking.GetMyRankingList().front().GetRank(), "1");
    EXPECT_EQ(ranking.GetMyRankingList().front().GetScore(), "13091");
}

// A level table of small requirements (two points each, as the catalogue allows): one frame
// of the bar passes several of them, and the bar ends on the level and experience the
// settlement gave, the highest level included.
TEST_F(GameResultTest, TheBarEndsOnTheSettledLevelWhenOneStepPassesSeveralRequirements) {
    g_UserData.ClearLevelExp();
    g_UserData.ClearPlusLevelMoney();
    g_UserData.ClearPlusLevelScore();
    for (int level = 1; level <= 5; ++level) {
        g_UserData.SetLevelExp(20);
        g_UserData.SetPlusLevelMoney(1000);
        g_UserData.SetPlusLevelScore(0);
    }
    g_UserData.SetMaxLevel(50);
    const struct {
        int exp, earned;  // tenths
        int level, expAfter;
    } cases[] = {
        {0, 70, 40, 10},    // three levels in one step
        {0, 90, 50, 10},    // up to the highest level, which keeps what lies below it
        {10, 200, 50, 20},  // past the highest level: its requirement
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earned);
        g_UserData.SetLevel(10);
        g_UserData.SetExp(c.exp);
        g_UserData.SetGameExp(c.earned);
        GameResult* result = Open();
        ASSERT_NE(result, nullptr);
        ASSERT_TRUE(RunUntil([result] { return result->IsReady(); }));
        EXPECT_EQ(g_UserData.GetLevel(), c.level);
        EXPECT_EQ(g_UserData.GetExp(), c.expAfter);
        EXPECT_EQ(result->GetShownLevel(), c.level);
        EXPECT_EQ(result->GetShownExp(), c.expAfter);
        result->getParent()->removeFromParent();
        Frames();
    }
}

// The ranking decision on the ranking clock: the clock the ranking screen left at 23:59:00
// moves on by the device seconds since then; a game that ends past midnight sends its score
// to the week even below the week's score, one that ends the same day does not.
TEST_F(GameResultTest, AGameThatEndsPastMidnightOnTheRankingClockSendsEvenALowScore) {
    const struct {
        int secondsSinceRankingScreen;
        bool sent;
    } cases[] = {{59, false}, {61, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsSinceRankingScreen);
        g_rankTime.SetDateSeqYMD("20261230");
        g_rankTime.SetTimeSeqHMS("235900");
        g_RankingTimeGap = kNowSeconds - c.secondsSinceRankingScreen;
        g_nRankScore = 1000000000;  // the week's score as last read: far above this game
        GameResult* result = Open();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->IsRankUpdateNeeded(), c.sent);
        ASSERT_TRUE(RunUntil([result] { return result->IsReady(); }));
        CRankingProcess ranking;
        ASSERT_TRUE(ranking.QueryMy(kPlayer));
        ASSERT_FALSE(ranking.GetMyRankingList().empty());
        EXPECT_EQ(ranking.GetMyRankingList().front().GetScore(),
                  c.sent ? std::to_string(result->GetFinalScore() / 10) : "");
        EXPECT_EQ(g_pUserData->GetNowMyRank(), c.sent ? 1 : 0);
        result->getParent()->removeFromParent();
        Frames();
    }
}

// A game that ends after the ranking week's end (Sunday 23:59:59 on the ranking clock): the
// rank the ranking screen read before it is last week's, so the rank this game reaches in the
// new week opens no rank-up screen; a game ending a second earlier keeps it.
TEST_F(GameResultTest, ARankFromTheWeekBeforeTheResetIsNoRankBeforeTheGame) {
    const struct {
        int secondsSinceRankingScreen;
        int rankBefore;
    } cases[] = {{59, 10}, {61, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsSinceRankingScreen);
        g_rankTime.SetDateSeqYMD("20261227");  // a Sunday
        g_rankTime.SetTimeSeqHMS("235900");
        g_RankingTimeGap = kNowSeconds - c.secondsSinceRankingScreen;
        g_UserData.SetBeforeMyRank(10);
        GameResult* result = Open();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(g_pUserData->GetBeforeMyRank(), c.rankBefore);
        ASSERT_TRUE(RunUntil([result] { return result->IsReady(); }));
        EXPECT_EQ(g_pUserData->GetNowMyRank(), 1);
        result->getParent()->removeFromParent();
        Frames();
    }
}

// Two levels at once: both rewards are paid, and the level-up popup the game screen opens
// once the result has closed shows both, with their sum.
TEST_F(GameResultTest, TwoLevelsAtOnceArePaidAndShownByTheLevelUpPopupThatFollows) {
    g_UserData.SetGameExp(1120);  // 99 + 112 points: level 2 (100) and level 3 (110)
    GameResult* result = Open();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(RunUntil([result] { return result->IsReady(); }));
    EXPECT_EQ(g_UserData.GetLevel(), 30);
    EXPECT_EQ(g_UserData.GetExp(), 10);
    EXPECT_EQ(g_UserData.GetMoney(), 10000 + 2000 + 3000 + 2500);
    EXPECT_TRUE(g_bIsLevelUp);
    EXPECT_EQ(OnServer(ProfileKey::FreeMoney), "1750");
    EXPECT_EQ(OnServer(ProfileKey::UserLevel), "3");

    Tap(result->GetButton(GameResult::kOkTag));
    Frames(40);
    // As the game screen does on "GameResultPopup" 2.
    g_nPopupIndex = 8;
    engine::Scene* holder = PopupClass::createScene();
    ASSERT_NE(holder, nullptr);
    m_host->addChild(holder, GameResult::kOverlayZ, GameResult::kOverlayTag);
    PopupClass* popup = nullptr;
    for (engine::Node* child : holder->getChildren()) {
        popup = popup ? popup : dynamic_cast<PopupClass*>(child);
    }
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> coinBox;
    std::vector<engine::Node*> pending{
        engine::ui::Helper::seekWidgetByName(popup->GetPanel(), "img_coin_box")};
    ASSERT_NE(pending.front(), nullptr);
    while (!pending.empty()) {
        engine::Node* node = pending.back();
        pending.pop_back();
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            coinBox.push_back(label->getString());
        }
        for (engine::Node* child : node->getChildren()) {
            pending.push_back(child);
        }
    }
    std::sort(coinBox.begin(), coinBox.end());
    EXPECT_EQ(coinBox, (std::vector<std::string>{"500", "LV. 2 +200  LV. 3 +300"}));
}

// A save cut without a reply: the network popup shows over the spinner, the host's
// button-restoring call changes nothing while the game is not saved, and the popup's button
// saves it once.
TEST_F(GameResultTest, ACutSaveKeepsTheButtonsOffEvenForTheHostUntilThePopupsRetryHasSavedIt) {
    quorvane::test::BreakingProxy proxy(
        m_server.Port(), [](const std::string& request) { return request.rfind("0203&", 0) == 0; });
    proxy.Break(quorvane::test::BreakingProxy::Fault::Cut);
    g_SrvEnv.SetServerTable("127.0.0.1", std::stoi(proxy.Address().substr(10)));
    GameResult* result = Open();
    ASSERT_NE(result, nullptr);
    const auto networkPopup = [result] {
        auto* popup = dynamic_cast<PopupClass*>(result->getChildByTag(GameResult::kOverlayTag));
        return popup && popup->IsReady() ? popup : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return networkPopup() != nullptr; }));
    EXPECT_EQ(networkPopup()->GetKind(), 4);
    proxy.Break(quorvane::test::BreakingProxy::Fault::None);
    HostCallbacks::SetButtonEnable(10003);
    Frames(10);
    EXPECT_FALSE(result->GetButton(GameResult::kOkTag)->isTouchEnabled());
    EXPECT_FALSE(result->GetButton(GameResult::kBoastTag)->isTouchEnabled());
    EXPECT_FALSE(result->IsSaved());

    engine::Node* retry = networkPopup()->GetPanel()->getChildByTag(400);
    ASSERT_NE(retry, nullptr);
    Tap(retry);
    ASSERT_TRUE(RunUntil([result] { return result->IsReady(); }));
    EXPECT_TRUE(result->GetButton(GameResult::kOkTag)->isTouchEnabled());
    EXPECT_EQ(proxy.Broken(), 1);
    EXPECT_EQ(OnServer(ProfileKey::PlayCount), "5");
    EXPECT_EQ(OnServer(ProfileKey::HighScore), "13091");
}

// The game's save reaches the server only once its pending entry is on disk, so a crash or a
// lost reply from then on always finds it at the next start: a relay in front of the real
// server reads the settings file at the moment the save arrives. Settings that cannot be
// written (a file stands where their folder should be) do not hold the save back: the game
// was played, and the server storing it is then its keeping.
TEST_F(GameResultTest, TheSaveGoesOutOnceItsPendingEntryIsOnDisk) {
    const struct {
        const char* name;
        const char* settingsFile;
        bool kept;
        const char* playCount;  // on the server after the game: one game more each time
    } cases[] = {{"settings written", "settings.json", true, "5"},
                 {"settings cannot be written", "blocked/settings.json", false, "6"}};
    m_dir.WriteFile("blocked", "a file where the settings folder should be");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string settingsPath = m_dir.Path() + "/" + c.settingsFile;
        engine::UserDefault settings(settingsPath);
        engine::UserDefault* previous = g_pUserKey;
        g_pUserKey = &settings;
        const int serverPort = m_server.Port();
        const quorvane::test::KeptOnArrivalRelay relay(
            serverPort, settingsPath, pending_save::kResultKey,
            [](const std::string& request) { return request.rfind("0203&", 0) == 0; });
        g_SrvEnv.SetServerTable("127.0.0.1", relay.Port());
        GameResult* result = Open();
        ASSERT_NE(result, nullptr);
        const bool ready = RunUntil([result] { return result->IsReady(); });
        WaitForOutside();
        g_pUserKey = previous;
        ASSERT_TRUE(ready);
        EXPECT_EQ(relay.Kept(), std::vector<bool>{c.kept});
        EXPECT_TRUE(result->IsSaved());
        g_SrvEnv.SetServerTable("127.0.0.1", serverPort);
        EXPECT_EQ(OnServer(ProfileKey::PlayCount), c.playCount);
        result->removeFromParent();
    }
}

// A step the server refuses (a reply whose code is a decision, not a lost connection) is not
// asked again for ever: the network popup says so once, and its button lets the player go on
// with the game kept in the record. A refused account change stores nothing; a refused
// ranking update leaves the profile saved and the week as it was, and no climb.
TEST_F(GameResultTest, AStepTheServerRefusesShowsThePopupOnceAndThenLetsThePlayerGoOn) {
    const struct {
        const char* code;
        const char* playCountStored;
        const char* weekScore;
    } cases[] = {
        {"0203&", "0", ""},
        {"0199&", "5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string code = c.code;
        quorvane::test::BreakingProxy proxy(m_server.Port(), [code](const std::string& request) {
            return request.rfind(code, 0) == 0;
        });
        proxy.Break(quorvane::test::BreakingProxy::Fault::Refuse);
        g_SrvEnv.SetServerTable("127.0.0.1", std::stoi(proxy.Address().substr(10)));
        g_UserData.SetPlayCount(40);
        g_UserData.SetGameScore(123450);
        GameResult* result = Open();
        ASSERT_NE(result, nullptr);
        const auto networkPopup = [result] {
            auto* popup = dynamic_cast<PopupClass*>(result->getChildByTag(GameResult::kOverlayTag));
            return popup && popup->IsReady() ? popup : nullptr;
        };
        ASSERT_TRUE(RunUntil([&] { return networkPopup() != nullptr; }));
        EXPECT_EQ(networkPopup()->GetKind(), 4);
        EXPECT_FALSE(result->GetButton(GameResult::kOkTag)->isTouchEnabled());
        Tap(networkPopup()->GetPanel()->getChildByTag(400));
        ASSERT_TRUE(RunUntil([result] { return result->IsReady(); }, 200));
        EXPECT_EQ(result->getChildByTag(GameResult::kOverlayTag), nullptr);
        EXPECT_FALSE(result->IsSaved());
        EXPECT_TRUE(result->GetButton(GameResult::kOkTag)->isTouchEnabled());
        EXPECT_EQ(proxy.Broken(), 1);
        EXPECT_EQ(g_pUserData->GetNowMyRank(), 0);
        EXPECT_EQ(g_pUserData->GetPlayCount(), 50);  // the record keeps the game
        EXPECT_EQ(OnServer(ProfileKey::PlayCount), c.playCountStored);
        CRankingProcess ranking;
        ASSERT_TRUE(ranking.QueryMy(kPlayer));
        ASSERT_FALSE(ranking.GetMyRankingList().empty());
        EXPECT_EQ(ranking.GetMyRankingList().front().GetScore(), c.weekScore);
        result->getParent()->removeFromParent();
        Frames();
    }
}

// Without a host activity nobody shares and nobody answers with the button-restoring call:
// the boast gives the buttons back at once instead of leaving the screen without a way on.
TEST_F(GameResultTest, WithoutAHostTheBoastButtonGivesTheButtonsBack) {
    GameResult* result = Open();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(RunUntil([result] { return result->IsReady(); }));
    engine::ui::Button* boast = result->GetButton(GameResult::kBoastTag);
    engine::ui::Button* ok = result->GetButton(GameResult::kOkTag);
    ASSERT_NE(boast, nullptr);
    ASSERT_NE(ok, nullptr);
    Tap(boast);
    // Until the share has been asked (0.2 s after the release) neither button takes a press.
    EXPECT_FALSE(ok->isTouchEnabled());
    EXPECT_FALSE(boast->isTouchEnabled());
    EXPECT_FALSE(result->IsReady());
    Frames(30);
    EXPECT_TRUE(result->IsReady());
    EXPECT_FALSE(IsOutsideWaitOpen());
    EXPECT_TRUE(ok->isTouchEnabled());
    EXPECT_TRUE(boast->isTouchEnabled());

    // OK still closes the screen.
    std::vector<std::string> codes;
    g_pNoti->addObserver(&codes, "GameResultPopup",
                         [&codes](const std::string& code) { codes.push_back(code); });
    Tap(ok);
    Frames(40);
    g_pNoti->removeAllObservers(&codes);
    EXPECT_EQ(codes, std::vector<std::string>{"2"});
}

}  // namespace
