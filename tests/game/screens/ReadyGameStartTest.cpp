// The ready screen's start against the real game server started by the test: what the
// server holds after a start with items, after a start with none (no exchange at all), and
// after items were chosen and the screen was left by the back key.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ReadyGameFixture.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "net/OutsideWait.h"
#include "net/ServerEnv.h"
#include "screens/PendingSave.h"
#include "screens/ReadyGame.h"
#include "screens/StoreCredit.h"
#include "state/Globals.h"
#include "support/KeptOnArrivalRelay.h"
#include "support/ServerProcess.h"
#include "support/SettableReplyServer.h"
#include "support/WireText.h"
#include "util/LinkSettings.h"

using namespace game;

namespace {

using game::ReadyGame;
using quorvane::test::ServerProcess;

// The screens' settings store for one test: a store over the given file in place of the
// shared one, and the shared one back afterwards.
class SettingsStoreInPlace {
public:
    explicit SettingsStoreInPlace(const std::string& path) : m_store(path), m_previous(g_pUserKey) {
        g_pUserKey = &m_store;
    }
    ~SettingsStoreInPlace() { g_pUserKey = m_previous; }

private:
    engine::UserDefault m_store;
    engine::UserDefault* m_previous;
};

class ReadyGameStart : public ReadyGameFixture {
protected:
    void SetUp() override {
        ReadyGameFixture::SetUp();
        ASSERT_GT(m_server.Port(), 0) << m_server.LogText();
        g_SrvEnv.SetServerTable("127.0.0.1", m_server.Port());
        g_SrvEnv.SetLanguage("ko");
        g_SrvEnv.SetGCMRegID("");
        CAccountProcess account;
        ASSERT_TRUE(account.UserInsert(g_UserData.GetUserID(), "52454144"));
        ASSERT_EQ(account.GetResultCode(), "0000");
    }

    // Stores shown values on the server and the same values, tenfold, in the record.
    void StoreOnServer(int freeShown, int boughtShown, const std::map<int, int>& stockShown) {
        CAccountProcess account;
        account.SetProfileValue(ProfileKey::FreeMoney, std::to_string(freeShown));
        account.SetProfileValue(ProfileKey::PaidMoney, std::to_string(boughtShown));
        for (const auto& [item, count] : stockShown) {
            account.SetProfileValue(ItemStockKey(item + 1), std::to_string(count));
            SetStock(item, count);
        }
        ASSERT_TRUE(account.UserChange(g_UserData.GetUserID()));
        ASSERT_EQ(account.GetResultCode(), "0000");
        SetMoney(freeShown, boughtShown);
    }

    // The profile as the server holds it, read through the protocol.
    std::string OnServer(ProfileKey key) {
        CAccountProcess account;
        if (!account.UserQuery(g_UserData.GetUserID()) || account.GetResultCode() != "0000") {
            return "(query failed)";
        }
        return account.GetProfileValue(key);
    }

    // Presses start and runs until the screen has gone (or a bound of frames).
    void StartAndLeave() {
        TapTag(ReadyGame::kStartTag);
        ASSERT_TRUE(WaitForRequest());
        for (int frame = 0; frame < 600 && ReadyGameIsShowing(); ++frame) {
            Frames();
        }
    }

