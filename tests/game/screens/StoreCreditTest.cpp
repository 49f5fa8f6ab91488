// The pending store credit in the settings store: what is kept, what is read back, and what a
// start decides from the money the server holds.
#include "screens/StoreCredit.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "OwnSettingsStoreTest.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "host/HostCallbacks.h"
#include "state/Globals.h"
#include "state/HostScreens.h"
#include "state/UserData.h"
#include "support/TestEnvironment.h"

namespace {

using game::StoreCredit;
namespace store_credit = game::store_credit;

class StoreCreditTest : public OwnSettingsStoreTest {
protected:
    void Store(const std::string& text) {
        ASSERT_TRUE(m_settings->setStringForKey(store_credit::kSettingsKey, text));
    }
};

TEST_F(StoreCreditTest, AKeptCreditIsReadBackForItsPlayerOnlyAndGoneOnceCleared) {
    ASSERT_TRUE(store_credit::KeepPending({"gPlayer", 300, 1300, 2, 1100}));
    const std::optional<StoreCredit> credit = store_credit::Pending("gPlayer");
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->paidBefore, 300);
    EXPECT_EQ(credit->paidAfter, 1300);
    EXPECT_EQ(credit->countAfter, 2);
    EXPECT_EQ(credit->price, 1100);
    EXPECT_FALSE(store_credit::Pending("gSomeoneElse"));
    // A later run reads it from the file, once it is there: the update that carries the
    // credit waits so before it goes out.
    ASSERT_TRUE(m_settings->flush());
    engine::UserDefault reread(m_dir.Path() + "/settings.json");
    EXPECT_NE(reread.getStringForKey(store_credit::kSettingsKey, "").find("\"paidAfter\":1300"),
              std::string::npos);
    store_credit::ClearPending();
    EXPECT_FALSE(store_credit::Pending("gPlayer"));
}

// A second credit kept while one is pending keeps the money the first was added to.
TEST_F(StoreCreditTest, ASecondCreditKeepsTheMoneyTheFirstWasAddedTo) {
    ASSERT_TRUE(store_credit::KeepPending({"gPlayer", 300, 1300, 2, 1100}));
    ASSERT_TRUE(store_credit::KeepPending({"gPlayer", 1300, 4600, 3, 3300}));
    const std::optional<StoreCredit> credit = store_credit::Pending("gPlayer");
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->paidBefore, 300);
    EXPECT_EQ(credit->paidAfter, 4600);
    EXPECT_EQ(credit->countAfter, 3);
}

TEST_F(StoreCreditTest, AnEntryThatCannotBeReadCountsAsNone) {
    for (const char* text : {"not json", "[]", "{\"player\":7}",
                             "{\"player\":\"gPlayer\",\"paidBefore\":0,\"paidAfter\":\"1000\","
                             "\"countAfter\":1}",
                             "{\"player\":\"gPlayer\",\"paidAfter\":1000,\"countAfter\":1}"}) {
        SCOPED_TRACE(text);
        Store(text);
        EXPECT_FALSE(store_credit::Pending("gPlayer"));
    }
    // Without a price the money still counts.
    Store("{\"player\":\"gPlayer\",\"paidBefore\":0,\"paidAfter\":1000,\"countAfter\":1}");
    const std::optional<StoreCredit> credit = store_credit::Pending("gPlayer");
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->paidAfter, 1000);
    EXPECT_EQ(credit->price, 0);
}

// The host's answer to a purchase whose store is gone (its scene was replaced while the host
// answered): a confirmed purchase is credited to the record and kept as pending, once however
// often the answer comes; a declined one leaves nothing. The answer goes through the host
// callbacks as the host sends it.
class StoreAnswerWithoutStoreTest : public StoreCreditTest {
protected:
    void SetUp() override {
        StoreCreditTest::SetUp();
        engine::Director::getInstance()->reset();
        game::g_pItemStore = nullptr;
        store_credit::TakeAsked();
        game::UserData& record = *game::g_pUserData;
        record.SetUserID("gPlayer");
        record.SetBuyMoney(3000);      // tenfold: 300 shown
        record.SetTempBuyMoney(2000);  // 100 of it spent on the ready screen so far
        record.SetBuyCount(10);
    }
    void TearDown() override {
        store_credit::TakeAsked();
        game::g_purchaseAnswerWithoutStore = nullptr;
        engine::Director::getInstance()->reset();
        StoreCreditTest::TearDown();
    }
    static void Answer(bool confirmed) {
        game::HostCallbacks::SendResult(confirmed);
        engine::Director::getInstance()->tick(1.0f / 60.0f);
    }
};

