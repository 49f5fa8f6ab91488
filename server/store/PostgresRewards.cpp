// The rewards and achievements tables on PostgreSQL: what the operator granted a player
// until the client acknowledges it, and the achievements a player recorded.
#include "server/store/PostgresOperation.h"

namespace server {

// Reading leaves the rows in place: a reward comes back on each call until AcknowledgeReward
// deletes it, so a client that lost the answer can ask again. A player with no rewards, or an
// unknown id, gets Ok and an empty list.
StoreStatus PostgresStore::PendingRewards(const std::string& id, std::vector<Reward>* out) {
    return RunSingle("PendingRewards", [&](PgConnection& connection) {
        // Drops whatever the caller's vector held, so the result is this query's rows alone,
        // oldest grant first.
        out->clear();
        PgResult rows = connection.Run(
            "SELECT sequence, type, item_number, amount, message, granted_date FROM rewards "
            "WHERE player_id = $1 ORDER BY sequence",
            PgParams().Add(id));
        for (int row = 0; row < rows.Rows(); ++row) {
            Reward reward;
            reward.sequence = rows.Int(row, 0);
            reward.type = rows.Text(row, 1);
            // The three casts to int lose nothing, since the schema declares these columns
            // INTEGER; sequence is a BIGSERIAL and stays 64 bits wide.
            reward.itemNumber = static_cast<int>(rows.Int(row, 2));
            reward.amount = static_cast<int>(rows.Int(row, 3));
            reward.message = rows.Text(row, 4);
            reward.grantedDate = static_cast<int>(rows.Int(row, 5));
            out->push_back(std::move(reward));
        }
        return StoreStatus::Ok;
    });
}

// Adds one row and hands back the number that AcknowledgeReward later needs. *sequence is written
// only after the insert succeeds; on NotFound it keeps its old value.
StoreStatus PostgresStore::GrantReward(const std::string& id, const Reward& reward,
                                       std::int64_t* sequence) {
    return RunInTransaction("GrantReward", [&](PgConnection& connection) {
        // The rewards table has no foreign key to players, so without this check a mistyped id
        // would get a reward that nobody can collect.
        if (!PlayerExists(connection, id, false)) {
            return StoreStatus::NotFound;
        }
        // RETURNING yields the generated number in the same statement, so grants running side by
        // side cannot mix up their numbers.
        PgResult inserted = connection.Run(
            "INSERT INTO rewards (player_id, type, item_number, amount, message, granted_date) "
            "VALUES ($1, $2, $3, $4, $5, $6) RETURNING sequence",
            PgParams()
                .Add(id)
                .Add(reward.type)
                .Add(static_cast<std::int64_t>(reward.itemNumber))
                .Add(static_cast<std::int64_t>(reward.amount))
                .Add(reward.message)
                .Add(static_cast<std::int64_t>(reward.grantedDate)));
        *sequence = inserted.Int(0, 0);
        return StoreStatus::Ok;
    });
}

StoreStatus PostgresStore::AcknowledgeReward(const std::string& id, std::int64_t sequence) {
    return RunSingle("AcknowledgeReward", [&](PgConnection& connection) {
        // Both conditions must match, so a player cannot remove another player's reward by its
        // number. The sequence is the primary key, so at most one row changes; a repeated
        // acknowledgement changes none and gets NotFound.
        return connection.Run("DELETE FROM rewards WHERE sequence = $1 AND player_id = $2",
                              PgParams().Add(sequence).Add(id))
                           .Changed() == 1
                   ? StoreStatus::Ok
                   : StoreStatus::NotFound;
    });
}

// Lists in the order of first recording, which recorded_seq keeps. An unknown player gets Ok and
// an empty list, unlike in AddAchievement.
StoreStatus PostgresStore::Achievements(const std::string& id, std::vector<std::string>* out) {
    return RunSingle("Achievements", [&](PgConnection& connection) {
        out->clear();
        PgResult rows = connection.Run(
            "SELECT achievement FROM achievements WHERE player_id = $1 ORDER BY recorded_seq",
            PgParams().Add(id));
        for (int row = 0; row < rows.Rows(); ++row) {
            out->push_back(rows.Text(row, 0));
        }
        return StoreStatus::Ok;
    });
}

StoreStatus PostgresStore::AddAchievement(const std::string& id, const std::string& achievement) {
    return RunInTransaction("AddAchievement", [&](PgConnection& connection) {
        if (!PlayerExists(connection, id, false)) {
            return StoreStatus::NotFound;
        }
        // Recording the same achievement twice is not an error: the unique pair makes the second
        // insert do nothing, the answer is still Ok, and the first row keeps its place in the
        // order.
        connection.Run(
            "INSERT INTO achievements (player_id, achievement) VALUES ($1, $2) "
            "ON CONFLICT (player_id, achievement) DO NOTHING",
            PgParams().Add(id).Add(achievement));
        return StoreStatus::Ok;
    });
}

}  // namespace server
