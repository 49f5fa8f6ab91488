// The awaited saves in the settings store: what is kept from the record (the start's working
// copies, the result's settled values), what is read back, and which side of a save the
// server's profile holds.
#include "screens/PendingSave.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "OwnSettingsStoreTest.h"
#include "base/SettingsFile.h"
#include "engine/platform/UserDefault.h"
#include "net/AccountProcess.h"
#include "net/RequestRunner.h"
#include "state/Globals.h"
#include "state/UserData.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

namespace {

using game::PendingSave;
using game::ProfileKey;
using game::UserData;
namespace pending_save = game::pending_save;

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

using PendingSaveTest = OwnSettingsStoreTest;

TEST_F(PendingSaveTest, TheSaveOfTheWorkingCopiesIsKeptWithWhatTheServerHeldAndReadBack) {
    const PendingSave start =
        pending_save::StartFromWorkingCopies(RecordBeforeTheStart(), "gPlayer", {3, -1, -1});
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
    pending_save::SetAccountValues(account, start, pending_save::Side::After);
    EXPECT_EQ(account.GetProfileValue(ProfileKey::FreeMoney), "800");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::PaidMoney), "0");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::Item4), "1");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::Item1), "");
    pending_save::SetAccountValues(account, start, pending_save::Side::Before);
    EXPECT_EQ(account.GetProfileValue(ProfileKey::FreeMoney), "1000");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::PaidMoney), "300");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::Item4), "2");

    ASSERT_TRUE(pending_save::Keep(pending_save::kStartKey, start));
    EXPECT_FALSE(pending_save::Pending(pending_save::kStartKey, "gSomeoneElse"));
    // A later run reads it from the file (this run's end writes what its store holds).
    m_settings.reset();
    engine::UserDefault reread(m_dir.Path() + "/settings.json");
    game::g_pUserKey = &reread;
    const std::optional<PendingSave> kept =
        pending_save::Pending(pending_save::kStartKey, "gPlayer");
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->values.size(), 3u);
    EXPECT_EQ(kept->values[2].key, ProfileKey::Item4);
    EXPECT_EQ(kept->values[2].before, 2);
    EXPECT_EQ(kept->values[2].after, 1);
    pending_save::Clear(pending_save::kStartKey);
    EXPECT_FALSE(pending_save::Pending(pending_save::kStartKey, "gPlayer"));
}

// Half an entry cannot tell whether the server holds the save, nor what to hand back.
TEST_F(PendingSaveTest, AnEntryThatCannotBeReadCountsAsNone) {
    const char* entries[] = {
        "not json",
        "{\"player\":\"gPlayer\"}",
        "{\"player\":\"gPlayer\",\"values\":[{\"key\":\"FREE_MONEY\",\"before\":1000}]}",
        // Only the keys the start save writes can be handed back.
        "{\"player\":\"gPlayer\",\"values\":[{\"key\":\"GCM_ID\",\"before\":1,\"after\":9}]}",
        "{\"player\":\"gPlayer\",\"values\":[{\"key\":\"FREE_MONEY\",\"before\":\"1000\","
        "\"after\":500}]}",
    };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(m_settings->setStringForKey(pending_save::kStartKey, entry));
        EXPECT_FALSE(pending_save::Pending(pending_save::kStartKey, "gPlayer"));
    }
}

