// The pending store credit in the settings store: what is kept, what is read back, and what a
// start decides from the money the server holds.
#include "screens/StoreCredit.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/UserDefault.h"
#include "state/Globals.h"
#include "support/TestEnvironment.h"

namespace {

using game::StoreCredit;
namespace store_credit = game::store_credit;

class StoreCreditTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = std::make_unique<engine::UserDefault>(m_dir.Path() + "/settings.json");
        m_previous = game::g_pUserKey;
        game::g_pUserKey = m_settings.get();
    }
    void TearDown() override { game::g_pUserKey = m_previous; }

    void Store(const std::string& text) {
        ASSERT_TRUE(m_settings->setStringForKey(store_credit::kSettingsKey, text));
    }

    quorvane::test::TempDir m_dir;
    std::unique_ptr<engine::UserDefault> m_settings;
    engine::UserDefault* m_previous = nullptr;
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
    // A later run reads it from the file.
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
