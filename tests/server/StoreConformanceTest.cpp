// The Store interface's promises, checked on every kind of store: SQLite, PostgreSQL, and
// PostgreSQL with its weekly places from Redis.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ServerTestSupport.h"
#include "server/ProfileKeys.h"

using namespace server;
using namespace server_test;

namespace {

// Each test gets its own backing, holding the data directory and any servers, plus a store opened
// on it. A test may drop the store and open it again through backing to see what was kept.
class StoreConformanceTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        backing = std::make_unique<StoreUnderTest>(GetParam());
        // A skip returns from SetUp here, before Open, which would use a cluster that was not
        // created. GoogleTest then leaves the test body out, so no test meets a null store.
        QUORVANE_SKIP_WITHOUT_SERVERS(*backing);
        std::string error;
        store = backing->Open(&error);
        ASSERT_TRUE(store) << error;
    }
    // The store goes first because its database lives in the directory or servers that backing
    // owns. After a skip the store is still null and the reset does nothing.
    void TearDown() override {
        store.reset();
        backing.reset();
    }

    // Declared before store, so member destruction also ends the store before what it runs on.
    std::unique_ptr<StoreUnderTest> backing;
    std::unique_ptr<Store> store;
};

// The kind ends each test's name, as in
// Stores/StoreConformanceTest.AReopenedStoreKeepsEverything/Sqlite.
INSTANTIATE_TEST_SUITE_P(Stores, StoreConformanceTest, AllStoreKinds(), StoreKindName);

TEST_P(StoreConformanceTest, ManyDifferentChangeShapesStayCorrectPastTheStatementCache) {
    ASSERT_EQ(store->InsertPlayer(NewPlayer{"P1", "", "ko", ""}, 20141001), StoreStatus::Ok);
    // The loops reach the item keys as items + 0 to items + 8, so the nine must stay adjacent, in
    // order, in the profile keys.
    const int items = FindProfileKey("ITEM1=");
    // Every subset of the nine item keys is its own statement: 511 shapes.
    for (int mask = 1; mask < 512; ++mask) {
        std::vector<ProfileChange> changes;
        for (int item = 0; item < 9; ++item) {
            // Mask 5 (binary 101) sets items 0 and 2 to "5" and leaves the other seven out of the
            // change.
            if (mask & (1 << item)) {
                changes.emplace_back(items + item, std::to_string(mask));
            }
        }
        ASSERT_EQ(store->ChangePlayer("P1", changes), StoreStatus::Ok) << mask;
    }
    Profile profile;
    ASSERT_EQ(store->LoadPlayer("P1", &profile), StoreStatus::Ok);
    // Item k was last set by the largest mask holding bit k: 511 for all.
    for (int item = 0; item < 9; ++item) {
        EXPECT_EQ(profile.values[static_cast<std::size_t>(items + item)], "511");
    }
}

// Reads run in parallel with the writes: every read sees a whole committed change, and a
// read that starts after a commit sees it.
TEST_P(StoreConformanceTest, ParallelReadersSeeCommittedChangesInOrder) {
    ASSERT_EQ(store->InsertPlayer(NewPlayer{"P1", "", "ko", ""}, 20141001), StoreStatus::Ok);
    const int free = FindProfileKey("FREE_MONEY=");
    const int paid = FindProfileKey("PAID_MONEY=");
    constexpr int kWrites = 200;
    // The highest value known to be committed. Readers may start before the first write, so a new
    // player's two money values must already be equal and numeric: std::stoi throws on other text.
    std::atomic<int> committed{0};
    std::atomic<bool> done{false};
    // Readers only count what goes wrong; the main thread checks the counts once they have ended.
    std::atomic<int> inconsistent{0}, stale{0};

    std::vector<std::thread> readers;
    for (int r = 0; r < 6; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                // Taken before the load, so it is a lower bound: with 7 here, reading 7 or 9 is
                // right and reading 6 is stale. Taken after the load, it could count a commit the
                // read had no chance to see.
                const int before = committed.load();
                Profile profile;
                if (store->LoadPlayer("P1", &profile) != StoreStatus::Ok) {
                    ++inconsistent;
                    continue;
                }
                const int seenFree = std::stoi(profile.values[static_cast<std::size_t>(free)]);
                const int seenPaid = std::stoi(profile.values[static_cast<std::size_t>(paid)]);
                // Both values change in one statement: a read sees both or neither.
                if (seenFree != seenPaid) {
                    ++inconsistent;
                }
                if (seenFree < before) {
                    ++stale;
                }
            }
        });
    }
    for (int i = 1; i <= kWrites; ++i) {
        const std::string value = std::to_string(i);
        ASSERT_EQ(store->ChangePlayer("P1", {{paid, value}, {free, value}}), StoreStatus::Ok);
        // Raised only after ChangePlayer has returned Ok; any earlier, readers would call a write
        // still under way stale.
        committed = i;
    }
    // Readers loop until this is set, so it must come before the joins.
    done = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(inconsistent.load(), 0);
    EXPECT_EQ(stale.load(), 0);
}