// What the server holds, against each side of the start save: it tells whether the save was
// stored (its price goes back), never arrived, or the account moved on (nothing is sent).
TEST(PendingSaveSides, TheServerHoldsOneSideOfTheStartSaveOrNeither) {
    const PendingSave start =
        pending_save::StartFromWorkingCopies(RecordBeforeTheStart(), "gPlayer", {3, -1, -1});
    EXPECT_TRUE(pending_save::Changes(start));
    struct Case {
        const char* name;
        int free, paid, item4;  // what the server holds, tenfold
        bool holdsBefore, holdsAfter;
    };
    const Case cases[] = {
        {"the save was stored", 8000, 0, 10, false, true},
        {"the save never arrived", 10000, 3000, 20, true, false},
        {"the money moved on", 9000, 0, 10, false, false},
        {"the stock moved on", 8000, 0, 0, false, false},
        {"the bought money moved on", 8000, 1000, 10, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData server;
        server.SetMoney(c.free);
        server.SetBuyMoney(c.paid);
        for (int item = 0; item < UserData::kItemKinds; ++item) {
            server.SetItemCount(item == 3 ? c.item4 : 0);
        }
        EXPECT_EQ(pending_save::Holds(start, server, pending_save::Side::Before), c.holdsBefore);
        EXPECT_EQ(pending_save::Holds(start, server, pending_save::Side::After), c.holdsAfter);
        if (c.holdsAfter) {
            // Handed back, the record holds the earlier values: nothing more is handed back.
            pending_save::ApplyToRecord(server, start, pending_save::Side::Before);
            EXPECT_EQ(server.GetMoney(), 10000);
            EXPECT_EQ(server.GetBuyMoney(), 3000);
            EXPECT_EQ(server.GetItemCount(3), 20);
            EXPECT_FALSE(pending_save::Holds(start, server, pending_save::Side::After));
        }
    }
    // A save that spent nothing (free items only) has nothing to hand back.
    UserData record = RecordBeforeTheStart();
    record.SetTempMoney(record.GetMoney());
    record.SetTempBuyMoney(record.GetBuyMoney());
    EXPECT_FALSE(pending_save::Changes(
        pending_save::StartFromWorkingCopies(record, "gPlayer", {-1, -1, -1})));
}

// The result's save: the record's values before the settlement, and what the account object
// carries for the keys the settlement set (the others are left out of the entry).
TEST(PendingSaveResult, TheResultsSaveHoldsTheKeysItSetsWithTheirEarlierValues) {
    UserData record;
    record.SetLevel(20);
    record.SetMoney(15000);
    record.SetExp(340);
    record.SetPlayCount(40);
    record.SetScore(1234560);
    record.SetCombo(70);
    const PendingSave before = pending_save::ResultBefore(record, "gPlayer");
    EXPECT_FALSE(pending_save::Changes(before));

    game::CAccountProcess account;
    account.SetProfileValue(ProfileKey::UserLevel, "3");
    account.SetProfileValue(ProfileKey::FreeMoney, "2200");
    account.SetProfileValue(ProfileKey::NowExp, "5");
    account.SetProfileValue(ProfileKey::PlayCount, "5");
    account.SetProfileValue(ProfileKey::MaxCombo, "9");
    const PendingSave save = pending_save::WithAccountValues(before, account);
    ASSERT_EQ(save.values.size(), 5u);
    EXPECT_TRUE(pending_save::Changes(save));
    EXPECT_TRUE(pending_save::Holds(save, record, pending_save::Side::Before));
    EXPECT_FALSE(pending_save::Holds(save, record, pending_save::Side::After));

    // Sent at the next start, the save's values reach the record; the best score it did not
    // set stays.
    pending_save::ApplyToRecord(record, save, pending_save::Side::After);
    EXPECT_EQ(record.GetLevel(), 30);
    EXPECT_EQ(record.GetMoney(), 22000);
    EXPECT_EQ(record.GetExp(), 50);
    EXPECT_EQ(record.GetPlayCount(), 50);
    EXPECT_EQ(record.GetCombo(), 90);
    EXPECT_EQ(record.GetScore(), 1234560);
    EXPECT_TRUE(pending_save::Holds(save, record, pending_save::Side::After));
}

// A request thread that reaches its disk wait late, after the program has ended the shared
// settings store (main's end), as a thread the scheduler runs late does: the start save's
// precondition still finds its entry written and the request goes on.
std::mutex g_lateMutex;
std::condition_variable g_lateWake;
bool g_storeEnded = false;

bool StartKeptOnDiskAfterTheEnd() {
    std::unique_lock<std::mutex> lock(g_lateMutex);
    g_lateWake.wait(lock, [] { return g_storeEnded; });
    lock.unlock();
    return pending_save::StartKeptOnDisk();
}

TEST(PendingSaveAtTheEndTest, AStartRequestReachingItsDiskWaitAfterTheProgramsEndStillFindsItKept) {
    quorvane::test::TempDir dir;
    quorvane::test::ScopedEnv home("QUORVANE_HOME", dir.Path());
    quorvane::test::LogCapture log;
    engine::UserDefault::destroyInstance();
    engine::UserDefault* const previous = game::g_pUserKey;
    game::CAccountProcess* const account = game::g_accountProcess;
    game::g_accountProcess = nullptr;  // the request runs and fails at once: no server here
    game::g_pUserKey = engine::UserDefault::getInstance();
    const PendingSave start =
        pending_save::StartFromWorkingCopies(RecordBeforeTheStart(), "gPlayer", {3, -1, -1});
    ASSERT_TRUE(pending_save::Keep(pending_save::kStartKey, start));

    ASSERT_TRUE(game::StartRequest(game::ChangeUserInfo, StartKeptOnDiskAfterTheEnd));
    engine::UserDefault::destroyInstance();
    {
        std::lock_guard<std::mutex> lock(g_lateMutex);
        g_storeEnded = true;
    }
    g_lateWake.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!game::IsRequestFinished() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(game::IsRequestFinished());
    // The precondition let the request run (it found no account object): not held back.
    EXPECT_EQ(log.LinesContaining("ChangeUserInfo no request object").size(), 1u);
    EXPECT_TRUE(log.LinesContaining("could not be kept on disk").empty());
    const base::SettingsFileRead read = base::readSettingsFile(dir.Path() + "/settings.json");
    ASSERT_EQ(read.state, base::SettingsFileRead::State::Read);
    EXPECT_TRUE(read.values.contains(pending_save::kStartKey));

    game::g_pUserKey = previous;
    game::g_accountProcess = account;
    engine::UserDefault::destroyInstance();
}

}  // namespace
