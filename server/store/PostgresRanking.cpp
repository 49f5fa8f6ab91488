// Keeping the Redis copy of the weekly rankings in step with the week_scores table: whole
// weeks rebuilt from the table, and new bests that did not reach Redis sent again.
#include "server/store/PostgresOperation.h"
#include "server/store/RedisRanking.h"

namespace server {

namespace {

// Rows per round trip while a week is rebuilt (a million entries take a thousand).
constexpr int kRebuildBatch = 1000;
// A new best younger than this is left to the process that committed it.
constexpr int kResendAfterSeconds = 2;
// How often the background thread looks for unconfirmed bests.
constexpr auto kRankingWorkInterval = std::chrono::milliseconds(1000);

}  // namespace

void PostgresStore::UseRanking(std::unique_ptr<RedisRanking> ranking) {
    m_ranking = std::move(ranking);
    // The two newest weeks of the table are the ones the game asks for.
    RunSingle("UseRanking", [&](PgConnection& connection) {
        PgResult weeks =
            connection.Run("SELECT DISTINCT week FROM week_scores ORDER BY week DESC LIMIT 2");
        for (int row = 0; row < weeks.Rows(); ++row) {
            NoticeMissingWeek(static_cast<int>(weeks.Int(row, 0)));
        }
        return StoreStatus::Ok;
    });
    m_rankingWorker = std::thread([this] { RankingWork(); });
}

void PostgresStore::WantRebuild(int weekKey) {
    {
        std::lock_guard<std::mutex> lock(m_rankingMutex);
        // Reads during a rebuild find the week not whole yet: they need no second one.
        if (m_rebuilding.count(weekKey) != 0 || !m_rebuildWanted.insert(weekKey).second) {
            return;
        }
    }
    m_rankingWake.notify_all();
}

void PostgresStore::NoticeMissingWeek(int weekKey) {
    // Away Redis: nothing to do until it answers again, and then the next read notices.
    if (m_ranking->Whole(weekKey) == std::optional<bool>(false)) {
        WantRebuild(weekKey);
    }
}

void PostgresStore::RankingWork() {
    std::unique_lock<std::mutex> lock(m_rankingMutex);
    while (!m_stopping) {
        m_rankingWake.wait_for(lock, kRankingWorkInterval,
                               [this] { return m_stopping || !m_rebuildWanted.empty(); });
        if (m_stopping) {
            break;
        }
        m_rebuilding = std::move(m_rebuildWanted);
        m_rebuildWanted.clear();
        const std::set<int> weeks = m_rebuilding;
        lock.unlock();
        for (int week : weeks) {
            std::string error;
            if (RebuildRanking(week, &error)) {
                base::log("PostgresStore: rebuilt the Redis ranking of week %d", week);
            } else {
                base::log("PostgresStore: the Redis ranking of week %d was not rebuilt (%s)", week,
                          error.c_str());
            }
        }
        ResendPendingBests(kResendAfterSeconds);
        lock.lock();
        m_rebuilding.clear();
    }
}

bool PostgresStore::RebuildRanking(int weekKey, std::string* error) {
    if (!m_ranking) {
        *error = "no Redis ranking is configured";
        return false;
    }
    std::vector<int> weeks;
    if (weekKey != 0) {
        weeks.push_back(weekKey);
    } else if (RunSingle("RebuildRanking", [&](PgConnection& connection) {
                   PgResult rows = connection.Run("SELECT DISTINCT week FROM week_scores");
                   for (int row = 0; row < rows.Rows(); ++row) {
                       weeks.push_back(static_cast<int>(rows.Int(row, 0)));
                   }
                   return StoreStatus::Ok;
               }) != StoreStatus::Ok) {
        *error = "the database could not list the weeks";
        return false;
    }
    for (int week : weeks) {
        // The marker and the old set go before the table is read: a best committed after
        // the read is recorded by its own process into the new set, one committed before
        // is in what is read, and recording is idempotent and only moves forward.
        if (!m_ranking->BeginRebuild(week)) {
            *error = "Redis does not answer";
            return false;
        }
        bool redisFailed = false;
        const StoreStatus read = RunRead("RebuildRanking", [&](PgConnection& connection) {
            connection.Run(
                "DECLARE week_entries NO SCROLL CURSOR FOR SELECT player_id, score, "
                "reached_seq FROM week_scores WHERE week = $1",
                PgParams().Add(static_cast<std::int64_t>(week)));
            while (true) {
                PgResult rows =
                    connection.Run("FETCH " + std::to_string(kRebuildBatch) + " FROM week_entries");
                if (rows.Rows() == 0) {
                    return StoreStatus::Ok;
                }
                std::vector<RedisRanking::Entry> entries;
                for (int row = 0; row < rows.Rows(); ++row) {
                    entries.push_back(
                        RedisRanking::Entry{rows.Text(row, 0), rows.Int(row, 1), rows.Int(row, 2)});
                }
                if (!m_ranking->RecordBatch(week, entries)) {
                    redisFailed = true;
                    return StoreStatus::Failed;
                }
            }
        });
        if (read != StoreStatus::Ok) {
            *error = redisFailed ? "Redis failed while the week was written"
                                 : "the database failed while the week was read";
            return false;
        }
        if (!m_ranking->MarkWhole(week)) {
            *error = "Redis does not answer";
            return false;
        }
    }
    return true;
}

int PostgresStore::ResendPendingBests(int minAgeSeconds) {
    if (!m_ranking) {
        return 0;
    }
    int confirmed = 0;
    const StoreStatus status = RunSingle("ResendPendingBests", [&](PgConnection& connection) {
        // The entry as it is now: a later best of the same player is the one to send.
        PgResult rows = connection.Run(
            "SELECT p.week, p.player_id, p.reached_seq, w.score, w.reached_seq "
            "FROM ranking_pending p LEFT JOIN week_scores w "
            "ON w.week = p.week AND w.player_id = p.player_id "
            "WHERE p.noted_at <= now() - make_interval(secs => $1) LIMIT 1000",
            PgParams().Add(static_cast<std::int64_t>(minAgeSeconds)));
        for (int row = 0; row < rows.Rows(); ++row) {
            const int week = static_cast<int>(rows.Int(row, 0));
            const std::string id = rows.Text(row, 1);
            if (!rows.Text(row, 4).empty() &&
                !m_ranking->Record(week, id, rows.Int(row, 3), rows.Int(row, 4))) {
                return StoreStatus::Failed;  // Redis away: the rows wait for it
            }
            connection.Run(
                "DELETE FROM ranking_pending WHERE week = $1 AND player_id = $2 AND "
                "reached_seq = $3",
                PgParams().Add(static_cast<std::int64_t>(week)).Add(id).Add(rows.Int(row, 2)));
            ++confirmed;
        }
        return StoreStatus::Ok;
    });
    return status == StoreStatus::Ok ? confirmed : -1;
}

}  // namespace server
