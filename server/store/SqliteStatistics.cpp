// The statistics and statistic_counts tables: usage datagrams, kept up to a retention bound, and
// their counts.
#include "server/store/SqliteStore.h"

#include "server/store/SqliteOperation.h"

namespace server {

// Stores batches of usage datagrams and keeps a running count per code. Rows, counts and trimming
// share one write transaction, so a failure undoes the whole batch. Trimming deletes from
// statistics alone, so the counts still include datagrams that are gone. The summary reads just
// the counts, without scanning the stored datagrams.
StoreStatus SqliteStore::StoreStatistics(const std::vector<StatisticRecord>& records,
                                         std::int64_t malformed, std::int64_t retention) {
    return RunInTransaction("StoreStatistics", [&]() {
        Statement count = Prepare(
            "INSERT INTO statistic_counts (code, count) VALUES (?1, ?2) "
            "ON CONFLICT (code) DO UPDATE SET count = count + excluded.count");
        for (const StatisticRecord& record : records) {
            // The handle ends with each round, which resets a cached statement and clears its
            // bindings before the next record binds it again.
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
        // With a highest id of 1000 and a retention of 100, ids up to 900 go and 901 to 1000 stay.
        // On an empty table MAX is NULL, the comparison matches nothing and no row is deleted.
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
            // Malformed datagrams share the counts table under this reserved code, which must
            // match the text StoreStatistics binds; otherwise their total would appear among the
            // ordinary codes.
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