// Scores of one player sent at once from many threads (as from several server processes):
// the week keeps the highest, exactly once.
TEST_P(StoreConformanceTest, ConcurrentScoresOfOnePlayerKeepTheHighestOnce) {
    // One of TestWeeks, so with Redis its set is already built when the store opens.
    constexpr int kWeek = 20140929;
    ASSERT_EQ(store->InsertPlayer(NewPlayer{"P1", "4E", "ko", ""}, 20141001), StoreStatus::Ok);
    ASSERT_EQ(store->InsertPlayer(NewPlayer{"P2", "4F", "ko", ""}, 20141001), StoreStatus::Ok);
    // A fixed score below P1's final best, so P2 must end in second place.
    ASSERT_EQ(store->SubmitScore(kWeek, "P2", "4F", 450), StoreStatus::Ok);
    std::atomic<int> failed{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 6; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i) {
                // The 180 products are distinct multiples of 5 from 0 to 895: thread 0 sends 0,
                // 30, 60 and so on, thread 5 sends 25, 55 up to 895. Each thread's scores rise,
                // but across threads a lower score can arrive after a higher one.
                if (store->SubmitScore(kWeek, "P1", "4E", (i * 6 + t) * 5) != StoreStatus::Ok) {
                    ++failed;
                }
            }
        });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    EXPECT_EQ(failed.load(), 0);
    std::optional<std::int64_t> best;
    ASSERT_EQ(store->WeekScore(kWeek, "P1", &best), StoreStatus::Ok);
    // The last turn of thread 5: 179 * 5 = 895.
    EXPECT_EQ(best, std::optional<std::int64_t>((29 * 6 + 5) * 5));
    std::vector<RankEntry> top;
    ASSERT_EQ(store->TopScores(kWeek, 50, &top), StoreStatus::Ok);
    // 181 submissions leave one entry for each of the two players.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].name, "4E");
    EXPECT_EQ(top[0].score, 895);
    EXPECT_EQ(top[1].rank, 2);
    Neighbourhood around;
    ASSERT_EQ(store->NeighbourhoodOf(kWeek, "P2", &around), StoreStatus::Ok);
    // Both optionals are checked before they are dereferenced below. P2 is last of two, so P1
    // stands above and nobody below.
    ASSERT_TRUE(around.own && around.above);
    EXPECT_EQ(around.own->rank, 2);
    EXPECT_EQ(around.above->score, 895);
    EXPECT_FALSE(around.below);
}

TEST_P(StoreConformanceTest, StatisticsCountEveryDatagramAndTheMalformedOnes) {
    std::vector<StatisticRecord> batch;
    for (int i = 0; i < 30; ++i) {
        StatisticRecord record;
        // i = 0, 3, ... 27 gives ten records of 8001; the other twenty are 8003.
        record.code = i % 3 == 0 ? "8001" : "8003";
        record.userId = "P" + std::to_string(i);
        record.text = "\xED\x95\x9C";  // UTF-8 of a Korean syllable, kept as sent
        batch.push_back(record);
    }
    ASSERT_EQ(store->StoreStatistics(batch, 2, 10), StoreStatus::Ok);
    // A batch without records must still add its malformed count: 2 + 3 = 5.
    ASSERT_EQ(store->StoreStatistics({}, 3, 10), StoreStatus::Ok);
    StatisticsSummary summary;
    ASSERT_EQ(store->SummariseStatistics(&summary), StoreStatus::Ok);
    EXPECT_EQ(summary.storedByCode,
              (std::vector<std::pair<std::string, std::int64_t>>{{"8001", 10}, {"8003", 20}}));
    EXPECT_EQ(summary.malformed, 5);
}

