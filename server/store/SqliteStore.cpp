#include "server/store/SqliteStore.h"

#include <sqlite3.h>

#include <string_view>

#include "server/ProfileKeys.h"
#include "server/store/ProfileColumns.h"
#include "server/store/SqliteOperation.h"

// The store's plumbing: opening the database, its reading connections, the statement cache
// and the schema's migrations. The queries of each table are in Sqlite<Table>.cpp beside.

namespace server {

namespace {

constexpr int kReaderConnections = 4;

// Players whose profile the store keeps in memory: about 250 bytes each, 32 MB at most.
constexpr std::size_t kProfileCacheCapacity = 131072;

// The numbered migrations; a database at user_version n gets those after n, in order, each
// in its own transaction. Never edit a released step: add the next one.
std::vector<std::string> Migrations() {
    return {
        // 1: players, weekly scores, catalogue state, rewards, achievements, statistics.
        "CREATE TABLE players (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, "
        "language TEXT NOT NULL" +
            ProfileColumnsSql("INTEGER") +
            ", created_date INTEGER NOT NULL);"
            "CREATE TABLE week_scores (week INTEGER NOT NULL, player_id TEXT NOT NULL, "
            "name TEXT NOT NULL, score INTEGER NOT NULL, reached_seq INTEGER NOT NULL, "
            "PRIMARY KEY (week, player_id));"
            "CREATE INDEX week_scores_order ON week_scores (week, score DESC, reached_seq);"
            "CREATE TABLE counters (name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
            "CREATE TABLE versions (version TEXT PRIMARY KEY NOT NULL, "
            "accepted INTEGER NOT NULL);"
            "CREATE TABLE settings (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
            "CREATE TABLE notices (language TEXT PRIMARY KEY NOT NULL, id TEXT NOT NULL, "
            "reward_type TEXT NOT NULL, amount INTEGER NOT NULL, item_number INTEGER NOT NULL, "
            "text_ko TEXT NOT NULL, text_en TEXT NOT NULL, from_date INTEGER NOT NULL, "
            "until_date INTEGER NOT NULL);"
            "CREATE TABLE rewards (sequence INTEGER PRIMARY KEY AUTOINCREMENT, "
            "player_id TEXT NOT NULL, type TEXT NOT NULL, item_number INTEGER NOT NULL, "
            "amount INTEGER NOT NULL, message TEXT NOT NULL, granted_date INTEGER NOT NULL);"
            "CREATE INDEX rewards_player ON rewards (player_id, sequence);"
            "CREATE TABLE achievements (recorded_seq INTEGER PRIMARY KEY AUTOINCREMENT, "
            "player_id TEXT NOT NULL, achievement TEXT NOT NULL, "
            "UNIQUE (player_id, achievement));"
            "CREATE TABLE statistics (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "code TEXT NOT NULL, user_id TEXT NOT NULL, value1 INTEGER NOT NULL, "
            "value2 INTEGER NOT NULL, items TEXT NOT NULL, client_time TEXT NOT NULL, "
            "text TEXT NOT NULL, received_at TEXT NOT NULL);"
            "CREATE TABLE statistic_counts (code TEXT PRIMARY KEY NOT NULL, "
            "count INTEGER NOT NULL);",
    };
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        *error = "cannot open the database " + path + ": " +
                 (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    CurrentConnection current(store->m_writer.get());
    try {
        sqlite3_busy_timeout(db, 5000);
        // WAL lets the admin command read and write while the server runs; FULL syncs the
        // log at every commit, so an answered change survives a crash of the machine too.
        store->Execute("PRAGMA journal_mode=WAL");
        store->Execute("PRAGMA synchronous=FULL");
        store->Execute("PRAGMA foreign_keys=ON");
        {
            Statement mode = store->Prepare("PRAGMA journal_mode");
            if (!mode.Step() || mode.Text(0) != "wal") {
                throw SqliteError("the database does not accept write-ahead logging");
            }
        }
        store->Migrate();
        store->LoadRankIndex();
    } catch (const SqliteError& e) {
        *error = "cannot prepare the database " + path + ": " + e.what();
        return nullptr;
    }
    if (!store->OpenReaders(path, error)) {
        return nullptr;
    }
    return store;
}

SqliteStore::SqliteStore(sqlite3* db)
    : m_db(db), m_writer(std::make_unique<Connection>()), m_profileCache(kProfileCacheCapacity) {
    m_writer->db = db;
}

// Defined here because the connections can be destroyed only where Connection is a complete type.
SqliteStore::~SqliteStore() = default;

bool SqliteStore::OpenReaders(const std::string& path, std::string* error) {
    for (int i = 0; i < kReaderConnections; ++i) {
        auto reader = std::make_unique<Connection>();
        if (sqlite3_open_v2(path.c_str(), &reader->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            *error = "cannot open the database " + path + " for reading";
            return false;
        }
        sqlite3_busy_timeout(reader->db, 5000);
        // A reader never writes, whatever a bug might ask of it.
        sqlite3_exec(reader->db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
        // Pages are read through a mapping of the file (the system's cache, shared by every
        // reader) instead of a read call each into a private cache of each connection.
        sqlite3_exec(reader->db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
        m_readers.push_back(std::move(reader));
    }
    return true;
}

// Step number n is at index n - 1 and leaves the database at version n, so the number of steps is
// the latest version.
int SqliteStore::LatestSchemaVersion() {
    return static_cast<int>(Migrations().size());
}

int SqliteStore::SchemaVersion() {
    std::lock_guard<std::mutex> lock(m_writer->mutex);
    // Locals are destroyed in reverse order: the statement is reset first, then the previous
    // connection is restored, and the lock goes last.
    CurrentConnection current(m_writer.get());
    Statement version = Prepare("PRAGMA user_version");
    return version.Step() ? static_cast<int>(version.Int(0)) : 0;
}

// Unlike Prepare, this runs all statements in the text, which a migration step with several CREATE
// statements needs. It works on the writer and bypasses the cache.
void SqliteStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied before the next line frees SQLite's buffer.
        const std::string text = message != nullptr ? message : "unknown error";
        sqlite3_free(message);
        throw SqliteError(text);
    }
}

SqliteStore::Statement SqliteStore::Prepare(const std::string& sql) {
    // A change request's SQL depends on which keys it sets; the cache stays bounded however
    // many combinations arrive, and statements past the bound are prepared for one use.
    constexpr std::size_t kMaxCachedStatements = 256;
    Connection& connection = *t_currentConnection;
    auto found = connection.statements.find(sql);
    if (found != connection.statements.end()) {
        return Statement(found->second, false);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(connection.db, sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        throw SqliteError(sqlite3_errmsg(connection.db));
    }
    if (connection.statements.size() >= kMaxCachedStatements) {
        return Statement(stmt, true);
    }
    connection.statements.emplace(sql, stmt);
    return Statement(stmt, false);
}

// Brings the database up to the latest version. At version 0 with one step, steps[0] runs and the
// version becomes 1; the next start finds nothing to do. A version above the list runs no step and
// is left as it is.
void SqliteStore::Migrate() {
    const std::vector<std::string> steps = Migrations();
    int current = 0;
    {
        // The block ends this handle, and with it the read, before the transactions begin.
        Statement read = Prepare("PRAGMA user_version");
        current = read.Step() ? static_cast<int>(read.Int(0)) : 0;
    }
    for (int step = current; step < static_cast<int>(steps.size()); ++step) {
        Execute("BEGIN IMMEDIATE");
        try {
            Execute(steps[static_cast<std::size_t>(step)].c_str());
            // Set in the same transaction as the step, so the version and the tables change
            // together or not at all. A step that fails runs again at the next start.
            Execute(("PRAGMA user_version=" + std::to_string(step + 1)).c_str());
            Execute("COMMIT");
        } catch (const SqliteError&) {
            // Called directly, with the result ignored, so a failing rollback cannot replace the
            // error being passed on.
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

void SqliteStore::BeginRequestReads() {
    // A group already open (of this store or another) keeps its owner.
    if (t_readGroup.store == nullptr) {
        t_readGroup.store = this;
    }
}

void SqliteStore::EndRequestReads() {
    if (t_readGroup.store != this) {
        return;
    }
    EndGroupTransaction();
    if (t_readGroup.lock.owns_lock()) {
        t_readGroup.lock.unlock();  // the reader is free for other requests
    }
    t_readGroup.reader = nullptr;
    t_readGroup.store = nullptr;
}

void SqliteStore::EndGroupTransaction() {
    ReadGroup& group = t_readGroup;
    if (group.store != this || !group.open) {
        return;
    }
    group.open = false;
    // Only reads ran: nothing to keep or lose, so the end cannot fail in a way that matters.
    CurrentConnection current(group.reader);
    try {
        Prepare("COMMIT").Run();
    } catch (const SqliteError&) {
        sqlite3_exec(group.reader->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

}  // namespace server
