#include "server/store/PostgresStore.h"

#include <string_view>

#include "server/ProfileKeys.h"
#include "server/store/PostgresOperation.h"
#include "server/store/ProfileColumns.h"
#include "server/store/RedisRanking.h"

// The PostgreSQL store's plumbing: the pool of sessions and the schema's migrations. The
// queries of each table are in Postgres<Table>.cpp beside.

namespace server {

namespace {

// Any number that no other program takes for pg_advisory_xact_lock on this database.
constexpr std::int64_t kMigrationLock = 710116;

// The numbered migrations, step for step the embedded store's (the same tables and
// columns); a database at version n gets those after n, in order, each in its own
// transaction. Never edit a released step: add the next one. Texts compare and sort
// bytewise (COLLATE "C"), as SQLite does, whatever the database's locale.
std::vector<std::string> Migrations() {
    return {
        // 1: players, weekly scores, catalogue state, rewards, achievements, statistics.
        "CREATE TABLE players (id TEXT COLLATE \"C\" PRIMARY KEY NOT NULL, "
        "name TEXT NOT NULL, language TEXT NOT NULL" +
            ProfileColumnsSql("BIGINT") +
            ", created_date INTEGER NOT NULL);"
            "CREATE TABLE week_scores (week INTEGER NOT NULL, "
            "player_id TEXT COLLATE \"C\" NOT NULL, name TEXT NOT NULL, score BIGINT NOT NULL, "
            "reached_seq BIGINT NOT NULL, PRIMARY KEY (week, player_id));"
            "CREATE INDEX week_scores_order ON week_scores (week, score DESC, reached_seq);"
            // The order of reaching a score, shared by every process (the embedded store's
            // counters table holds it there).
            "CREATE SEQUENCE score_seq;"
            // New bests committed here and not yet confirmed in the Redis copy of the
            // rankings: whoever finds one old enough (a process that ended between its
            // commit and its Redis write, a Redis that was away) sends it again.
            "CREATE TABLE ranking_pending (week INTEGER NOT NULL, "
            "player_id TEXT COLLATE \"C\" NOT NULL, reached_seq BIGINT NOT NULL, "
            "noted_at TIMESTAMPTZ NOT NULL DEFAULT now(), "
            "PRIMARY KEY (week, player_id, reached_seq));"
            "CREATE TABLE versions (version TEXT COLLATE \"C\" PRIMARY KEY NOT NULL, "
            "accepted INTEGER NOT NULL);"
            "CREATE TABLE settings (name TEXT COLLATE \"C\" PRIMARY KEY NOT NULL, "
            "value TEXT NOT NULL);"
            "CREATE TABLE notices (language TEXT COLLATE \"C\" PRIMARY KEY NOT NULL, "
            "id TEXT NOT NULL, reward_type TEXT NOT NULL, amount INTEGER NOT NULL, "
            "item_number INTEGER NOT NULL, text_ko TEXT NOT NULL, text_en TEXT NOT NULL, "
            "from_date INTEGER NOT NULL, until_date INTEGER NOT NULL);"
            "CREATE TABLE rewards (sequence BIGSERIAL PRIMARY KEY, "
            "player_id TEXT COLLATE \"C\" NOT NULL, type TEXT NOT NULL, "
            "item_number INTEGER NOT NULL, amount INTEGER NOT NULL, message TEXT NOT NULL, "
            "granted_date INTEGER NOT NULL);"
            "CREATE INDEX rewards_player ON rewards (player_id, sequence);"
            "CREATE TABLE achievements (recorded_seq BIGSERIAL PRIMARY KEY, "
            "player_id TEXT COLLATE \"C\" NOT NULL, achievement TEXT NOT NULL, "
            "UNIQUE (player_id, achievement));"
            "CREATE TABLE statistics (id BIGSERIAL PRIMARY KEY, "
            "code TEXT NOT NULL, user_id TEXT NOT NULL, value1 BIGINT NOT NULL, "
            "value2 BIGINT NOT NULL, items TEXT NOT NULL, client_time TEXT NOT NULL, "
            "text TEXT NOT NULL, received_at TEXT NOT NULL);"
            "CREATE TABLE statistic_counts (code TEXT COLLATE \"C\" PRIMARY KEY NOT NULL, "
            "count BIGINT NOT NULL);",
    };
}

}  // namespace

std::unique_ptr<PostgresStore> PostgresStore::Open(const PgTarget& target, int connections,
                                                   std::string* error) {
    std::unique_ptr<PostgresStore> store(new PostgresStore(target, connections));
    Lease lease(*store);
    try {
        store->Migrate(*lease);
    } catch (const PgError& e) {
        *error = std::string("cannot prepare the PostgreSQL database: ") + e.what();
        return nullptr;
    }
    return store;
}

PostgresStore::PostgresStore(const PgTarget& target, int connections) {
    for (int i = 0; i < std::max(1, connections); ++i) {
        m_connections.push_back(std::make_unique<PgConnection>(target));
        m_free.push_back(m_connections.back().get());
    }
}

PostgresStore::~PostgresStore() {
    {
        std::lock_guard<std::mutex> lock(m_rankingMutex);
        m_stopping = true;
    }
    m_rankingWake.notify_all();
    if (m_rankingWorker.joinable()) {
        m_rankingWorker.join();
    }
}

PgConnection* PostgresStore::Acquire() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_released.wait(lock, [this] { return !m_free.empty(); });
    PgConnection* connection = m_free.back();
    m_free.pop_back();
    return connection;
}

void PostgresStore::Release(PgConnection* connection) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(connection);
    }
    m_released.notify_one();
}

int PostgresStore::LatestSchemaVersion() {
    return static_cast<int>(Migrations().size());
}

int PostgresStore::SchemaVersion() {
    int version = 0;
    RunSingle("SchemaVersion", [&](PgConnection& connection) {
        PgResult row = connection.Run("SELECT version FROM schema_version");
        version = row.Rows() == 1 ? static_cast<int>(row.Int(0, 0)) : 0;
        return StoreStatus::Ok;
    });
    return version;
}

void PostgresStore::Migrate(PgConnection& connection) {
    const std::vector<std::string> steps = Migrations();
    for (int step = 0; step < static_cast<int>(steps.size()); ++step) {
        try {
            connection.Execute("BEGIN");
            // Processes that start together wait here for each other; the one that comes
            // second finds the step applied.
            connection.Run("SELECT pg_advisory_xact_lock($1)", PgParams().Add(kMigrationLock));
            connection.Execute(
                "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
            PgResult current = connection.Run("SELECT version FROM schema_version");
            const int at = current.Rows() == 1 ? static_cast<int>(current.Int(0, 0)) : 0;
            if (at > step) {
                connection.Execute("COMMIT");
                continue;
            }
            connection.Execute(steps[static_cast<std::size_t>(step)]);
            connection.Execute("DELETE FROM schema_version");
            connection.Run("INSERT INTO schema_version (version) VALUES ($1)",
                           PgParams().Add(static_cast<std::int64_t>(step + 1)));
            connection.Execute("COMMIT");
        } catch (const PgError&) {
            connection.Recover();
            throw;
        }
    }
}

}  // namespace server