// What the operator and the catalogue keep: listed in bytewise order on every store,
// whatever the database's locale.
TEST_P(StoreConformanceTest, VersionsAndNoticesListInBytewiseOrder) {
    for (const char* version : {"b", "B", "a", "_", "1.10", "1.9"}) {
        // Only "B" is stored as false, which shows that each flag stays with its own version.
        ASSERT_EQ(store->SetVersion(version, std::string(version) != "B"), StoreStatus::Ok);
    }
    std::vector<std::pair<std::string, bool>> versions;
    ASSERT_EQ(store->ListVersions(&versions), StoreStatus::Ok);
    // "1.10" precedes "1.9" because the third byte decides, '1' before '9'; no version numbers are
    // compared. Capitals come before "_" and "_" before small letters, where a locale's order
    // could put "a" next to "B".
    EXPECT_EQ(
        versions,
        (std::vector<std::pair<std::string, bool>>{
            {"1.10", true}, {"1.9", true}, {"B", false}, {"_", true}, {"a", true}, {"b", true}}));
    // The empty language is a key like the others and sorts first, giving "", "en", "ko".
    for (const char* language : {"ko", "", "en"}) {
        Notice notice;
        notice.id = std::string("N") + language;
        notice.language = language;
        notice.textKo = "\xEA\xB3\xB5\xEC\xA7\x80";
        ASSERT_EQ(store->SetNotice(notice), StoreStatus::Ok);
    }
    std::vector<Notice> notices;
    ASSERT_EQ(store->ListNotices(&notices), StoreStatus::Ok);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].language, "");
    EXPECT_EQ(notices[1].language, "en");
    EXPECT_EQ(notices[2].textKo, "\xEA\xB3\xB5\xEC\xA7\x80");
    int cleared = 0;
    EXPECT_EQ(store->ClearNotice("en"), StoreStatus::Ok);
    // Clearing what is already gone is reported, not silently accepted. The notices for "" and
    // "ko" remain, hence the count of 2 below.
    EXPECT_EQ(store->ClearNotice("en"), StoreStatus::NotFound);
    EXPECT_EQ(store->ClearAllNotices(&cleared), StoreStatus::Ok);
    EXPECT_EQ(cleared, 2);
}

// A store opened again finds its schema current and its data kept.
TEST_P(StoreConformanceTest, AReopenedStoreKeepsEverything) {
    ASSERT_EQ(store->InsertPlayer(NewPlayer{"P1", "4E", "ko", ""}, 20141001), StoreStatus::Ok);
    ASSERT_EQ(store->AddAchievement("P1", "A1"), StoreStatus::Ok);
    ASSERT_EQ(store->SubmitScore(20140929, "P1", "4E", 700), StoreStatus::Ok);
    // Closed before the second Open, so the answers below come from what backing kept, not from
    // the old object.
    store.reset();
    std::string error;
    store = backing->Open(&error);
    ASSERT_TRUE(store) << error;
    Profile profile;
    EXPECT_EQ(store->LoadPlayer("P1", &profile), StoreStatus::Ok);
    std::vector<std::string> achievements;
    ASSERT_EQ(store->Achievements("P1", &achievements), StoreStatus::Ok);
    EXPECT_EQ(achievements, std::vector<std::string>{"A1"});
    std::optional<std::int64_t> best;
    // With Redis, Open has just rebuilt this week's set.
    ASSERT_EQ(store->WeekScore(20140929, "P1", &best), StoreStatus::Ok);
    EXPECT_EQ(best, std::optional<std::int64_t>(700));
    // The cast gives null for SQLite and matches both PostgreSQL kinds. The two stores' latest
    // schema versions must be equal, so a step added to one needs its counterpart in the other.
    if (auto* postgres = dynamic_cast<PostgresStore*>(store.get())) {
        EXPECT_EQ(postgres->SchemaVersion(), PostgresStore::LatestSchemaVersion());
        EXPECT_EQ(PostgresStore::LatestSchemaVersion(), SqliteStore::LatestSchemaVersion());
    }
}

}  // namespace
