/*
 * Exercises SqliteStore directly on a real database file, with no server or request parsing in
 * between. Each test works in its own temporary directory, so the tests share no state. A restart
 * is played out by destroying one store and opening another on the same path. Where a test needs
 * to know what is on disk, it opens the file through the sqlite3 library and queries it.
 */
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
        // This store is destroyed at the end of the block, so the second Open below has only the
        // file to go by.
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
    // SQLite records write-ahead logging in the database file itself, so this plain connection
    // reports it without having set it.
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    // The statement must be finalized first: sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_finalize(mode);
    sqlite3_close(db);
}

TEST(SqliteStoreTest, AFileThatIsNotADatabaseIsRefused) {
    quorvane::test::TempDir dir;
    // The content has to be non-empty, since SQLite takes an empty file for a new database; 4096
    // bytes of x lack its file header.
    const std::string path = dir.WriteFile("server.db", std::string(4096, 'x'));
    std::string error;
    EXPECT_FALSE(SqliteStore::Open(path, &error));
    EXPECT_NE(error.find(path), std::string::npos);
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
        // Multiples of 3 from 0 to 27 give ten records of 8001, and the other twenty are 8003.
        record.code = i % 3 == 0 ? "8001" : "8003";
        record.userId = "P" + std::to_string(i);
        batch.push_back(record);
    }
    ASSERT_EQ(store->StoreStatistics(batch, 2, 10), StoreStatus::Ok);
    // An empty batch still adds its malformed count: 2 + 3 gives the 5 expected below. The counts
    // by code add up to 30 although only 10 rows are kept, so they cannot come from counting rows.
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
    // MIN compares user_id as text, which matches number order within P20 to P29 because the ids
    // are equally long.
    sqlite3_prepare_v2(db, "SELECT COUNT(*), MIN(user_id) FROM statistics", -1, &rows, nullptr);
    ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(rows, 0), 10);
    // The newest ten are P20 to P29.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)), "P20");
    sqlite3_finalize(rows);
    sqlite3_close(db);
}

}  // namespace

namespace {}  // namespace

namespace {

// After a restart the store takes in the players seen last before it serves: what it then
// answers from memory is what the file holds, and a write still replaces it.
TEST(SqliteStoreTest, ProfilesTakenInAtStartAreTheStoredOnesAndAWriteReplacesThem) {
    quorvane::test::TempDir dir;
    const std::string path = dir.Path() + "/server.db";
    // The Monday of the week that holds 20141001. Scores are written, taken in and read under this
    // same value.
    const int week = 20140929;
    // Serves both as the key in ChangePlayer's list and as the index into Profile::values.
    const int money = FindProfileKey("FREE_MONEY=");
    std::string error;
    std::vector<Profile> stored(3);
    {
        std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, &error);
        ASSERT_TRUE(store) << error;
        for (int i = 0; i < 3; ++i) {
            const std::string id = "P" + std::to_string(i);
            ASSERT_EQ(store->InsertPlayer(NewPlayer{id, "4B696D", "ko", ""}, 20141001),
                      StoreStatus::Ok);
            ASSERT_EQ(store->ChangePlayer(id, {{money, std::to_string(100 * i)}}), StoreStatus::Ok);
            ASSERT_EQ(store->LoadPlayer(id, &stored[static_cast<std::size_t>(i)]), StoreStatus::Ok);
        }
        // Only P1 gets a score, so P0 and P2 show that a missing score is read back as Ok with no
        // value.
        ASSERT_EQ(store->SubmitScore(week, "P1", "4B696D", 700), StoreStatus::Ok);
    }
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, &error);
    ASSERT_TRUE(store) << error;
    store->KeepRecentProfiles(week);
    for (int i = 0; i < 3; ++i) {
        const std::string id = "P" + std::to_string(i);
        Profile profile;
        // The day is the one the players were inserted on, so no day's roll-over should alter the
        // values compared with the stored ones.
        ASSERT_EQ(store->QueryPlayerForDay(id, 20141001, &profile), StoreStatus::Ok);
        EXPECT_EQ(profile.name, stored[static_cast<std::size_t>(i)].name);
        EXPECT_EQ(profile.language, stored[static_cast<std::size_t>(i)].language);
        EXPECT_EQ(profile.values, stored[static_cast<std::size_t>(i)].values);
        std::optional<std::int64_t> score;
        ASSERT_EQ(store->WeekScore(week, id, &score), StoreStatus::Ok);
        EXPECT_EQ(score, i == 1 ? std::optional<std::int64_t>(700) : std::nullopt) << id;
    }
    // P2 was taken in with 200 and no score, so reading back 5 and 900 shows that both writes got
    // past what was held.
    ASSERT_EQ(store->ChangePlayer("P2", {{money, "5"}}), StoreStatus::Ok);
    ASSERT_EQ(store->SubmitScore(week, "P2", "4B696D", 900), StoreStatus::Ok);
    Profile profile;
    ASSERT_EQ(store->QueryPlayerForDay("P2", 20141001, &profile), StoreStatus::Ok);
    EXPECT_EQ(profile.values[static_cast<std::size_t>(money)], "5");
    std::optional<std::int64_t> score;
    ASSERT_EQ(store->WeekScore(week, "P2", &score), StoreStatus::Ok);
    EXPECT_EQ(score, std::optional<std::int64_t>(900));
}

}  // namespace
