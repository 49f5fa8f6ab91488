// The week_scores table on PostgreSQL (weekly rankings), with places from Redis when the
// store has a RedisRanking.
#include "server/store/PostgresOperation.h"
#include "server/store/RedisRanking.h"

namespace server {

namespace {

// A text[] literal of the ids: each quoted, with '"' and '\' escaped.
std::string TextArray(const std::vector<std::string>& ids) {
    // The ids a and b"c become {"a","b\"c"}. Quoting every element keeps commas, braces, blanks
    // and the word NULL inside an id from being read as array syntax. An empty list gives {},
    // which matches no row.
    std::string literal = "{";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        literal += i == 0 ? "\"" : ",\"";
        for (char c : ids[i]) {
            if (c == '"' || c == '\\') {
                literal += '\\';
            }
            literal += c;
        }
        literal += '"';
    }
    return literal + "}";
}

// The names the table holds for the ids of one week; false when one is missing (Redis
// names a player the table does not have in that week: ask the table instead).
bool NamesOf(PgConnection& connection, int weekKey, const std::vector<std::string>& ids,
             std::vector<std::string>* names) {
    // One query for all ids instead of one for each. ANY promises no order, so the rows go through
    // a map and the loop below restores the order of ids.
    PgResult rows = connection.Run(
        "SELECT player_id, name FROM week_scores WHERE week = $1 AND player_id = ANY($2::text[])",
        PgParams().Add(static_cast<std::int64_t>(weekKey)).Add(TextArray(ids)));
    std::map<std::string, std::string> byId;
    for (int row = 0; row < rows.Rows(); ++row) {
        byId.emplace(rows.Text(row, 0), rows.Text(row, 1));
    }
    names->clear();
    // On success names[i] belongs to ids[i], which the callers index by. On false names may be
    // partly filled and must not be used. An empty ids succeeds with empty names.
    for (const std::string& id : ids) {
        const auto found = byId.find(id);
        if (found == byId.end()) {
            return false;
        }
        names->push_back(found->second);
    }
    return true;
}

}  // namespace

// Works in three steps whose order matters: commit the best together with a pending note, send it
// to Redis, then delete the note. A stop between any two steps leaves at worst a note to resend,
// never a best that Redis missed without trace.
StoreStatus PostgresStore::SubmitScore(int weekKey, const std::string& id, const std::string& name,
                                       std::int64_t score) {
    const auto week = static_cast<std::int64_t>(weekKey);
    std::optional<std::int64_t> newBest;
    const StoreStatus status = RunInTransaction("SubmitScore", [&](PgConnection& connection) {
        // The player's row lock: two processes serving one player's scores take turns, so
        // the best read here is still the best when the new one is written.
        if (!PlayerExists(connection, id, true)) {
            return StoreStatus::NotFound;
        }
        PgResult current =
            connection.Run("SELECT score FROM week_scores WHERE week = $1 AND player_id = $2",
                           PgParams().Add(week).Add(id));
        // An equal score is not a new best and keeps its earlier reached_seq, so resubmitting
        // cannot cost the player a place among ties. With 500 stored, 500 or 300 only refresh the
        // name, while 501 goes on to the upsert. A player without a row goes on whatever the
        // score.
        if (current.Rows() == 1 && score <= current.Int(0, 0)) {
            connection.Run("UPDATE week_scores SET name = $3 WHERE week = $1 AND player_id = $2",
                           PgParams().Add(week).Add(id).Add(name));
            return StoreStatus::Ok;
        }
        // A new best is reached now: behind everyone who reached the same score before.
        PgResult upsert = connection.Run(
            "INSERT INTO week_scores (week, player_id, name, score, reached_seq) "
            "VALUES ($1, $2, $3, $4, nextval('score_seq')) ON CONFLICT (week, player_id) DO "
            "UPDATE SET name = excluded.name, score = excluded.score, "
            "reached_seq = excluded.reached_seq RETURNING reached_seq",
            PgParams().Add(week).Add(id).Add(name).Add(score));
        // Set only on the path of a new best, so after the commit it tells whether Redis has
        // anything to learn, and with which sequence number.
        newBest = upsert.Int(0, 0);
        if (m_ranking) {
            // Committed with the best: whoever finds it unconfirmed later sends it again.
            connection.Run(
                "INSERT INTO ranking_pending (week, player_id, reached_seq) VALUES ($1, $2, $3)",
                PgParams().Add(week).Add(id).Add(*newBest));
        }
        return StoreStatus::Ok;
    });
    // Redis is written only after the commit, so it never shows a best that was rolled back. When
    // Record fails the note stays, and ResendPendingBests finds it.
    if (status == StoreStatus::Ok && newBest && m_ranking &&
        m_ranking->Record(weekKey, id, score, *newBest)) {
        // The note's removal need not wait for the disk: lost in a crash, the note only
        // makes a later resend of what Redis already holds.
        RunInTransaction("SubmitScore", [&](PgConnection& connection) {
            // LOCAL ends with this transaction, so the pooled session goes back with its usual
            // durability.
            connection.Execute("SET LOCAL synchronous_commit TO OFF");
            // Matching reached_seq removes only this best's note. If a better score was committed
            // meanwhile, its own note stays until that one is confirmed.
            connection.Run(
                "DELETE FROM ranking_pending WHERE week = $1 AND player_id = $2 AND "
                "reached_seq = $3",
                PgParams().Add(week).Add(id).Add(*newBest));
            return StoreStatus::Ok;
        });
    }
    // The answer is the commit's: a Redis that missed the best is mended later.
    return status;
}

