// The ready screen's awaited start save in the settings store: what is kept from the record's
// working copies, what is read back, and what the next start decides from what the server
// holds.
#include "screens/PendingStart.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/UserDefault.h"
#include "net/AccountProcess.h"
#include "state/Globals.h"
#include "state/UserData.h"
#include "support/TestEnvironment.h"

namespace {

using game::PendingStart;
using game::ProfileKey;
using game::UserData;
namespace pending_start = game::pending_start;

// A record as the ready screen leaves it before the start: 1,000 free and 300 bought money,
// two of item 4 (index 3); the working copies after buying an item for 500 (bought money
// first) and taking one item 4 from the stock.
UserData RecordBeforeTheStart() {
    UserData record;
    record.SetMoney(10000);
    record.SetBuyMoney(3000);
    for (int item = 0; item < UserData::kItemKinds; ++item) {
        record.SetItemCount(item == 3 ? 20 : 0);
        record.SetTempItemCount(item == 3 ? 10 : 0);
    }
    record.SetTempMoney(8000);
    record.SetTempBuyMoney(0);
    return record;
}

class PendingStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = std::make_unique<engine::UserDefault>(m_dir.Path() + "/settings.json");
        m_previous = game::g_pUserKey;
        game::g_pUserKey = m_settings.get();
    }
    void TearDown() override { game::g_pUserKey = m_previous; }

    quorvane::test::TempDir m_dir;
    std::unique_ptr<engine::UserDefault> m_settings;
    engine::UserDefault* m_previous = nullptr;
};

TEST_F(PendingStartTest, TheSaveOfTheWorkingCopiesIsKeptWithWhatTheServerHeldAndReadBack) {
    const PendingStart start =
        pending_start::FromWorkingCopies(RecordBeforeTheStart(), "gPlayer", {3, -1, -1});
    ASSERT_EQ(start.values.size(), 3u);
    EXPECT_EQ(start.values[0].key, ProfileKey::FreeMoney);
    EXPECT_EQ(start.values[0].before, 1000);
    EXPECT_EQ(start.values[0].after, 800);
    EXPECT_EQ(start.values[1].key, ProfileKey::PaidMoney);
    EXPECT_EQ(start.values[1].before, 300);
    EXPECT_EQ(start.values[1].after, 0);
    EXPECT_EQ(start.values[2].key, ProfileKey::Item4);
    EXPECT_EQ(start.values[2].before, 2);
    EXPECT_EQ(start.values[2].after, 1);

    // The save sends the working copies; the hand-back sends what the server held.
    game::CAccountProcess account;
    pending_start::SetAccountValues(account, start, pending_start::Side::After);
    EXPECT_EQ(account.GetProfileValue(ProfileKey::FreeMoney), "800");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::PaidMoney), "0");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::Item4), "1");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::Item1), "");
    pending_start::SetAccountValues(account, start, pending_start::Side::Before);
    EXPECT_EQ(account.GetProfileValue(ProfileKey::FreeMoney), "1000");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::PaidMoney), "300");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::Item4), "2");

    ASSERT_TRUE(pending_start::Keep(start));
    EXPECT_FALSE(pending_start::Pending("gSomeoneElse"));
    // A later run reads it from the file.
    engine::UserDefault reread(m_dir.Path() + "/settings.json");
    game::g_pUserKey = &reread;
    const std::optional<PendingStart> kept = pending_start::Pending("gPlayer");
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->values.size(), 3u);
    EXPECT_EQ(kept->values[2].key, ProfileKey::Item4);
    EXPECT_EQ(kept->values[2].before, 2);
    EXPECT_EQ(kept->values[2].after, 1);
    pending_start::Clear();
    EXPECT_FALSE(pending_start::Pending("gPlayer"));
}

// Half an entry cannot tell whether the server holds the save, nor what to hand back.
TEST_F(PendingStartTest, AnEntryThatCannotBeReadCountsAsNone) {
    const char* entries[] = {
        "not json",
        "{\"player\":\"gPlayer\"}",
        "{\"player\":\"gPlayer\",\"values\":[{\"key\":\"FREE_MONEY\",\"before\":1000}]}",
        // Only the keys the start save writes can be handed back.
        "{\"player\":\"gPlayer\",\"values\":[{\"key\":\"USER_LEVEL\",\"before\":1,\"after\":9}]}",
        "{\"player\":\"gPlayer\",\"values\":[{\"key\":\"FREE_MONEY\",\"before\":\"1000\","
        "\"after\":500}]}",
    };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(m_settings->setStringForKey(pending_start::kSettingsKey, entry));
        EXPECT_FALSE(pending_start::Pending("gPlayer"));
    }
}

// The price goes back only when the server holds exactly what the save wrote.
TEST(PendingStartDecision, OnlyTheServerHoldingExactlyTheSaveGetsItsPriceBack) {
    const PendingStart start =
        pending_start::FromWorkingCopies(RecordBeforeTheStart(), "gPlayer", {3, -1, -1});
    struct Case {
        const char* name;
        int free, paid, item4;  // what the server holds, tenfold
        pending_start::Decision decision;
    };
    const Case cases[] = {
        {"the save was stored", 8000, 0, 10, pending_start::Decision::Refund},
        {"the save never arrived", 10000, 3000, 20, pending_start::Decision::Drop},
        {"the money moved on", 9000, 0, 10, pending_start::Decision::Drop},
        {"the stock moved on", 8000, 0, 0, pending_start::Decision::Drop},
        {"the bought money moved on", 8000, 1000, 10, pending_start::Decision::Drop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData server;
        server.SetMoney(c.free);
        server.SetBuyMoney(c.paid);
        for (int item = 0; item < UserData::kItemKinds; ++item) {
            server.SetItemCount(item == 3 ? c.item4 : 0);
        }
        EXPECT_EQ(pending_start::Decide(start, server), c.decision);
        if (c.decision == pending_start::Decision::Refund) {
            pending_start::ApplyBeforeToRecord(server, start);
            EXPECT_EQ(server.GetMoney(), 10000);
            EXPECT_EQ(server.GetBuyMoney(), 3000);
            EXPECT_EQ(server.GetItemCount(3), 20);
            // Handed back, the record holds the earlier values: nothing more is handed back.
            EXPECT_EQ(pending_start::Decide(start, server), pending_start::Decision::Drop);
        }
    }
    // A save that spent nothing (free items only) has nothing to hand back.
    UserData record = RecordBeforeTheStart();
    record.SetTempMoney(record.GetMoney());
    record.SetTempBuyMoney(record.GetBuyMoney());
    const PendingStart free = pending_start::FromWorkingCopies(record, "gPlayer", {-1, -1, -1});
    EXPECT_EQ(pending_start::Decide(free, record), pending_start::Decision::Drop);
}

}  // namespace
