#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

#include "ServerTestSupport.h"
#include "server/ProfileKeys.h"

using namespace server;

using namespace server_test;

namespace {

TEST(SqliteStoreTest, MigrationsRunOnceAndTheDatabaseIsInWriteAheadLogMode) {
    quorvane::test::TempDir dir;
    const std::string path = dir.Path() + "/server.db";
    std::string error;
    {
        std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, &error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->SchemaVersion(), SqliteStore::LatestSchemaVersion());
        ASSERT_EQ(store->InsertPlayer(NewPlayer{"P1", "", "ko", ""}, 20141001), StoreStatus::Ok);
    }
    // A second open finds the schema current and the data kept.
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->SchemaVersion(), SqliteStore::LatestSchemaVersion());
    Profile profile;
    EXPECT_EQ(store->LoadPlayer("P1", &profile), StoreStatus::Ok);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    sqlite3_close(db);
}

TEST(SqliteStoreTest, AFileThatIsNotADatabaseIsRefused) {
    quorvane::test::TempDir dir;
    const std::string path = dir.WriteFile("server.db", std::string(4096, 'x'));
    std::string error;
    EXPECT_FALSE(SqliteStore::Open(path, &error));
    EXPECT_NE(error.find(path), std::string::npos);
}

TEST(SqliteStoreTest, ManyDifferentChangeShapesStayCorrectPastTheStatementCache) {
    quorvane::test::TempDir dir;
    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(dir.Path() + "/server.db", &error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->InsertPlayer(NewPlayer{"P1", "", "ko", ""}, 20141001), StoreStatus::Ok);
    const int items = FindProfileKey("ITEM1=");
    // Every subset of the nine item keys is its own statement: 511 shapes.
    for (int mask = 1; mask < 512; ++mask) {
        std::vector<ProfileChange> changes;
        for (int item = 0; item < 9; ++item) {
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

}  // namespace

namespace {

TEST(SqliteStoreTest, StatisticsKeepOnlyTheNewestDatagramsButCountEveryOne) {
    quorvane::test::TempDir dir;
    const std::string path = dir.Path() + "/server.db";
    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, &error);
    ASSERT_TRUE(store) << error;
    std::vector<StatisticRecord> batch;
    for (int i = 0; i < 30; ++i) {
        StatisticRecord record;
        record.code = i % 3 == 0 ? "8001" : "8003";
        record.userId = "P" + std::to_string(i);
        batch.push_back(record);
    }
    ASSERT_EQ(store->StoreStatistics(batch, 2, 10), StoreStatus::Ok);
    ASSERT_EQ(store->StoreStatistics({}, 3, 10), StoreStatus::Ok);
    StatisticsSummary summary;
    ASSERT_EQ(store->SummariseStatistics(&summary), StoreStatus::Ok);
    EXPECT_EQ(summary.storedByCode,
              (std::vector<std::pair<std::string, std::int64_t>>{{"8001", 10}, {"8003", 20}}));
    EXPECT_EQ(summary.malformed, 5);
    store.reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*), MIN(user_id) FROM statistics", -1, &rows, nullptr);
    ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(rows, 0), 10);
    // The newest ten are P20 to P29.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)), "P20");
    sqlite3_finalize(rows);
    sqlite3_close(db);
}

}  // namespace

namespace {

// Reads run on their own connections while the writer commits: every read sees a whole
// committed state, and a read that starts after a commit sees it.
TEST(SqliteStoreTest, ParallelReadersSeeCommittedChangesInOrder) {
    quorvane::test::TempDir dir;
    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(dir.Path() + "/server.db", &error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->InsertPlayer(NewPlayer{"P1", "", "ko", ""}, 20141001), StoreStatus::Ok);
    const int free = FindProfileKey("FREE_MONEY=");
    const int paid = FindProfileKey("PAID_MONEY=");
    constexpr int kWrites = 200;
    std::atomic<int> committed{0};
    std::atomic<bool> done{false};
    std::atomic<int> inconsistent{0}, stale{0};

    std::vector<std::thread> readers;
    for (int r = 0; r < 6; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                const int before = committed.load();
                Profile profile;
                if (store->LoadPlayer("P1", &profile) != StoreStatus::Ok) {
                    ++inconsistent;
                    continue;
                }
                const int seenFree = std::stoi(profile.values[static_cast<std::size_t>(free)]);
                const int seenPaid = std::stoi(profile.values[static_cast<std::size_t>(paid)]);
                // Both values change in one transaction: a read sees both or neither.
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
        committed = i;
    }
    done = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(inconsistent.load(), 0);
    EXPECT_EQ(stale.load(), 0);
}

}  // namespace
