#include "server/store/SqliteStore.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string_view>

#include "server/Clock.h"
#include "server/ProfileKeys.h"
#include "util/Log.h"

namespace server {

namespace {

// Raised inside an operation when SQLite reports an error; the operation's boundary turns
// it into StoreStatus::Failed after rolling back.
struct SqliteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A number column's values are validated before they get here; keep texts and numbers
// apart by the key table's kind.
bool IsNumberKey(int index) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    return keys[index].kind == ProfileValueKind::Number;
}

std::string ProfileColumnsSql() {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    std::string sql;
    for (std::size_t i = 0; i < count; ++i) {
        if (keys[i].column == nullptr) {
            continue;
        }
        sql += ", ";
        sql += keys[i].column;
        if (keys[i].kind == ProfileValueKind::Number) {
            sql += std::string_view(keys[i].column) == "user_level" ? " INTEGER NOT NULL DEFAULT 1"
                                                                    : " INTEGER NOT NULL DEFAULT 0";
        } else {
            sql += " TEXT NOT NULL DEFAULT ''";
        }
    }
    return sql;
}

// The numbered migrations; a database at user_version n gets those after n, in order, each
// in its own transaction. Never edit a released step: add the next one.
std::vector<std::string> Migrations() {
    return {
        // 1: players, weekly scores, catalogue state, rewards, achievements, statistics.
        "CREATE TABLE players (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, "
        "language TEXT NOT NULL" +
            ProfileColumnsSql() +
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

std::string ProfileSelectSql() {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    std::string sql = "SELECT name, language";
    for (std::size_t i = 0; i < count; ++i) {
        if (keys[i].column != nullptr) {
            sql += ", ";
            sql += keys[i].column;
        }
    }
    return sql + " FROM players WHERE id = ?1";
}

}  // namespace

// One SQLite connection with its own statement cache; used by one thread at a time.
struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    std::mutex mutex;
    std::map<std::string, sqlite3_stmt*> statements;

    ~Connection() {
        for (auto& [sql, stmt] : statements) {
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
    }
};

namespace {
// The connection the running operation of this thread uses (operations never nest).
thread_local SqliteStore::Connection* t_connection = nullptr;

// Makes connection current for a scope.
class CurrentConnection {
public:
    explicit CurrentConnection(SqliteStore::Connection* connection) : m_previous(t_connection) {
        t_connection = connection;
    }
    ~CurrentConnection() { t_connection = m_previous; }
    CurrentConnection(const CurrentConnection&) = delete;
    CurrentConnection& operator=(const CurrentConnection&) = delete;

private:
    SqliteStore::Connection* m_previous;
};

constexpr int kReaderConnections = 4;
}  // namespace

// A prepared statement borrowed from the connection's cache: bindings and the cursor are
// reset when the handle goes out of scope, so the next user starts clean.
class SqliteStore::Statement {
public:
    // owned: not in the cache; finalised with the handle.
    Statement(sqlite3_stmt* stmt, bool owned) : m_stmt(stmt), m_owned(owned) {}
    ~Statement() {
        if (m_stmt == nullptr) {
            return;
        }
        if (m_owned) {
            sqlite3_finalize(m_stmt);
            return;
        }
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : m_stmt(other.m_stmt), m_owned(other.m_owned) {
        other.m_stmt = nullptr;
    }

    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }
    Statement& Bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT: SQLite copies the bytes, so any length and any content is safe.
        Check(sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is available.
    bool Step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        throw SqliteError(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    }
    void Run() {
        while (Step()) {
        }
    }
    std::int64_t Int(int column) { return sqlite3_column_int64(m_stmt, column); }
    std::string Text(int column) {
        const unsigned char* text = sqlite3_column_text(m_stmt, column);
        const int bytes = sqlite3_column_bytes(m_stmt, column);
        return text == nullptr ? std::string()
                               : std::string(reinterpret_cast<const char*>(text),
                                             static_cast<std::size_t>(bytes));
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) {
            throw SqliteError(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        }
    }
    sqlite3_stmt* m_stmt;
    bool m_owned;
};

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
    } catch (const SqliteError& e) {
        *error = "cannot prepare the database " + path + ": " + e.what();
        return nullptr;
    }
    if (!store->OpenReaders(path, error)) {
        return nullptr;
    }
    return store;
}

SqliteStore::SqliteStore(sqlite3* db) : m_db(db), m_writer(std::make_unique<Connection>()) {
    m_writer->db = db;
}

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
        m_readers.push_back(std::move(reader));
    }
    return true;
}

