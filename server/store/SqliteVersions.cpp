// The versions table (which client versions are accepted) and the settings table (the rule for
// unlisted versions and other operator settings).
#include "server/store/SqliteStore.h"

#include "server/store/SqliteOperation.h"

namespace server {

// The single-key lookups here bind their key, step a SELECT once and turn a missing row into an
// empty optional, so a caller can tell "not listed" from a stored false. Reads go through RunRead
// and writes through RunInTransaction. The writes are upserts on the key, so repeating one leaves
// a single row that holds the last value.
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
        // The flag is stored as the number 1 or 0; the reading side takes any nonzero number as
        // accepted.
        upsert.Bind(1, version).Bind(2, static_cast<std::int64_t>(accepted ? 1 : 0));
        upsert.Run();
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::ListVersions(std::vector<std::pair<std::string, bool>>* out) {
    return RunRead("ListVersions", [&]() {
        // Old contents of the caller's list must not mix with the rows read; an empty table
        // therefore gives an empty list and still Ok.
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
        // In the conflict branch, excluded.value is the value this INSERT brought, so a name
        // already present takes the new text.
        Statement upsert = Prepare(
            "INSERT INTO settings (name, value) VALUES (?1, ?2) "
            "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
        upsert.Bind(1, name).Bind(2, value);
        upsert.Run();
        return StoreStatus::Ok;
    });
}

}  // namespace server
