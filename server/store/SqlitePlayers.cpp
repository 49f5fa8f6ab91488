// The players table: accounts and their profile values.
#include "server/store/SqliteStore.h"

#include "server/Clock.h"
#include "server/ProfileKeys.h"

#include "server/store/SqliteOperation.h"

namespace server {

namespace {

// A number column's values are validated before they get here; keep texts and numbers
// apart by the key table's kind.
bool IsNumberKey(int index) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    return keys[index].kind == ProfileValueKind::Number;
}

// The profile's columns, from the key table: name, language, each value with a column and
// last the day of last use, which the day's first query rolls over.
std::string ProfileColumnList(const char* table) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    const std::string prefix = table != nullptr ? std::string(table) + "." : std::string();
    std::string text = prefix + "name, " + prefix + "language";
    for (std::size_t i = 0; i < count; ++i) {
        if (keys[i].column != nullptr) {
            text += ", " + prefix + keys[i].column;
        }
    }
    return text + ", " + prefix + "last_use_date";
}

// The profile's SELECT, built once: it is asked on every profile read the cache misses.
const std::string& ProfileSelectSql() {
    static const std::string sql =
        "SELECT " + ProfileColumnList(nullptr) + " FROM players WHERE id = ?1";
    return sql;
}

// A row of ProfileColumnList's columns from `first` on; the column after them is returned.
int ProfileFromRow(SqliteStore::Statement& row, int first, Profile* out, int* lastUseDate) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    out->name = row.Text(first);
    out->language = row.Text(first + 1);
    out->values.assign(count, std::string());
    int column = first + 2;
    for (std::size_t i = 0; i < count; ++i) {
        if (keys[i].column != nullptr) {
            out->values[i] = row.Text(column++);
        }
    }
    if (lastUseDate != nullptr) {
        *lastUseDate = static_cast<int>(row.Int(column));
    }
    return column + 1;
}

}  // namespace

bool SqliteStore::PlayerExists(const std::string& id) {
    Statement exists = Prepare("SELECT 1 FROM players WHERE id = ?1");
    exists.Bind(1, id);
    return exists.Step();
}

void SqliteStore::ReadProfile(const std::string& id, Profile* out, bool* found, int* lastUseDate) {
    Statement select = Prepare(ProfileSelectSql());
    select.Bind(1, id);
    *found = select.Step();
    if (!*found) {
        return;
    }
    out->id = id;
    ProfileFromRow(select, 0, out, lastUseDate);
}

void SqliteStore::KeepRecentProfiles(int weekKey) {
    // The players of the latest days of use come back first after a restart.
    static const std::string sql =
        "SELECT p.id, w.score, " + ProfileColumnList("p") +
        " FROM (SELECT * FROM players ORDER BY last_use_date DESC LIMIT ?2) p "
        "LEFT JOIN week_scores w ON w.week = ?1 AND w.player_id = p.id";
    RunRead("KeepRecentProfiles", [&]() {
        Statement rows = Prepare(sql);
        rows.Bind(1, static_cast<std::int64_t>(weekKey));
        rows.Bind(2, static_cast<std::int64_t>(m_profileCache.Capacity()));
        Profile profile;
        while (rows.Step()) {
            profile.id = rows.Text(0);
            const bool scored = rows.Type(1) != SQLITE_NULL;
            const std::optional<std::int64_t> score =
                scored ? std::optional<std::int64_t>(rows.Int(1)) : std::nullopt;
            int lastUseDate = 0;
            ProfileFromRow(rows, 2, &profile, &lastUseDate);
            m_profileCache.PutProfile(t_snapshotTicket, profile, lastUseDate);
            m_profileCache.PutWeekScore(t_snapshotTicket, profile.id, weekKey, score);
        }
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::InsertPlayer(const NewPlayer& player, int todayKey) {
    const StoreStatus status = RunInTransaction("InsertPlayer", [&]() {
        Statement insert = Prepare(
            "INSERT INTO players (id, name, language, gcm_id, last_use_date, continue_days, "
            "saved_days, created_date) VALUES (?1, ?2, ?3, ?4, ?5, 1, 1, ?5) "
            "ON CONFLICT (id) DO NOTHING");
        insert.Bind(1, player.id).Bind(2, player.name).Bind(3, player.language);
        insert.Bind(4, player.pushId).Bind(5, static_cast<std::int64_t>(todayKey));
        insert.Run();
        return sqlite3_changes(m_db) == 1 ? StoreStatus::Ok : StoreStatus::Duplicate;
    });
    m_profileCache.Forget(player.id);
    return status;
}

StoreStatus SqliteStore::QueryPlayerForDay(const std::string& id, int todayKey, Profile* out) {
    // Most queries are not the day's first: read (from the cache when it holds the player)
    // without taking the write lock, and only roll the day over (in a write transaction that
    // checks again) when it is due.
    int lastUseDate = 0;
    if (!m_profileCache.FindProfile(id, out, &lastUseDate)) {
        const StoreStatus read = RunRead("QueryPlayerForDay", [&]() {
            bool found = false;
            ReadProfile(id, out, &found, &lastUseDate);
            if (found) {
                m_profileCache.PutProfile(t_snapshotTicket, *out, lastUseDate);
            }
            return found ? StoreStatus::Ok : StoreStatus::NotFound;
        });
        if (read != StoreStatus::Ok) {
            return read;
        }
    }
    if (todayKey <= lastUseDate) {
        return StoreStatus::Ok;
    }
    const StoreStatus status = RunInTransaction("QueryPlayerForDay", [&]() {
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
    m_profileCache.Forget(id);
    return status;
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
    const StoreStatus status = RunInTransaction("ChangePlayer", [&]() {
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
    m_profileCache.Forget(id);
    return status;
}

}  // namespace server
