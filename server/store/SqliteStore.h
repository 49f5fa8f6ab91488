#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/ProfileCache.h"
#include "server/store/Store.h"
#include "server/store/WeekRankIndex.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// The embedded store: one SQLite database file in write-ahead-log mode with
// synchronous=FULL, so that a change is on disk before its operation returns (the handler
// answers "0000" only after that). Every statement is prepared once with bound parameters;
// no outside text is ever part of SQL. The schema is brought up to date at open by numbered
// migrations (PRAGMA user_version holds the last one applied).
//
// One writing connection, used by one thread at a time, and a few reading connections that
// serve reads in parallel, each inside one read transaction (a consistent snapshot); other
// processes (quorvane-server admin) may open the same file concurrently, but only this
// store writes players and week scores: the rank index and the profile cache rely on it.
class SqliteStore final : public Store {
public:
    // Opens (creating when missing) and migrates the database; null with *error set on
    // failure.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string* error);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // The number of the newest migration, and the one the open database is at.
    static int LatestSchemaVersion();
    int SchemaVersion();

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

    void KeepRecentProfiles(int weekKey) override;
    void BeginRequestReads() override;
    void EndRequestReads() override;

    class Statement;
    struct Connection;
    struct ReadGroup;

private:
    explicit SqliteStore(sqlite3* db);
    bool OpenReaders(const std::string& path, std::string* error);
    void Migrate();
    void Execute(const char* sql);
    Statement Prepare(const std::string& sql);
    template <typename Body>
    StoreStatus Run(const char* operation, Body&& body);
    template <typename Body>
    StoreStatus RunInTransaction(const char* operation, Body&& body);
    // committed runs after a successful commit, before the next write can begin: for
    // in-memory state that must change in the order the database's changes were made.
    template <typename Body, typename Committed>
    StoreStatus RunInTransaction(const char* operation, Body&& body, Committed&& committed);
    template <typename Body>
    StoreStatus RunRead(const char* operation, Body&& body);

    // Ends the open read transaction of this thread's request, if any (before a write).
    void EndGroupTransaction();

    bool PlayerExists(const std::string& id);
    // lastUseDate, when given, receives the day of last use (a date key).
    void ReadProfile(const std::string& id, Profile* out, bool* found, int* lastUseDate = nullptr);
    std::int64_t NextCounter(const char* name);
    // Fills the rank index from the table (at open, before anything is served).
    void LoadRankIndex();

    sqlite3* m_db;  // the writer's
    std::unique_ptr<Connection> m_writer;
    std::vector<std::unique_ptr<Connection>> m_readers;
    std::atomic<unsigned> m_nextReader{0};
    WeekRankIndex m_rankIndex;
    // Profiles and week bests read lately: a profile query reads no database when it holds
    // the player. Every write of a player's row or week score forgets the player.
    ProfileCache m_profileCache;
};

}  // namespace server
