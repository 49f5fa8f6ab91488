// The week_scores table (weekly rankings) and the counters that order equal scores.
#include "server/store/SqliteStore.h"

#include "server/store/SqliteOperation.h"

namespace server {

// Keeps one best score per player and week and derives ranks from it. A submission compares itself
// with the stored row, stamps a higher score with a fresh counter number, and after the commit
// passes the change to the in-memory rank index. A rank lookup asks that index first and counts
// rows only when the index has no answer. Score descending, then stamp ascending, is the order
// used throughout, and it must stay the same in the queries and the index.
std::int64_t SqliteStore::NextCounter(const char* name) {
    // One statement both creates and advances the counter: a name not yet present returns 1, and
    // later calls return 2, 3 and so on.
    Statement next = Prepare(
        "INSERT INTO counters (name, value) VALUES (?1, 1) "
        "ON CONFLICT (name) DO UPDATE SET value = value + 1 RETURNING value");
    next.Bind(1, std::string(name));
    if (!next.Step()) {
        throw SqliteError("counter did not return a value");
    }
    const std::int64_t value = next.Int(0);
    next.Run();
    return value;
}

StoreStatus SqliteStore::SubmitScore(int weekKey, const std::string& id, const std::string& name,
                                     std::int64_t score) {
    // Both live outside the transaction body so that the commit callback can read them. newBest
    // stays empty unless a new best row was written.
    std::optional<WeekRankIndex::Entry> previous;
    std::optional<WeekRankIndex::Entry> newBest;
    const StoreStatus status = RunInTransaction(
        "SubmitScore",
        [&]() {
            // An unknown player leaves before anything is written, so no counter number is used
            // up.
            if (!PlayerExists(id)) {
                return StoreStatus::NotFound;
            }
            Statement current = Prepare(
                "SELECT score, reached_seq FROM week_scores WHERE week = ?1 AND player_id = ?2");
            current.Bind(1, static_cast<std::int64_t>(weekKey)).Bind(2, id);
            const bool entered = current.Step();
            // The 0 only fills the gap when there is no row; the comparison below also tests
            // entered, so a first score of 0 or less is still recorded.
            const std::int64_t best = entered ? current.Int(0) : 0;
            if (entered) {
                // The index finds an entry by score and stamp together, so the old pair has to be
                // read before the upsert overwrites it.
                previous = WeekRankIndex::Entry{best, current.Int(1)};
            }
            // An equal score is not a new best. With 500 stored at stamp 7, submitting 500 or 300
            // changes the name alone and keeps stamp 7, and so the place among equals; 501 takes a
            // new stamp.
            if (entered && score <= best) {
                Statement rename =
                    Prepare("UPDATE week_scores SET name = ?3 WHERE week = ?1 AND player_id = ?2");
                rename.Bind(1, static_cast<std::int64_t>(weekKey)).Bind(2, id).Bind(3, name);
                rename.Run();
                return StoreStatus::Ok;
            }
            // A new best is reached now: behind everyone who reached the same score before.
            const std::int64_t reached = NextCounter("score_seq");
            Statement upsert = Prepare(
                "INSERT INTO week_scores (week, player_id, name, score, reached_seq) "
                "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (week, player_id) DO UPDATE SET "
                "name = excluded.name, score = excluded.score, reached_seq = excluded.reached_seq");
            upsert.Bind(1, static_cast<std::int64_t>(weekKey)).Bind(2, id).Bind(3, name);
            upsert.Bind(4, score).Bind(5, reached);
            upsert.Run();
            newBest = WeekRankIndex::Entry{score, reached};
            return StoreStatus::Ok;
        },
        [&]() {
            // Only what was committed reaches the index, and in commit order: two bests of one
            // player committed one after the other and indexed the other way round would leave
            // both in the index (the second's previous entry not yet there to replace).
            if (newBest) {
                m_rankIndex.Replace(weekKey, previous, *newBest);
            }
        });
    // Done after the transaction: forgetting the player before the commit could let a concurrent
    // read put the old best back into the cache. It happens for every status, which at worst costs
    // a later read.
    m_profileCache.Forget(id);
    return status;
}

void SqliteStore::LoadRankIndex() {
    // Both of the newest weeks must be loaded. The index creates a week it does not know as empty
    // while it has room, so a later submission to a week left out here would make it count too few
    // entries ahead.
    Statement entries = Prepare(
        "SELECT week, score, reached_seq FROM week_scores WHERE week IN "
        "(SELECT DISTINCT week FROM week_scores ORDER BY week DESC LIMIT 2)");
    while (entries.Step()) {
        m_rankIndex.Add(static_cast<int>(entries.Int(0)),
                        WeekRankIndex::Entry{entries.Int(1), entries.Int(2)});
    }
}

StoreStatus SqliteStore::TopScores(int weekKey, int limit, std::vector<RankEntry>* out) {
    return RunRead("TopScores", [&]() {
        out->clear();
        Statement top = Prepare(
            "SELECT name, score FROM week_scores WHERE week = ?1 "
            "ORDER BY score DESC, reached_seq ASC LIMIT ?2");
        // SQLite takes a negative limit as no limit, and 0 gives no rows.
        top.Bind(1, static_cast<std::int64_t>(weekKey)).Bind(2, static_cast<std::int64_t>(limit));
        while (top.Step()) {
            // The size is taken before the entry is added, so the first row gets 0 + 1 = 1. Equal
            // scores get different ranks, in the order they were reached.
            out->push_back(
                RankEntry{top.Text(0), static_cast<std::int64_t>(out->size()) + 1, top.Int(1)});
        }
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::NeighbourhoodOf(int weekKey, const std::string& id, Neighbourhood* out) {
    return RunRead("NeighbourhoodOf", [&]() {
        *out = Neighbourhood{};
        const auto week = static_cast<std::int64_t>(weekKey);
        Statement own = Prepare(
            "SELECT name, score, reached_seq FROM week_scores WHERE week = ?1 AND player_id = ?2");
        own.Bind(1, week).Bind(2, id);
        // A player without a score this week is no error: the result is Ok with own, above and
        // below all empty.
        if (!own.Step()) {
            return StoreStatus::Ok;
        }
        const std::string name = own.Text(0);
        const std::int64_t score = own.Int(1);
        const std::int64_t reached = own.Int(2);

        // Counts strictly smaller keys, so the player's own entry is not included. With 900, 700
        // at stamp 3 and the player's 700 at stamp 5, two entries are ahead and the rank is 3.
        std::optional<std::int64_t> countAhead =
            m_rankIndex.CountAhead(weekKey, WeekRankIndex::Entry{score, reached});
        if (!countAhead) {
            // A week older than the index keeps: counted in the table (linear in its size).
            Statement ahead = Prepare(
                "SELECT COUNT(*) FROM week_scores WHERE week = ?1 AND "
                "(score > ?2 OR (score = ?2 AND reached_seq < ?3))");
            ahead.Bind(1, week).Bind(2, score).Bind(3, reached);
            countAhead = ahead.Step() ? ahead.Int(0) : 0;
        }
        const std::int64_t rank = *countAhead + 1;
        out->own = RankEntry{name, rank, score};

        // The ranking order is reversed here so that LIMIT 1 picks the nearest entry ahead: the
        // lowest score, and among equals the latest reached. In first place there is no row and
        // above stays empty.
        Statement above = Prepare(
            "SELECT name, score FROM week_scores WHERE week = ?1 AND "
            "(score > ?2 OR (score = ?2 AND reached_seq < ?3)) "
            "ORDER BY score ASC, reached_seq DESC LIMIT 1");
        above.Bind(1, week).Bind(2, score).Bind(3, reached);
        if (above.Step()) {
            out->above = RankEntry{above.Text(0), rank - 1, above.Int(1)};
        }
        // The mirror case keeps the ranking's own order, so the first row behind the player is the
        // nearest; in last place below stays empty.
        Statement below = Prepare(
            "SELECT name, score FROM week_scores WHERE week = ?1 AND "
            "(score < ?2 OR (score = ?2 AND reached_seq > ?3)) "
            "ORDER BY score DESC, reached_seq ASC LIMIT 1");
        below.Bind(1, week).Bind(2, score).Bind(3, reached);
        if (below.Step()) {
            out->below = RankEntry{below.Text(0), rank + 1, below.Int(1)};
        }
        return StoreStatus::Ok;
    });
}

StoreStatus SqliteStore::WeekScore(int weekKey, const std::string& id,
                                   std::optional<std::int64_t>* out) {
    // The return value tells a hit from a miss, not *out, since "no score this week" is an answer
    // too.
    if (m_profileCache.FindWeekScore(id, weekKey, out)) {
        return StoreStatus::Ok;
    }
    return RunRead("WeekScore", [&]() {
        Statement select =
            Prepare("SELECT score FROM week_scores WHERE week = ?1 AND player_id = ?2");
        select.Bind(1, static_cast<std::int64_t>(weekKey)).Bind(2, id);
        *out = select.Step() ? std::optional<std::int64_t>(select.Int(0)) : std::nullopt;
        // An empty result is handed to the cache as well, not just a score that was found.
        m_profileCache.PutWeekScore(t_snapshotTicket, id, weekKey, *out);
        return StoreStatus::Ok;
    });
}

}  // namespace server
