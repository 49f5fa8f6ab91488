// The achievements table.
#include "server/store/SqliteStore.h"

#include "server/store/SqliteOperation.h"

namespace server {

// The list follows recorded_seq. A player without rows, even an unknown one, gives an empty list
// and Ok, not NotFound.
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

// The player check and the insert share one transaction, so the player cannot vanish between them.
// Adding a held achievement again is Ok and leaves the first row, and so its place in the list,
// unchanged.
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

}  // namespace server
