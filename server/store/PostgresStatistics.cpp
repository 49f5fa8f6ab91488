// The statistics and statistic_counts tables on PostgreSQL: usage datagrams, kept up to a
// retention bound, and their counts.
#include "server/store/PostgresOperation.h"

namespace server {

// Stores a batch, its counts and the trimming in one transaction, so a failure cannot leave
// datagrams stored but uncounted. The trimming goes by id: with a highest id of 1000 and a
// retention of 100, ids up to 900 go and 901 to 1000 stay. On an empty table MAX is null and
// nothing is deleted.
StoreStatus PostgresStore::StoreStatistics(const std::vector<StatisticRecord>& records,
                                           std::int64_t malformed, std::int64_t retention) {
    return RunInTransaction("StoreStatistics", [&](PgConnection& connection) {
        // Adds to the code's row, or creates it with the first amount. A count of 5 and an amount
        // of 2 give 7. The trimming does not touch these totals, so they go on counting datagrams
        // whose rows are gone.
        const std::string count =
            "INSERT INTO statistic_counts (code, count) VALUES ($1, $2) "
            "ON CONFLICT (code) DO UPDATE SET count = statistic_counts.count + excluded.count";
        for (const StatisticRecord& record : records) {
            connection.Run(
                "INSERT INTO statistics (code, user_id, value1, value2, items, client_time, "
                "text, received_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                PgParams()
                    .Add(record.code)
                    .Add(record.userId)
                    .Add(record.value1)
                    .Add(record.value2)
                    .Add(record.items)
                    .Add(record.clientTime)
                    .Add(record.text)
                    .Add(record.receivedAt));
            connection.Run(count, PgParams().Add(record.code).Add(std::int64_t{1}));
        }
        // Malformed datagrams have no row in statistics, only a total under a reserved code. The
        // check avoids a needless write of zero.
        if (malformed > 0) {
            connection.Run(count, PgParams().Add(std::string("malformed")).Add(malformed));
        }
        // Bounded retention: only the newest datagrams stay.
        connection.Run("DELETE FROM statistics WHERE id <= (SELECT MAX(id) FROM statistics) - $1",
                       PgParams().Add(retention));
        return StoreStatus::Ok;
    });
}

// Reads the running totals, not the datagrams, so its cost grows with the number of codes and not
// with the traffic.
StoreStatus PostgresStore::SummariseStatistics(StatisticsSummary* out) {
    return RunSingle("SummariseStatistics", [&](PgConnection& connection) {
        *out = StatisticsSummary{};
        PgResult rows = connection.Run("SELECT code, count FROM statistic_counts ORDER BY code");
        for (int row = 0; row < rows.Rows(); ++row) {
            const std::string code = rows.Text(row, 0);
            // The counterpart of the reserved code written by StoreStatistics: it fills its own
            // field and stays out of the list by code. Without such a row the field keeps its
            // initial value.
            if (code == "malformed") {
                out->malformed = rows.Int(row, 1);
            } else {
                out->storedByCode.emplace_back(code, rows.Int(row, 1));
            }
        }
        return StoreStatus::Ok;
    });
}

}  // namespace server