TEST_F(StoreAnswerWithoutStoreTest, AConfirmedPurchaseIsKeptPendingOnce) {
    store_credit::Ask({"gPlayer", 1000, 1100});
    Answer(true);
    std::optional<StoreCredit> credit = store_credit::Pending("gPlayer");
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->paidBefore, 300);
    EXPECT_EQ(credit->paidAfter, 1300);
    EXPECT_EQ(credit->countAfter, 2);
    EXPECT_EQ(credit->price, 1100);
    const game::UserData& record = *game::g_pUserData;
    EXPECT_EQ(record.GetBuyMoney(), 13000);
    EXPECT_EQ(record.GetTempBuyMoney(), 12000);  // what was spent on the screen stays spent
    EXPECT_EQ(record.GetBuyCount(), 20);
    // The same answer again (or a late one) credits nothing more.
    Answer(true);
    credit = store_credit::Pending("gPlayer");
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->paidAfter, 1300);
    EXPECT_EQ(record.GetBuyMoney(), 13000);
    EXPECT_EQ(record.GetBuyCount(), 20);
}

TEST_F(StoreAnswerWithoutStoreTest, ADeclinedOrUnaskedPurchaseLeavesNothing) {
    store_credit::Ask({"gPlayer", 1000, 1100});
    Answer(false);
    Answer(true);  // nothing is awaited any more
    EXPECT_FALSE(store_credit::Pending("gPlayer"));
    EXPECT_EQ(game::g_pUserData->GetBuyMoney(), 3000);
    EXPECT_EQ(game::g_pUserData->GetBuyCount(), 10);
}

TEST_F(StoreAnswerWithoutStoreTest, APurchaseOfAnotherPlayerIsNotCreditedToThisOne) {
    store_credit::Ask({"gSomeoneElse", 1000, 1100});
    Answer(true);
    EXPECT_FALSE(store_credit::Pending("gPlayer"));
    EXPECT_FALSE(store_credit::Pending("gSomeoneElse"));
    EXPECT_EQ(game::g_pUserData->GetBuyMoney(), 3000);
}

// The record a stored credit is applied to: one read from the server without it gains the
// amount; one that carries it already (credited when the billing confirmed) keeps its working
// copy, so what the ready screen spent from it stays spent.
TEST(StoreCreditRecord, ACreditIsAppliedToTheRecordOnlyWhereItIsMissing) {
    const StoreCredit credit{"gPlayer", 300, 1300, 2, 1100};
    struct Case {
        const char* name;
        int buyMoney, tempBuyMoney;  // tenfold, before
        int wantBuyMoney, wantTempBuyMoney;
    };
    const Case cases[] = {
        {"without it", 3000, 3000, 13000, 13000},
        {"without it, some spent on the screen", 3000, 1000, 13000, 11000},
        {"carrying it, some spent on the screen", 13000, 8000, 13000, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::UserData record;
        record.SetBuyMoney(c.buyMoney);
        record.SetTempBuyMoney(c.tempBuyMoney);
        record.SetBuyCount(10);
        store_credit::ApplyToRecord(record, credit);
        EXPECT_EQ(record.GetBuyMoney(), c.wantBuyMoney);
        EXPECT_EQ(record.GetTempBuyMoney(), c.wantTempBuyMoney);
        EXPECT_EQ(record.GetBuyCount(), c.buyMoney == 13000 ? 10 : 20);
    }
}

TEST(StoreCreditDecision, TheServersMoneyDecidesWhetherTheCreditIsSent) {
    const StoreCredit credit{"gPlayer", 300, 1300, 2, 1100};
    struct Case {
        long long serverPaid;
        store_credit::StartDecision decision;
    };
    const Case cases[] = {
        {300, store_credit::StartDecision::Send},     // still without it
        {1300, store_credit::StartDecision::Stored},  // the update reached it
        {800, store_credit::StartDecision::Stale},    // a later save spent some of it
        {0, store_credit::StartDecision::Stale},     {5000, store_credit::StartDecision::Stale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverPaid);
        EXPECT_EQ(store_credit::DecideAtStart(credit, c.serverPaid), c.decision);
    }
}

}  // namespace
