#include <gtest/gtest.h>
#include <sqlite3.h>

#include "ServerTestSupport.h"
#include "server/ProfileKeys.h"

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
