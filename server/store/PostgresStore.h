#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/store/PgConnection.h"
#include "server/store/Store.h"

namespace server {

class RedisRanking;

// The store for an operator whose players outgrow one machine: PostgreSQL, shared by any
// number of server processes. Every statement is prepared once per session with bound
// parameters; a request that changes more than one row does so in one transaction, and a
// change is committed (so durable on the database server) before its operation returns.
// The schema is brought up to date at open by the same numbered migrations as the embedded
// store, under an advisory lock so that processes starting together migrate once.
//
// Nothing is cached in the process: another process's change is seen by the next read.
// A request's reads are not grouped (BeginRequestReads stays the interface's no-op): each
// read is one statement, or one snapshot of its own where it needs several, and the pool
// hands the request's next read a session at once; pinning a snapshot for the whole request
// would hold it across the Redis round trips for nothing.
// With a RedisRanking the weekly places come from Redis, which is kept in step after each
// commit and rebuilt from the week_scores table (the source of truth) when it is missing.
class PostgresStore final : public Store {
public:
    // Connects (the database must exist), migrates and checks the pool's first session;
    // null with *error set (no password in it) on failure. connections: the pool's size.
    static std::unique_ptr<PostgresStore> Open(const PgTarget& target, int connections,
                                               std::string* error);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    static int LatestSchemaVersion();
    int SchemaVersion();

    // Weekly places from Redis from now on. A background thread rebuilds a week whose copy
    // is missing (the two newest weeks are looked at now, any other when it is asked for)
    // and sends again the new bests that did not reach Redis (the process ended between
    // commit and Redis write, or Redis was away).
    void UseRanking(std::unique_ptr<RedisRanking> ranking);
    RedisRanking* Ranking() const { return m_ranking.get(); }
    // Builds the Redis copy of one week (every week of the table when weekKey is 0) from the
    // table, now; false with *error when the table or Redis failed.
    bool RebuildRanking(int weekKey, std::string* error);
    // Sends again the new bests noted at least minAgeSeconds ago and not yet confirmed in
    // Redis; the number confirmed now, -1 when the table or Redis failed.
    int ResendPendingBests(int minAgeSeconds);

    StoreStatus InsertPlayer(const NewPlayer& player, int todayKey) override;
    StoreStatus QueryPlayerForDay(const std::string& id, int todayKey, Profile* out) override;
    StoreStatus LoadPlayer(const std::string& id, Profile* out) override;
    StoreStatus ChangePlayer(const std::string& id,
                             const std::vector<ProfileChange>& changes) override;
    StoreStatus SubmitScore(int weekKey, const std::string& id, const std::string& name,
                            std::int64_t score) override;
    StoreStatus TopScores(int weekKey, int limit, std::vector<RankEntry>* out) override;
    StoreStatus NeighbourhoodOf(int weekKey, const std::string& id, Neighbourhood* out) override;
    StoreStatus WeekScore(int weekKey, const std::string& id,
                          std::optional<std::int64_t>* out) override;
    StoreStatus VersionAccepted(const std::string& version, std::optional<bool>* out) override;
    StoreStatus SetVersion(const std::string& version, bool accepted) override;
    StoreStatus ListVersions(std::vector<std::pair<std::string, bool>>* out) override;
    StoreStatus GetSetting(const std::string& name, std::optional<std::string>* out) override;
    StoreStatus SetSetting(const std::string& name, const std::string& value) override;
    StoreStatus CurrentNotice(const std::string& language, int todayKey,
                              std::optional<Notice>* out) override;
    StoreStatus SetNotice(const Notice& notice) override;
    StoreStatus ClearNotice(const std::string& language) override;
    StoreStatus ClearAllNotices(int* cleared) override;
    StoreStatus ListNotices(std::vector<Notice>* out) override;
    StoreStatus PendingRewards(const std::string& id, std::vector<Reward>* out) override;
    StoreStatus GrantReward(const std::string& id, const Reward& reward,
                            std::int64_t* sequence) override;
    StoreStatus AcknowledgeReward(const std::string& id, std::int64_t sequence) override;
    StoreStatus Achievements(const std::string& id, std::vector<std::string>* out) override;
    StoreStatus AddAchievement(const std::string& id, const std::string& achievement) override;
    StoreStatus StoreStatistics(const std::vector<StatisticRecord>& records, std::int64_t malformed,
                                std::int64_t retention) override;
    StoreStatus SummariseStatistics(StatisticsSummary* out) override;

    // A session of the pool, borrowed for one operation.
    class Lease;

private:
    PostgresStore(const PgTarget& target, int connections);
    void Migrate(PgConnection& connection);
    PgConnection* Acquire();
    void Release(PgConnection* connection);

    // The three ways an operation runs: one statement on its own (atomic by itself), a
    // write transaction (committed when the body returns Ok, else rolled back), a read
    // transaction (one snapshot for every statement).
    template <typename Body>
    StoreStatus RunSingle(const char* operation, Body&& body);
    template <typename Body>
    StoreStatus RunInTransaction(const char* operation, Body&& body);
    template <typename Body>
    StoreStatus RunRead(const char* operation, Body&& body);
    template <typename Body>
    StoreStatus RunWith(const char* operation, const char* begin, Body&& body);

    static bool PlayerExists(PgConnection& connection, const std::string& id, bool lock);
    static bool ReadProfile(PgConnection& connection, const std::string& id, Profile* out);
    StoreStatus NeighbourhoodFromTable(PgConnection& connection, int weekKey,
                                       const std::string& name, std::int64_t score,
                                       std::int64_t reached, Neighbourhood* out);

    std::vector<std::unique_ptr<PgConnection>> m_connections;
    std::vector<PgConnection*> m_free;
    std::mutex m_mutex;
    std::condition_variable m_released;
    void RankingWork();
    void WantRebuild(int weekKey);
    // After a read that Redis could not answer: a rebuild when Redis is up but lacks the
    // week.
    void NoticeMissingWeek(int weekKey);

    std::unique_ptr<RedisRanking> m_ranking;
    std::mutex m_rankingMutex;
    std::condition_variable m_rankingWake;
    std::set<int> m_rebuildWanted;
    std::set<int> m_rebuilding;
    bool m_stopping = false;
    std::thread m_rankingWorker;
};

}  // namespace server