// Redis supplies the order and the scores, the table supplies the names. Either source gives
// places 1, 2, 3 without shared ranks, since ties are already ordered by who reached the score
// first.
StoreStatus PostgresStore::TopScores(int weekKey, int limit, std::vector<RankEntry>* out) {
    const auto week = static_cast<std::int64_t>(weekKey);
    std::optional<std::vector<RedisRanking::Member>> members;
    if (m_ranking) {
        // Asked before a session is borrowed, so no pooled connection sits idle during the Redis
        // round trip.
        members = m_ranking->Top(weekKey, limit);
        if (!members) {
            NoticeMissingWeek(weekKey);
        }
    }
    return RunSingle("TopScores", [&](PgConnection& connection) {
        out->clear();
        if (members) {
            std::vector<std::string> ids, names;
            for (const RedisRanking::Member& member : *members) {
                ids.push_back(member.id);
            }
            // If the table lacks one of the ids, the whole Redis answer is dropped and the query
            // below answers instead; out is still empty at this point. An empty member list passes
            // and yields an empty ranking.
            if (NamesOf(connection, weekKey, ids, &names)) {
                for (std::size_t i = 0; i < ids.size(); ++i) {
                    out->push_back(
                        RankEntry{names[i], static_cast<std::int64_t>(i) + 1, (*members)[i].score});
                }
                return StoreStatus::Ok;
            }
        }
        PgResult top = connection.Run(
            "SELECT name, score FROM week_scores WHERE week = $1 "
            "ORDER BY score DESC, reached_seq ASC LIMIT $2",
            PgParams().Add(week).Add(static_cast<std::int64_t>(limit)));
        for (int row = 0; row < top.Rows(); ++row) {
            out->push_back(RankEntry{top.Text(row, 0), row + 1, top.Int(row, 1)});
        }
        return StoreStatus::Ok;
    });
}

