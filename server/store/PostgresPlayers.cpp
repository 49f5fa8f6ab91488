// The players table on PostgreSQL: accounts and their profile values.
#include "server/Clock.h"
#include "server/ProfileKeys.h"
#include "server/store/PostgresOperation.h"

namespace server {

namespace {

// The profile's columns after name and language, then last_use_date (the day roll-over
// reads it with the profile in one statement).
std::string ProfileSelectSql(bool lock) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    std::string sql = "SELECT name, language";
    for (std::size_t i = 0; i < count; ++i) {
        if (keys[i].column != nullptr) {
            sql += ", ";
            sql += keys[i].column;
        }
    }
    sql += ", last_use_date, continue_days, saved_days FROM players WHERE id = $1";
    return lock ? sql + " FOR UPDATE" : sql;
}

struct DayCounters {
    int lastUseDate = 0;
    std::int64_t continueDays = 0;
    std::int64_t savedDays = 0;
};

// Reads the profile row (locking it for the transaction when lock); false when missing.
bool SelectProfile(PgConnection& connection, const std::string& id, bool lock, Profile* out,
                   DayCounters* day) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    PgResult row = connection.Run(ProfileSelectSql(lock), PgParams().Add(id));
    if (row.Rows() != 1) {
        return false;
    }
    out->id = id;
    out->name = row.Text(0, 0);
    out->language = row.Text(0, 1);
    out->values.assign(count, std::string());
    int column = 2;
    for (std::size_t i = 0; i < count; ++i) {
        if (keys[i].column != nullptr) {
            out->values[i] = row.Text(0, column++);
        }
    }
    day->lastUseDate = static_cast<int>(row.Int(0, column));
    day->continueDays = row.Int(0, column + 1);
    day->savedDays = row.Int(0, column + 2);
    return true;
}

}  // namespace

bool PostgresStore::PlayerExists(PgConnection& connection, const std::string& id, bool lock) {
    // FOR SHARE keeps the row from changing under the transaction; the player's own
    // writes (a score) take FOR UPDATE so that two processes serve one player in turn.
    return connection
               .Run(lock ? "SELECT 1 FROM players WHERE id = $1 FOR UPDATE"
                         : "SELECT 1 FROM players WHERE id = $1",
                    PgParams().Add(id))
               .Rows() == 1;
}

bool PostgresStore::ReadProfile(PgConnection& connection, const std::string& id, Profile* out) {
    DayCounters day;
    return SelectProfile(connection, id, false, out, &day);
}

StoreStatus PostgresStore::InsertPlayer(const NewPlayer& player, int todayKey) {
    return RunSingle("InsertPlayer", [&](PgConnection& connection) {
        PgResult insert = connection.Run(
            "INSERT INTO players (id, name, language, gcm_id, last_use_date, continue_days, "
            "saved_days, created_date) VALUES ($1, $2, $3, $4, $5, 1, 1, $6) "
            "ON CONFLICT (id) DO NOTHING",
            PgParams()
                .Add(player.id)
                .Add(player.name)
                .Add(player.language)
                .Add(player.pushId)
                .Add(static_cast<std::int64_t>(todayKey))
                .Add(static_cast<std::int64_t>(todayKey)));
        return insert.Changed() == 1 ? StoreStatus::Ok : StoreStatus::Duplicate;
    });
}

StoreStatus PostgresStore::QueryPlayerForDay(const std::string& id, int todayKey, Profile* out) {
    // Most queries are not the day's first: one statement reads the profile and its day,
    // and only a due roll-over takes the row's lock (and looks again under it).
    bool due = false;
    const StoreStatus read = RunSingle("QueryPlayerForDay", [&](PgConnection& connection) {
        DayCounters day;
        if (!SelectProfile(connection, id, false, out, &day)) {
            return StoreStatus::NotFound;
        }
        due = todayKey > day.lastUseDate;
        return StoreStatus::Ok;
    });
    if (read != StoreStatus::Ok || !due) {
        return read;
    }
    return RunInTransaction("QueryPlayerForDay", [&](PgConnection& connection) {
        DayCounters day;
        if (!SelectProfile(connection, id, true, out, &day)) {
            return StoreStatus::NotFound;
        }
        if (todayKey <= day.lastUseDate) {
            return StoreStatus::Ok;  // another process rolled the day over meanwhile
        }
        std::int64_t today = 0, last = 0;
        const bool consecutive = ParseDateKey(std::to_string(todayKey), &today) &&
                                 ParseDateKey(std::to_string(day.lastUseDate), &last) &&
                                 last + 1 == today;
        connection.Run(
            "UPDATE players SET il_is_compensate = 0, last_use_date = $2, "
            "continue_days = $3, saved_days = $4 WHERE id = $1",
            PgParams()
                .Add(id)
                .Add(static_cast<std::int64_t>(todayKey))
                .Add(consecutive ? day.continueDays + 1 : 1)
                .Add(day.savedDays + 1));
        return SelectProfile(connection, id, false, out, &day) ? StoreStatus::Ok
                                                               : StoreStatus::NotFound;
    });
}

StoreStatus PostgresStore::LoadPlayer(const std::string& id, Profile* out) {
    return RunSingle("LoadPlayer", [&](PgConnection& connection) {
        return ReadProfile(connection, id, out) ? StoreStatus::Ok : StoreStatus::NotFound;
    });
}

StoreStatus PostgresStore::ChangePlayer(const std::string& id,
                                        const std::vector<ProfileChange>& changes) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    // The column names come from the key table, never from the request; only the values
    // are parameters (a number's decimal text is cast by the column's type).
    std::string sql = "UPDATE players SET id = id";
    PgParams params;
    params.Add(id);
    int parameter = 2;
    for (const ProfileChange& change : changes) {
        sql += ", ";
        sql += keys[change.first].column;
        sql += " = $" + std::to_string(parameter++);
        params.Add(change.second);
    }
    sql += " WHERE id = $1";
    // One statement: every value of the change or none.
    return RunSingle("ChangePlayer", [&](PgConnection& connection) {
        return connection.Run(sql, params).Changed() == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
    });
}

}  // namespace server
