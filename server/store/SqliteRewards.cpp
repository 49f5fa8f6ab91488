// The rewards table: what the operator granted a player until the client acknowledges it.
#include "server/store/SqliteStore.h"

#include "server/store/SqliteOperation.h"

namespace server {

// Keeps each player's granted rewards as rows that live from grant to acknowledgement. A grant
// inserts a row and hands back its sequence, listing returns the player's rows in sequence order,
// and acknowledging deletes the row with that sequence. Listing runs on a reader's snapshot, while
// the other two are write transactions that roll back on any status but Ok.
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
        // The rewards table has no foreign key to players, so this check is what refuses an
        // unknown id. It runs after BEGIN IMMEDIATE, so no other connection can change players
        // before the insert.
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
        // The sequence is the primary key, so at most one row goes. A repeated acknowledgement, or
        // one naming another player's reward, deletes nothing and gives NotFound.
        return sqlite3_changes(m_db) == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
    });
}

}  // namespace server