    quorvane::test::TempDir m_dir;
    ServerProcess m_server{m_dir.Path() + "/server.db", kDefaultFieldKey};
};

TEST_F(ReadyGameStart, AStartWithItemsSavesTheWorkingCopiesBeforeTheGame) {
    StoreOnServer(1000, 300, {{3, 2}});
    ASSERT_NE(Open(), nullptr);
    TapTag(ReadyGame::kItemTagBase + 3);  // from the stock: 2 -> 1
    TapTag(ReadyGame::kItemTagBase + 0);  // bought: 300 bought + 200 free
    StartAndLeave();
    EXPECT_FALSE(ReadyGameIsShowing());

    EXPECT_EQ(OnServer(ProfileKey::FreeMoney), "800");
    EXPECT_EQ(OnServer(ProfileKey::PaidMoney), "0");
    EXPECT_EQ(OnServer(ProfileKey::Item4), "1");
    EXPECT_EQ(g_UserData.GetMoney(), 8000);
    EXPECT_EQ(g_UserData.GetBuyMoney(), 0);
    EXPECT_EQ(g_UserData.GetItemCount(3), 10);
    EXPECT_EQ(g_vtSlotIndex, (std::vector<int>{3, 0, -1}));
    EXPECT_EQ(g_UserData.GetUseItem_4(), 10);
    EXPECT_EQ(g_UserData.GetUseItem_1(7), 7);
    EXPECT_EQ(Plays("android/sound/effect_play.ogg"), 1u);
}

TEST_F(ReadyGameStart, AStartWithNoSlotUsedGoesToTheGameWithoutContactingTheServer) {
    // A stand-in server that records every request: none may arrive.
    quorvane::test::SettableReplyServer watcher;
    g_SrvEnv.SetServerTable("127.0.0.1", watcher.Port());
    SetMoney(1000, 0);
    ASSERT_NE(Open(), nullptr);
    TapTag(ReadyGame::kStartTag);
    for (int frame = 0; frame < 300 && ReadyGameIsShowing(); ++frame) {
        Frames();
    }
    EXPECT_FALSE(ReadyGameIsShowing());
    EXPECT_FALSE(IsOutsideWaitOpen());
    EXPECT_TRUE(watcher.Requests().empty());
    EXPECT_EQ(g_UserData.GetMoney(), 10000);
}

TEST_F(ReadyGameStart, TheBackKeyAfterBuyingItemsLeavesTheServersMoneyUntouched) {
    StoreOnServer(1000, 300, {{1, 1}});
    ASSERT_NE(Open(), nullptr);
    TapTag(ReadyGame::kItemTagBase + 0);
    TapTag(ReadyGame::kItemTagBase + 1);
    TapTag(ReadyGame::kItemTagBase + 7);
    ASSERT_EQ(g_UserData.GetTempMoney() + g_UserData.GetTempBuyMoney(), 0);
    BackKey();
    for (int frame = 0; frame < 120 && ReadyGameIsShowing(); ++frame) {
        Frames();
    }
    EXPECT_FALSE(ReadyGameIsShowing());
    EXPECT_EQ(OnServer(ProfileKey::FreeMoney), "1000");
    EXPECT_EQ(OnServer(ProfileKey::PaidMoney), "300");
    EXPECT_EQ(OnServer(ProfileKey::Item2), "1");
    EXPECT_EQ(g_UserData.GetMoney(), 10000);
    EXPECT_EQ(g_UserData.GetBuyMoney(), 3000);
    EXPECT_EQ(g_UserData.GetItemCount(1), 10);

    // The next visit starts from the real values again.
    g_vtSlotIndex.assign(3, -1);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(g_UserData.GetTempMoney(), 10000);
    EXPECT_EQ(g_UserData.GetTempBuyMoney(), 3000);
    EXPECT_EQ(g_UserData.GetTempItemCount(1), 10);
}

TEST_F(ReadyGameStart, AnUpgradeAndThenTheBackKeyLeaveOnlyTheUpgradesPriceSpentOnTheServer) {
    StoreOnServer(1000, 300, {});
    ASSERT_NE(Open(), nullptr);
    TapTag(ReadyGame::kItemTagBase + 0);  // 500, dropped by the back key
    OpenUpgradeWindow();
    TapTag(ReadyGame::kBuyLevelTagBase + 1);  // 300
    ASSERT_TRUE(WaitForRequest());
    m_backend.advanceSeconds(1.2);
    BackKey();
    EXPECT_FALSE(ReadyGameIsShowing());
    EXPECT_EQ(OnServer(ProfileKey::FreeMoney), "700");
    EXPECT_EQ(OnServer(ProfileKey::PaidMoney), "300");
    EXPECT_EQ(OnServer(ProfileKey::AddLv2), "1");
}

// A store purchase whose update failed is pending while the record already holds it. The
// start's save and an upgrade's save write the bought money from that record, so once the
// server has either, the purchase is stored and no longer pending: here each spends exactly
// the purchase, which leaves the server at the money the purchase was added to, and a pending
// entry would then be sent again at the next start and credit the purchase twice.
TEST_F(ReadyGameStart, ASaveOfTheBoughtMoneyStoresAPendingPurchaseItCarries) {
    struct Case {
        const char* name;
        bool upgrade;
        int credited;  // shown: the pending purchase, spent whole by the save
    };
    const Case cases[] = {{"start", false, 1000}, {"upgrade", true, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::UserDefault settings(m_dir.Path() + "/" + c.name + "-settings.json");
        engine::UserDefault* previous = g_pUserKey;
        g_pUserKey = &settings;
        g_vtSlotIndex.assign(3, -1);
        StoreOnServer(1000, 0, {});
        SetMoney(1000, c.credited);
        ASSERT_TRUE(store_credit::KeepPending({g_UserData.GetUserID(), 0, c.credited, 1, 1100}));
        ASSERT_NE(Open(), nullptr);
        if (c.upgrade) {
            OpenUpgradeWindow();
            TapTag(ReadyGame::kBuyLevelTagBase + 1);
            ASSERT_TRUE(WaitForRequest());
            m_backend.advanceSeconds(1.2);
        } else {
            TapTag(ReadyGame::kItemTagBase + 0);  // 500
            TapTag(ReadyGame::kItemTagBase + 5);  // 500
            StartAndLeave();
            EXPECT_FALSE(ReadyGameIsShowing());
        }
        EXPECT_EQ(OnServer(ProfileKey::PaidMoney), "0");
        EXPECT_EQ(OnServer(ProfileKey::FreeMoney), "1000");
        // The purchase's count travels with it.
        EXPECT_EQ(OnServer(ProfileKey::ItemBuyCount), "1");
        EXPECT_FALSE(store_credit::Pending(g_UserData.GetUserID()));
        // The start's own entry is gone too: the game that follows uses what it bought.
        EXPECT_FALSE(pending_save::Pending(pending_save::kStartKey, g_UserData.GetUserID()));
        g_pUserKey = previous;
    }
}

TEST_F(ReadyGameStart, AFailedStartSaveCommitsNothing) {
    quorvane::test::SettableReplyServer refusing;
    refusing.Answer("9999&0");
    g_SrvEnv.SetServerTable("127.0.0.1", refusing.Port());
    SetMoney(1000, 300);
    SetStock(2, 1);
    ASSERT_NE(Open(), nullptr);
    TapTag(ReadyGame::kItemTagBase + 2);
    TapTag(ReadyGame::kItemTagBase + 0);
    TapTag(ReadyGame::kStartTag);
    ASSERT_TRUE(WaitForRequest());
    m_backend.advanceSeconds(1.0);
    EXPECT_TRUE(ReadyGameIsShowing());
    EXPECT_EQ(g_UserData.GetMoney(), 10000);
    EXPECT_EQ(g_UserData.GetBuyMoney(), 3000);
    EXPECT_EQ(g_UserData.GetItemCount(2), 10);
    EXPECT_FALSE(m_ready->IsKeyboardOn());
    EXPECT_FALSE(ByName("bt_start")->isTouchEnabled());
    // The network popup is up: a late end of the host's review flow gives nothing back.
    m_ready->AddTouchKeyEvent();
    EXPECT_FALSE(m_ready->IsKeyboardOn());
    EXPECT_FALSE(ByName("bt_start")->isTouchEnabled());
    EXPECT_NE(m_ready->getChildByTag(ReadyGame::kOverlayTag), nullptr);
}

// The start save reaches the server only once its pending entry is on disk, so a crash or a
// lost reply from then on always finds the entry at the next start: a relay in front of the
// real server reads the settings file at the moment each save arrives.
TEST_F(ReadyGameStart, TheStartSaveGoesOutOnlyOnceItsPendingEntryIsOnDisk) {
    const std::string settingsPath = m_dir.Path() + "/kept-settings.json";
    SettingsStoreInPlace settings(settingsPath);
    StoreOnServer(1000, 300, {{3, 2}});
    const int serverPort = m_server.Port();
    const quorvane::test::KeptOnArrivalRelay relay(
        serverPort, settingsPath, pending_save::kStartKey,
        [](const std::string& request) { return request.rfind("0203&", 0) == 0; });
    g_SrvEnv.SetServerTable("127.0.0.1", relay.Port());
    ASSERT_NE(Open(), nullptr);
    TapTag(ReadyGame::kItemTagBase + 3);  // from the stock
    TapTag(ReadyGame::kItemTagBase + 0);  // bought
    StartAndLeave();
    EXPECT_FALSE(ReadyGameIsShowing());
    EXPECT_EQ(relay.Kept(), std::vector<bool>{true});
    g_SrvEnv.SetServerTable("127.0.0.1", serverPort);
    EXPECT_EQ(OnServer(ProfileKey::FreeMoney), "800");
    EXPECT_EQ(OnServer(ProfileKey::Item4), "1");
}

// A start save whose pending entry cannot be written (a file stands where the settings
// folder should be) is not sent: an answer lost on its way back could not be handed back
// then. The run ends in the network popup with nothing spent, here or on the server.
TEST_F(ReadyGameStart, AStartSaveWhoseEntryCannotBeKeptIsNotSent) {
    m_dir.WriteFile("blocked", "a file where the settings folder should be");
    SettingsStoreInPlace settings(m_dir.Path() + "/blocked/settings.json");
    StoreOnServer(1000, 300, {{3, 2}});
    quorvane::test::SettableReplyServer watcher;
    g_SrvEnv.SetServerTable("127.0.0.1", watcher.Port());
    ASSERT_NE(Open(), nullptr);
    TapTag(ReadyGame::kItemTagBase + 3);
    TapTag(ReadyGame::kItemTagBase + 0);
    TapTag(ReadyGame::kStartTag);
    ASSERT_TRUE(WaitForRequest());
    m_backend.advanceSeconds(1.0);
    // The request has finished: nothing can reach the server any more.
    EXPECT_TRUE(watcher.Requests().empty());
    EXPECT_TRUE(ReadyGameIsShowing());
    EXPECT_NE(m_ready->getChildByTag(ReadyGame::kOverlayTag), nullptr);
    EXPECT_EQ(g_UserData.GetMoney(), 10000);
    EXPECT_EQ(g_UserData.GetBuyMoney(), 3000);
    EXPECT_EQ(g_UserData.GetItemCount(3), 20);
    g_SrvEnv.SetServerTable("127.0.0.1", m_server.Port());
    EXPECT_EQ(OnServer(ProfileKey::FreeMoney), "1000");
    EXPECT_EQ(OnServer(ProfileKey::PaidMoney), "300");
    EXPECT_EQ(OnServer(ProfileKey::Item4), "2");
}

}  // namespace
