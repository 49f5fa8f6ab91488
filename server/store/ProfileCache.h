#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/store/Store.h"

namespace server {

// The profiles the store read lately, each with its day of last use and, once asked, its
// best score of one week, so that a profile query is answered from memory instead of a
// database read (a read transaction, its file locks and two B-tree lookups).
//
// It is exact, not a guess: it holds only what the database holds. The store that owns it
// is the only writer of profiles and week scores (the operator's commands write neither),
// and it calls Forget(id) after committing any change of a player and before the change is
// acknowledged. A read that fills the cache presents the ticket taken before its snapshot
// began; a fill whose ticket is older than a Forget since is dropped, so a snapshot from
// before a write can never come back after it.
//
// Bounded: at most `capacity` players (about 250 bytes each); past it, a player picked at
// random makes room. Safe from any thread.
class ProfileCache {
public:
    explicit ProfileCache(std::size_t capacity);
    ProfileCache(const ProfileCache&) = delete;
    ProfileCache& operator=(const ProfileCache&) = delete;

    // The count of Forget calls so far; take it before the read's snapshot begins.
    std::uint64_t Ticket() const { return m_forgotten.load(); }

    // The cached profile and its day of last use (a date key); false when not held.
    bool FindProfile(const std::string& id, Profile* out, int* lastUseDate) const;
    // The cached best of weekKey (nothing when the player has none); false when not held.
    bool FindWeekScore(const std::string& id, int weekKey, std::optional<std::int64_t>* out) const;

    // What a read found, read on a snapshot begun after `ticket` was taken.
    void PutProfile(std::uint64_t ticket, const Profile& profile, int lastUseDate);
    // Kept only beside a held profile of the same player.
    void PutWeekScore(std::uint64_t ticket, const std::string& id, int weekKey,
                      std::optional<std::int64_t> score);

    // The player's data changed (committed): whatever is held of it goes.
    void Forget(const std::string& id);

    std::size_t Size() const;
    std::size_t Capacity() const { return m_capacityPerShard * m_shards.size(); }

private:
    struct Held {
        // name, language and every profile value, each as a two-byte length and its bytes
        std::string packed;
        int lastUseDate = 0;
        int weekKey = 0;  // 0 while no week's best is held
        bool hasWeekScore = false;
        std::int64_t weekScore = 0;
    };
    struct Shard {
        mutable std::mutex mutex;
        std::unordered_map<std::string, Held> players;
        unsigned evictions = 0;  // picks the bucket a room-making eviction starts from
    };
    Shard& ShardOf(const std::string& id) const;

    std::size_t m_capacityPerShard;
    std::atomic<std::uint64_t> m_forgotten{0};
    mutable std::vector<Shard> m_shards;
};

}  // namespace server
