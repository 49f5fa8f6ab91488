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

// The profile's SELECT, built once from the key table: it is asked on every profile read.
// Its last column is the day of last use, which the day's first query rolls over.
const std::string& ProfileSelectSql() {
    static const std::string sql = [] {
        std::size_t count = 0;
        const ProfileKey* keys = GetProfileKeys(&count);
        std::string text = "SELECT name, language";
        for (std::size_t i = 0; i < count; ++i) {
            if (keys[i].column != nullptr) {
                text += ", ";
                text += keys[i].column;
            }
        }
        return text + ", last_use_date FROM players WHERE id = ?1";
    }();
    return sql;
}

}  // namespace

bool SqliteStore::PlayerExists(const std::string& id) {
    Statement exists = Prepare("SELECT 1 FROM players WHERE id = ?1");
    exists.Bind(1, id);
    return exists.Step();
}

void SqliteStore::ReadProfile(const std::string& id, Profile* out, bool* found, int* lastUseDate) {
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
    if (lastUseDate != nullptr) {
        *lastUseDate = static_cast<int>(select.Int(column));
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
        bool found = false;
        int lastUseDate = 0;
        ReadProfile(id, out, &found, &lastUseDate);
        due = found && todayKey > lastUseDate;
        return found ? StoreStatus::Ok : StoreStatus::NotFound;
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

}  // namespace server