// Reads the player's own row first, because both ways of finding the place need its score and
// reached_seq. The read transaction gives its table queries one snapshot, so rank and neighbours
// agree with each other.
StoreStatus PostgresStore::NeighbourhoodOf(int weekKey, const std::string& id, Neighbourhood* out) {
    const auto week = static_cast<std::int64_t>(weekKey);
    return RunRead("NeighbourhoodOf", [&](PgConnection& connection) {
        *out = Neighbourhood{};
        PgResult own = connection.Run(
            "SELECT name, score, reached_seq FROM week_scores WHERE week = $1 AND "
            "player_id = $2",
            PgParams().Add(week).Add(id));
        // A player without a score this week is no failure: the answer is Ok with an empty
        // neighbourhood.
        if (own.Rows() != 1) {
            return StoreStatus::Ok;
        }
        const std::string name = own.Text(0, 0);
        const std::int64_t score = own.Int(0, 1);
        const std::int64_t reached = own.Int(0, 2);
        if (m_ranking) {
            const std::optional<RedisRanking::Around> around =
                m_ranking->AroundOf(weekKey, id, score, reached);
            if (around) {
                std::vector<std::string> ids, names;
                if (around->above) {
                    ids.push_back(around->above->id);
                }
                if (around->below) {
                    ids.push_back(around->below->id);
                }
                if (NamesOf(connection, weekKey, ids, &names)) {
                    // The place counts from zero and the rank from one: place 0 is rank 1, with
                    // the one below at rank 2.
                    const std::int64_t rank = around->place + 1;
                    out->own = RankEntry{name, rank, score};
                    // names holds only the neighbours that exist. With both, above is names[0] and
                    // below is names[1]; for the leader, below is names[0]. The order must match
                    // the pushes into ids.
                    std::size_t next = 0;
                    if (around->above) {
                        out->above = RankEntry{names[next++], rank - 1, around->above->score};
                    }
                    if (around->below) {
                        out->below = RankEntry{names[next], rank + 1, around->below->score};
                    }
                    return StoreStatus::Ok;
                }
            } else {
                NoticeMissingWeek(weekKey);
            }
        }
        // Reached without a Redis answer or when a neighbour's name is missing. Nothing has been
        // written to out yet beyond the reset, so no half answer from Redis mixes in.
        return NeighbourhoodFromTable(connection, weekKey, name, score, reached, out);
    });
}

StoreStatus PostgresStore::NeighbourhoodFromTable(PgConnection& connection, int weekKey,
                                                  const std::string& name, std::int64_t score,
                                                  std::int64_t reached, Neighbourhood* out) {
    // Counting the entries ahead walks the order index: linear in the place, which is what
    // Redis is for.
    const auto week = static_cast<std::int64_t>(weekKey);
    // Ahead means a higher score, or the same score reached earlier. Take 900, 700 with sequence
    // 4, 700 with sequence 9, and 500: the player with sequence 9 has two ahead and gets rank 3.
    PgResult ahead = connection.Run(
        "SELECT COUNT(*) FROM week_scores WHERE week = $1 AND "
        "(score > $2 OR (score = $2 AND reached_seq < $3))",
        PgParams().Add(week).Add(score).Add(reached));
    const std::int64_t rank = ahead.Int(0, 0) + 1;
    out->own = RankEntry{name, rank, score};
    // The same condition as the count but sorted the other way round, so LIMIT 1 picks the nearest
    // entry ahead and not the leader. In the example that is the 700 with sequence 4, at rank 2.
    PgResult above = connection.Run(
        "SELECT name, score FROM week_scores WHERE week = $1 AND "
        "(score > $2 OR (score = $2 AND reached_seq < $3)) "
        "ORDER BY score ASC, reached_seq DESC LIMIT 1",
        PgParams().Add(week).Add(score).Add(reached));
    if (above.Rows() == 1) {
        out->above = RankEntry{above.Text(0, 0), rank - 1, above.Int(0, 1)};
    }
    // The mirror image of the condition above, sorted in ranking order: the first entry behind is
    // the 500, at rank 4. The last player has none and below stays unset.
    PgResult below = connection.Run(
        "SELECT name, score FROM week_scores WHERE week = $1 AND "
        "(score < $2 OR (score = $2 AND reached_seq > $3)) "
        "ORDER BY score DESC, reached_seq ASC LIMIT 1",
        PgParams().Add(week).Add(score).Add(reached));
    if (below.Rows() == 1) {
        out->below = RankEntry{below.Text(0, 0), rank + 1, below.Int(0, 1)};
    }
    return StoreStatus::Ok;
}

// An empty optional means no score that week, which keeps it apart from a stored score of 0; both
// return Ok.
StoreStatus PostgresStore::WeekScore(int weekKey, const std::string& id,
                                     std::optional<std::int64_t>* out) {
    return RunSingle("WeekScore", [&](PgConnection& connection) {
        PgResult row =
            connection.Run("SELECT score FROM week_scores WHERE week = $1 AND player_id = $2",
                           PgParams().Add(static_cast<std::int64_t>(weekKey)).Add(id));
        *out = row.Rows() == 1 ? std::optional<std::int64_t>(row.Int(0, 0)) : std::nullopt;
        return StoreStatus::Ok;
    });
}

}  // namespace server