int SqliteStore::LatestSchemaVersion() {
    return static_cast<int>(Migrations().size());
}

int SqliteStore::SchemaVersion() {
    std::lock_guard<std::mutex> lock(m_writer->mutex);
    CurrentConnection current(m_writer.get());
    Statement version = Prepare("PRAGMA user_version");
    return version.Step() ? static_cast<int>(version.Int(0)) : 0;
}

void SqliteStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message != nullptr ? message : "unknown error";
        sqlite3_free(message);
        throw SqliteError(text);
    }
}

SqliteStore::Statement SqliteStore::Prepare(const std::string& sql) {
    // A change request's SQL depends on which keys it sets; the cache stays bounded however
    // many combinations arrive, and statements past the bound are prepared for one use.
    constexpr std::size_t kMaxCachedStatements = 256;
    Connection& connection = *t_connection;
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

void SqliteStore::Migrate() {
    const std::vector<std::string> steps = Migrations();
    int current = 0;
    {
        Statement read = Prepare("PRAGMA user_version");
        current = read.Step() ? static_cast<int>(read.Int(0)) : 0;
    }
    for (int step = current; step < static_cast<int>(steps.size()); ++step) {
        Execute("BEGIN IMMEDIATE");
        try {
            Execute(steps[static_cast<std::size_t>(step)].c_str());
            Execute(("PRAGMA user_version=" + std::to_string(step + 1)).c_str());
            Execute("COMMIT");
        } catch (const SqliteError&) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

template <typename Body>
StoreStatus SqliteStore::Run(const char* operation, Body&& body) {
    std::lock_guard<std::mutex> lock(m_writer->mutex);
    CurrentConnection current(m_writer.get());
    try {
        return body();
    } catch (const SqliteError& e) {
        game::QLog("SqliteStore::%s error(%s)", operation, e.what());
        return StoreStatus::Failed;
    }
}

template <typename Body>
StoreStatus SqliteStore::RunRead(const char* operation, Body&& body) {
    // A free reader if there is one, else wait for the next in turn.
    const unsigned start = m_nextReader.fetch_add(1);
    Connection* reader = m_readers[start % m_readers.size()].get();
    std::unique_lock<std::mutex> lock(reader->mutex, std::try_to_lock);
    for (std::size_t i = 1; !lock.owns_lock() && i < m_readers.size(); ++i) {
        reader = m_readers[(start + i) % m_readers.size()].get();
        lock = std::unique_lock<std::mutex>(reader->mutex, std::try_to_lock);
    }
    if (!lock.owns_lock()) {
        reader = m_readers[start % m_readers.size()].get();
        lock = std::unique_lock<std::mutex>(reader->mutex);
    }
    CurrentConnection current(reader);
    try {
        // One read transaction: every statement of the operation sees the same snapshot.
        Prepare("BEGIN").Run();
        StoreStatus status = StoreStatus::Failed;
        try {
            status = body();
        } catch (const SqliteError&) {
            sqlite3_exec(reader->db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        Prepare("COMMIT").Run();
        return status;
    } catch (const SqliteError& e) {
        game::QLog("SqliteStore::%s error(%s)", operation, e.what());
        return StoreStatus::Failed;
    }
}

template <typename Body>
StoreStatus SqliteStore::RunInTransaction(const char* operation, Body&& body) {
    return Run(operation, [&]() {
        Prepare("BEGIN IMMEDIATE").Run();
        try {
            const StoreStatus status = body();
            Prepare(status == StoreStatus::Ok ? "COMMIT" : "ROLLBACK").Run();
            return status;
        } catch (const SqliteError&) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    });
}

bool SqliteStore::PlayerExists(const std::string& id) {
    Statement exists = Prepare("SELECT 1 FROM players WHERE id = ?1");
    exists.Bind(1, id);
    return exists.Step();
}

std::int64_t SqliteStore::NextCounter(const char* name) {
    Statement next = Prepare(
        "INSERT INTO counters (name, value) VALUES (?1, 1) "
        "ON CONFLICT (name) DO UPDATE SET value = value + 1 RETURNING value");
    next.Bind(1, std::string(name));
    if (!next.Step()) {
        throw SqliteError("counter did not return a value");
    }
    const std::int64_t value = next.Int(0);
    next.Run();
    return value;
}

void SqliteStore::ReadProfile(const std::string& id, Profile* out, bool* found) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    Statement select = Prepare(ProfileSelectSql());
    select.Bind(1, id);
    *found = select.Step();
    if (!*found) {
        return;
    }
    out->id = id;
    out->name = select.Text(0);
    out->language = select.Text(1);
    out->values.assign(count, std::string());
    int column = 2;
    for (std::size_t i = 0; i < count; ++i) {
        if (keys[i].column != nullptr) {
            out->values[i] = select.Text(column++);
        }
    }
}

StoreStatus SqliteStore::InsertPlayer(const NewPlayer& player, int todayKey) {
    return RunInTransaction("InsertPlayer", [&]() {
        Statement insert = Prepare(
            "INSERT INTO players (id, name, language, gcm_id, last_use_date, continue_days, "
            "saved_days, created_date) VALUES (?1, ?2, ?3, ?4, ?5, 1, 1, ?5) "
            "ON CONFLICT (id) DO NOTHING");
        insert.Bind(1, player.id).Bind(2, player.name).Bind(3, player.language);
        insert.Bind(4, player.pushId).Bind(5, static_cast<std::int64_t>(todayKey));
        insert.Run();
        return sqlite3_changes(m_db) == 1 ? StoreStatus::Ok : StoreStatus::Duplicate;
    });
}

StoreStatus SqliteStore::QueryPlayerForDay(const std::string& id, int todayKey, Profile* out) {
    // Most queries are not the day's first: read without taking the write lock, and only
    // roll the day over (in a write transaction that checks again) when it is due.
    bool due = false;
    const StoreStatus read = RunRead("QueryPlayerForDay", [&]() {
        Statement day = Prepare("SELECT last_use_date FROM players WHERE id = ?1");
        day.Bind(1, id);
        if (!day.Step()) {
            return StoreStatus::NotFound;
        }
        due = todayKey > static_cast<int>(day.Int(0));
        if (!due) {
            bool found = false;
            ReadProfile(id, out, &found);
            return found ? StoreStatus::Ok : StoreStatus::NotFound;
        }
        return StoreStatus::Ok;
    });
    if (read != StoreStatus::Ok || !due) {
        return read;
    }
    return RunInTransaction("QueryPlayerForDay", [&]() {
        Statement day =
            Prepare("SELECT last_use_date, continue_days, saved_days FROM players WHERE id = ?1");
        day.Bind(1, id);
        if (!day.Step()) {
            return StoreStatus::NotFound;
        }
        const int lastDate = static_cast<int>(day.Int(0));
        std::int64_t continueDays = day.Int(1);
        std::int64_t savedDays = day.Int(2);
        if (todayKey > lastDate) {
            std::int64_t today = 0, last = 0;
            const bool consecutive = ParseDateKey(std::to_string(todayKey), &today) &&
                                     ParseDateKey(std::to_string(lastDate), &last) &&
                                     last + 1 == today;
            continueDays = consecutive ? continueDays + 1 : 1;
            ++savedDays;
            Statement roll = Prepare(
                "UPDATE players SET il_is_compensate = 0, last_use_date = ?2, "
                "continue_days = ?3, saved_days = ?4 WHERE id = ?1");
            roll.Bind(1, id).Bind(2, static_cast<std::int64_t>(todayKey));
            roll.Bind(3, continueDays).Bind(4, savedDays);
            roll.Run();
        }
        bool found = false;
        ReadProfile(id, out, &found);
        return found ? StoreStatus::Ok : StoreStatus::NotFound;
    });
}

StoreStatus SqliteStore::LoadPlayer(const std::string& id, Profile* out) {
    return RunRead("LoadPlayer", [&]() {
        bool found = false;
        ReadProfile(id, out, &found);
        return found ? StoreStatus::Ok : StoreStatus::NotFound;
    });
}

StoreStatus SqliteStore::ChangePlayer(const std::string& id,
                                      const std::vector<ProfileChange>& changes) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    // The column names come from the key table, never from the request; only the values
    // are parameters.
    std::string sql = "UPDATE players SET id = id";
    int parameter = 2;
    for (const ProfileChange& change : changes) {
        sql += ", ";
        sql += keys[change.first].column;
        sql += " = ?" + std::to_string(parameter++);
    }
    sql += " WHERE id = ?1";
    return RunInTransaction("ChangePlayer", [&]() {
        Statement update = Prepare(sql);
        update.Bind(1, id);
        int index = 2;
        for (const ProfileChange& change : changes) {
            if (IsNumberKey(change.first)) {
                update.Bind(index++, static_cast<std::int64_t>(std::stoll(change.second)));
            } else {
                update.Bind(index++, change.second);
            }
        }
        update.Run();
        return sqlite3_changes(m_db) == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
    });
}

StoreStatus SqliteStore::SubmitScore(int weekKey, const std::string& id, const std::string& name,
                                     std::int64_t score) {
    return RunInTransaction("SubmitScore", [&]() {
        if (!PlayerExists(id)) {
            return StoreStatus::NotFound;
        }
        Statement current =
            Prepare("SELECT score FROM week_scores WHERE week = ?1 AND player_id = ?2");
        current.Bind(1, static_cast<std::int64_t>(weekKey)).Bind(2, id);
        const bool entered = current.Step();
        const std::int64_t best = entered ? current.Int(0) : 0;
        if (entered && score <= best) {
            Statement rename =
                Prepare("UPDATE week_scores SET name = ?3 WHERE week = ?1 AND player_id = ?2");
            rename.Bind(1, static_cast<std::int64_t>(weekKey)).Bind(2, id).Bind(3, name);
            rename.Run();
            return StoreStatus::Ok;
        }
        // A new best is reached now: behind everyone who reached the same score before.
        const std::int64_t reached = NextCounter("score_seq");
        Statement upsert = Prepare(
            "INSERT INTO week_scores (week, player_id, name, score, reached_seq) "
            "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (week, player_id) DO UPDATE SET "
            "name = excluded.name, score = excluded.score, reached_seq = excluded.reached_seq");
        upsert.Bind(1, static_cast<std::int64_t>(weekKey)).Bind(2, id).Bind(3, name);
        upsert.Bind(4, score).Bind(5, reached);
        upsert.Run();
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::TopScores(int weekKey, int limit, std::vector<RankEntry>* out) {
    return RunRead("TopScores", [&]() {
        out->clear();
        Statement top = Prepare(
            "SELECT name, score FROM week_scores WHERE week = ?1 "
            "ORDER BY score DESC, reached_seq ASC LIMIT ?2");
        top.Bind(1, static_cast<std::int64_t>(weekKey)).Bind(2, static_cast<std::int64_t>(limit));
        while (top.Step()) {
            out->push_back(
                RankEntry{top.Text(0), static_cast<std::int64_t>(out->size()) + 1, top.Int(1)});
        }
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::NeighbourhoodOf(int weekKey, const std::string& id, Neighbourhood* out) {
    return RunRead("NeighbourhoodOf", [&]() {
        *out = Neighbourhood{};
        const auto week = static_cast<std::int64_t>(weekKey);
        Statement own = Prepare(
            "SELECT name, score, reached_seq FROM week_scores WHERE week = ?1 AND player_id = ?2");
        own.Bind(1, week).Bind(2, id);
        if (!own.Step()) {
            return StoreStatus::Ok;
        }
        const std::string name = own.Text(0);
        const std::int64_t score = own.Int(1);
        const std::int64_t reached = own.Int(2);

        Statement ahead = Prepare(
            "SELECT COUNT(*) FROM week_scores WHERE week = ?1 AND "
            "(score > ?2 OR (score = ?2 AND reached_seq < ?3))");
        ahead.Bind(1, week).Bind(2, score).Bind(3, reached);
        const std::int64_t rank = (ahead.Step() ? ahead.Int(0) : 0) + 1;
        out->own = RankEntry{name, rank, score};

        Statement above = Prepare(
            "SELECT name, score FROM week_scores WHERE week = ?1 AND "
            "(score > ?2 OR (score = ?2 AND reached_seq < ?3)) "
            "ORDER BY score ASC, reached_seq DESC LIMIT 1");
        above.Bind(1, week).Bind(2, score).Bind(3, reached);
        if (above.Step()) {
            out->above = RankEntry{above.Text(0), rank - 1, above.Int(1)};
        }
        Statement below = Prepare(
            "SELECT name, score FROM week_scores WHERE week = ?1 AND "
            "(score < ?2 OR (score = ?2 AND reached_seq > ?3)) "
            "ORDER BY score DESC, reached_seq ASC LIMIT 1");
        below.Bind(1, week).Bind(2, score).Bind(3, reached);
        if (below.Step()) {
            out->below = RankEntry{below.Text(0), rank + 1, below.Int(1)};
        }
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::WeekScore(int weekKey, const std::string& id,
                                   std::optional<std::int64_t>* out) {
    return RunRead("WeekScore", [&]() {
        Statement select =
            Prepare("SELECT score FROM week_scores WHERE week = ?1 AND player_id = ?2");
        select.Bind(1, static_cast<std::int64_t>(weekKey)).Bind(2, id);
        *out = select.Step() ? std::optional<std::int64_t>(select.Int(0)) : std::nullopt;
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::VersionAccepted(const std::string& version, std::optional<bool>* out) {
    return RunRead("VersionAccepted", [&]() {
        Statement select = Prepare("SELECT accepted FROM versions WHERE version = ?1");
        select.Bind(1, version);
        *out = select.Step() ? std::optional<bool>(select.Int(0) != 0) : std::nullopt;
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::SetVersion(const std::string& version, bool accepted) {
    return RunInTransaction("SetVersion", [&]() {
        Statement upsert = Prepare(
            "INSERT INTO versions (version, accepted) VALUES (?1, ?2) "
            "ON CONFLICT (version) DO UPDATE SET accepted = excluded.accepted");
        upsert.Bind(1, version).Bind(2, static_cast<std::int64_t>(accepted ? 1 : 0));
        upsert.Run();
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::ListVersions(std::vector<std::pair<std::string, bool>>* out) {
    return RunRead("ListVersions", [&]() {
        out->clear();
        Statement select = Prepare("SELECT version, accepted FROM versions ORDER BY version");
        while (select.Step()) {
            out->emplace_back(select.Text(0), select.Int(1) != 0);
        }
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::GetSetting(const std::string& name, std::optional<std::string>* out) {
    return RunRead("GetSetting", [&]() {
        Statement select = Prepare("SELECT value FROM settings WHERE name = ?1");
        select.Bind(1, name);
        *out = select.Step() ? std::optional<std::string>(select.Text(0)) : std::nullopt;
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::SetSetting(const std::string& name, const std::string& value) {
    return RunInTransaction("SetSetting", [&]() {
        Statement upsert = Prepare(
            "INSERT INTO settings (name, value) VALUES (?1, ?2) "
            "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
        upsert.Bind(1, name).Bind(2, value);
        upsert.Run();
        return StoreStatus::Ok;
    });
}

namespace {
constexpr const char* kNoticeColumns =
    "SELECT id, language, reward_type, amount, item_number, text_ko, text_en, from_date, "
    "until_date FROM notices ";
}  // namespace

static Notice ReadNotice(SqliteStore::Statement& row) {
    Notice notice;
    notice.id = row.Text(0);
    notice.language = row.Text(1);
    notice.rewardType = row.Text(2);
    notice.amount = static_cast<int>(row.Int(3));
    notice.itemNumber = static_cast<int>(row.Int(4));
    notice.textKo = row.Text(5);
    notice.textEn = row.Text(6);
    notice.fromDate = static_cast<int>(row.Int(7));
    notice.untilDate = static_cast<int>(row.Int(8));
    return notice;
}

StoreStatus SqliteStore::CurrentNotice(const std::string& language, int todayKey,
                                       std::optional<Notice>* out) {
    return RunRead("CurrentNotice", [&]() {
        // The language's own notice wins over the every-language one ("" sorts last here).
        Statement select =
            Prepare(std::string(kNoticeColumns) +
                    "WHERE (language = ?1 OR language = '') AND (from_date = 0 OR from_date <= ?2) "
                    "AND (until_date = 0 OR until_date >= ?2) ORDER BY language = '' LIMIT 1");
        select.Bind(1, language).Bind(2, static_cast<std::int64_t>(todayKey));
        *out = select.Step() ? std::optional<Notice>(ReadNotice(select)) : std::nullopt;
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::SetNotice(const Notice& notice) {
    return RunInTransaction("SetNotice", [&]() {
        Statement upsert = Prepare(
            "INSERT INTO notices (language, id, reward_type, amount, item_number, text_ko, "
            "text_en, from_date, until_date) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
            "ON CONFLICT (language) DO UPDATE SET id = excluded.id, "
            "reward_type = excluded.reward_type, amount = excluded.amount, "
            "item_number = excluded.item_number, text_ko = excluded.text_ko, "
            "text_en = excluded.text_en, from_date = excluded.from_date, "
            "until_date = excluded.until_date");
        upsert.Bind(1, notice.language).Bind(2, notice.id).Bind(3, notice.rewardType);
        upsert.Bind(4, static_cast<std::int64_t>(notice.amount));
        upsert.Bind(5, static_cast<std::int64_t>(notice.itemNumber));
        upsert.Bind(6, notice.textKo).Bind(7, notice.textEn);
        upsert.Bind(8, static_cast<std::int64_t>(notice.fromDate));
        upsert.Bind(9, static_cast<std::int64_t>(notice.untilDate));
        upsert.Run();
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::ClearNotice(const std::string& language) {
    return RunInTransaction("ClearNotice", [&]() {
        Statement remove = Prepare("DELETE FROM notices WHERE language = ?1");
        remove.Bind(1, language);
        remove.Run();
        return sqlite3_changes(m_db) == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
    });
}

StoreStatus SqliteStore::ClearAllNotices(int* cleared) {
    return RunInTransaction("ClearAllNotices", [&]() {
        Statement remove = Prepare("DELETE FROM notices");
        remove.Run();
        *cleared = sqlite3_changes(m_db);
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::ListNotices(std::vector<Notice>* out) {
    return RunRead("ListNotices", [&]() {
        out->clear();
        Statement select = Prepare(std::string(kNoticeColumns) + "ORDER BY language");
        while (select.Step()) {
            out->push_back(ReadNotice(select));
        }
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::PendingRewards(const std::string& id, std::vector<Reward>* out) {
    return RunRead("PendingRewards", [&]() {
        out->clear();
        Statement select = Prepare(
            "SELECT sequence, type, item_number, amount, message, granted_date FROM rewards "
            "WHERE player_id = ?1 ORDER BY sequence");
        select.Bind(1, id);
        while (select.Step()) {
            Reward reward;
            reward.sequence = select.Int(0);
            reward.type = select.Text(1);
            reward.itemNumber = static_cast<int>(select.Int(2));
            reward.amount = static_cast<int>(select.Int(3));
            reward.message = select.Text(4);
            reward.grantedDate = static_cast<int>(select.Int(5));
            out->push_back(std::move(reward));
        }
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::GrantReward(const std::string& id, const Reward& reward,
                                     std::int64_t* sequence) {
    return RunInTransaction("GrantReward", [&]() {
        if (!PlayerExists(id)) {
            return StoreStatus::NotFound;
        }
        Statement insert = Prepare(
            "INSERT INTO rewards (player_id, type, item_number, amount, message, granted_date) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        insert.Bind(1, id).Bind(2, reward.type);
        insert.Bind(3, static_cast<std::int64_t>(reward.itemNumber));
        insert.Bind(4, static_cast<std::int64_t>(reward.amount)).Bind(5, reward.message);
        insert.Bind(6, static_cast<std::int64_t>(reward.grantedDate));
        insert.Run();
        *sequence = sqlite3_last_insert_rowid(m_db);
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::AcknowledgeReward(const std::string& id, std::int64_t sequence) {
    return RunInTransaction("AcknowledgeReward", [&]() {
        Statement remove = Prepare("DELETE FROM rewards WHERE sequence = ?1 AND player_id = ?2");
        remove.Bind(1, sequence).Bind(2, id);
        remove.Run();
        return sqlite3_changes(m_db) == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
    });
}

StoreStatus SqliteStore::Achievements(const std::string& id, std::vector<std::string>* out) {
    return RunRead("Achievements", [&]() {
        out->clear();
        Statement select = Prepare(
            "SELECT achievement FROM achievements WHERE player_id = ?1 ORDER BY recorded_seq");
        select.Bind(1, id);
        while (select.Step()) {
            out->push_back(select.Text(0));
        }
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::AddAchievement(const std::string& id, const std::string& achievement) {
    return RunInTransaction("AddAchievement", [&]() {
        if (!PlayerExists(id)) {
            return StoreStatus::NotFound;
        }
        Statement insert = Prepare(
            "INSERT INTO achievements (player_id, achievement) VALUES (?1, ?2) "
            "ON CONFLICT (player_id, achievement) DO NOTHING");
        insert.Bind(1, id).Bind(2, achievement);
        insert.Run();
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::StoreStatistics(const std::vector<StatisticRecord>& records,
                                         std::int64_t malformed, std::int64_t retention) {
    return RunInTransaction("StoreStatistics", [&]() {
        Statement count = Prepare(
            "INSERT INTO statistic_counts (code, count) VALUES (?1, ?2) "
            "ON CONFLICT (code) DO UPDATE SET count = count + excluded.count");
        for (const StatisticRecord& record : records) {
            Statement insert = Prepare(
                "INSERT INTO statistics (code, user_id, value1, value2, items, client_time, "
                "text, received_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
            insert.Bind(1, record.code).Bind(2, record.userId).Bind(3, record.value1);
            insert.Bind(4, record.value2).Bind(5, record.items).Bind(6, record.clientTime);
            insert.Bind(7, record.text).Bind(8, record.receivedAt);
            insert.Run();
            Statement counted = Prepare(
                "INSERT INTO statistic_counts (code, count) VALUES (?1, 1) "
                "ON CONFLICT (code) DO UPDATE SET count = count + 1");
            counted.Bind(1, record.code);
            counted.Run();
        }
        if (malformed > 0) {
            count.Bind(1, std::string("malformed")).Bind(2, malformed);
            count.Run();
        }
        // Bounded retention: only the newest datagrams stay.
        Statement trim =
            Prepare("DELETE FROM statistics WHERE id <= (SELECT MAX(id) FROM statistics) - ?1");
        trim.Bind(1, retention);
        trim.Run();
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::SummariseStatistics(StatisticsSummary* out) {
    return RunRead("SummariseStatistics", [&]() {
        *out = StatisticsSummary{};
        Statement select = Prepare("SELECT code, count FROM statistic_counts ORDER BY code");
        while (select.Step()) {
            const std::string code = select.Text(0);
            if (code == "malformed") {
                out->malformed = select.Int(1);
            } else {
                out->storedByCode.emplace_back(code, select.Int(1));
            }
        }
        return StoreStatus::Ok;
    });
}

}  // namespace server
