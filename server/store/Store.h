#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

// The server's storage, behind one interface so that the handlers neither know nor care
// whether profiles live in SQLite here or in a database server later. Every operation is
// one transaction: when it returns a success, the change is durable.
//
// Player ids, names and texts are stored verbatim (bytes as received).

enum class StoreStatus {
    Ok,
    NotFound,   // no such player (or no such reward)
    Duplicate,  // the player already exists
    Failed,     // the storage itself failed; nothing was changed
};

struct Profile {
    std::string id;
    std::string name;  // as the insert sent it: upper-case hexadecimal of the UTF-8 name
    std::string language;
    // One text per row of the profile key table (ProfileKeys.h), in table order; numbers as
    // decimal text. The derived weekly best is empty here.
    std::vector<std::string> values;
};

struct NewPlayer {
    std::string id;
    std::string name;
    std::string language;
    std::string pushId;
};

// One change of a profile: the index of the key in the profile key table and its value
// (already validated for the key's kind).
using ProfileChange = std::pair<int, std::string>;

struct RankEntry {
    std::string name;
    std::int64_t rank = 0;
    std::int64_t score = 0;
};

// The player's own entry and the entries directly above and below it.
struct Neighbourhood {
    std::optional<RankEntry> own;
    std::optional<RankEntry> above;
    std::optional<RankEntry> below;
};

struct Notice {
    std::string id;
    std::string language;  // "" for every language
    std::string rewardType;
    int amount = 0;
    int itemNumber = 0;
    std::string textKo, textEn;  // UTF-8
    int fromDate = 0;            // YYYYMMDD, 0 for no bound
    int untilDate = 0;
};

struct Reward {
    std::int64_t sequence = 0;
    std::string type;  // "01" money, "02" items
    int itemNumber = 0;
    int amount = 0;
    std::string message;  // UTF-8
    int grantedDate = 0;  // YYYYMMDD
};

// One usage-statistics datagram after parsing.
struct StatisticRecord {
    std::string code;
    std::string userId;
    std::int64_t value1 = 0;
    std::int64_t value2 = 0;
    std::string items;
    std::string clientTime;  // YYYYMMDDhhmmss
    std::string text;        // the remaining fields, for transactions the kind and text
    std::string receivedAt;  // server stamp
};

struct StatisticsSummary {
    std::vector<std::pair<std::string, std::int64_t>> storedByCode;
    std::int64_t malformed = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // The reads of one request, on the calling thread, between these two calls share one
    // read transaction (one snapshot, one begin and one end) instead of one each; a write in
    // between ends that snapshot first, so the request reads its own writes. RequestReads
    // calls them for a scope. A store that reads without transactions does nothing.
    virtual void BeginRequestReads() {}
    virtual void EndRequestReads() {}

    // Before serving: a store that keeps profiles in memory takes in those of the players
    // seen last, with their best of weekKey (this week), so that the players who come back
    // after a restart are answered from memory too. A failure only leaves them out.
    virtual void KeepRecentProfiles(int /*weekKey*/) {}

    // Players.
    virtual StoreStatus InsertPlayer(const NewPlayer& player, int todayKey) = 0;
    // The profile; on the first call of a new day (todayKey after the last day of use) the
    // attendance flag is cleared and the day counters move on, in the same transaction.
    virtual StoreStatus QueryPlayerForDay(const std::string& id, int todayKey, Profile* out) = 0;
    // Reads without the daily roll-over (admin).
    virtual StoreStatus LoadPlayer(const std::string& id, Profile* out) = 0;
    virtual StoreStatus ChangePlayer(const std::string& id,
                                     const std::vector<ProfileChange>& changes) = 0;

    // Weekly ranking. A week is named by the date key of its Monday.
    // Keeps the best score of the week; a better score moves the player behind everybody who
    // reached that score earlier. The name is refreshed on every submission.
    virtual StoreStatus SubmitScore(int weekKey, const std::string& id, const std::string& name,
                                    std::int64_t score) = 0;
    virtual StoreStatus TopScores(int weekKey, int limit, std::vector<RankEntry>* out) = 0;
    virtual StoreStatus NeighbourhoodOf(int weekKey, const std::string& id, Neighbourhood* out) = 0;
    // The player's best score of the week, or nothing when the player has none.
    virtual StoreStatus WeekScore(int weekKey, const std::string& id,
                                  std::optional<std::int64_t>* out) = 0;

    // Versions: accepted true/false, or nothing when unlisted.
    virtual StoreStatus VersionAccepted(const std::string& version, std::optional<bool>* out) = 0;
    virtual StoreStatus SetVersion(const std::string& version, bool accepted) = 0;
    virtual StoreStatus ListVersions(std::vector<std::pair<std::string, bool>>* out) = 0;

    // Small named settings ("unlisted_versions", the seeding markers).
    virtual StoreStatus GetSetting(const std::string& name, std::optional<std::string>* out) = 0;
    virtual StoreStatus SetSetting(const std::string& name, const std::string& value) = 0;

    // The notice: one per language scope; the current one for a language is its own notice
    // when that is in date, else the every-language notice when that is.
    virtual StoreStatus CurrentNotice(const std::string& language, int todayKey,
                                      std::optional<Notice>* out) = 0;
    virtual StoreStatus SetNotice(const Notice& notice) = 0;
    // Removes the notice of one language scope; NotFound when there was none.
    virtual StoreStatus ClearNotice(const std::string& language) = 0;
    // Removes the notices of every language scope; *cleared their count (0 when none).
    virtual StoreStatus ClearAllNotices(int* cleared) = 0;
    virtual StoreStatus ListNotices(std::vector<Notice>* out) = 0;

    // Pending rewards of a player, oldest first.
    virtual StoreStatus PendingRewards(const std::string& id, std::vector<Reward>* out) = 0;
    virtual StoreStatus GrantReward(const std::string& id, const Reward& reward,
                                    std::int64_t* sequence) = 0;
    // Removes one reward of that player; NotFound when the player has no such reward.
    virtual StoreStatus AcknowledgeReward(const std::string& id, std::int64_t sequence) = 0;

    // Achievements, in the order first recorded; recording one twice keeps one.
    virtual StoreStatus Achievements(const std::string& id, std::vector<std::string>* out) = 0;
    virtual StoreStatus AddAchievement(const std::string& id, const std::string& achievement) = 0;

    // Usage statistics: a batch of datagrams and the number of malformed ones since the last
    // batch; only the newest `retention` datagrams are kept.
    virtual StoreStatus StoreStatistics(const std::vector<StatisticRecord>& records,
                                        std::int64_t malformed, std::int64_t retention) = 0;
    virtual StoreStatus SummariseStatistics(StatisticsSummary* out) = 0;
};

// The reads of one request grouped for a scope (Store::BeginRequestReads).
class RequestReads {
public:
    explicit RequestReads(Store& store) : m_store(store) { m_store.BeginRequestReads(); }
    ~RequestReads() { m_store.EndRequestReads(); }
    RequestReads(const RequestReads&) = delete;
    RequestReads& operator=(const RequestReads&) = delete;

private:
    Store& m_store;
};

}  // namespace server
