#include "server/store/ProfileCache.h"

#include <algorithm>
#include <functional>

namespace server {

namespace {

// Shards with a lock each: the request threads meet on one only when they ask for players
// that hash alike.
constexpr std::size_t kShards = 16;

// A text longer than the two-byte length can say is not held (no profile text comes near).
constexpr std::size_t kMaxPackedText = 0xFFFF;

bool PackText(const std::string& text, std::string* packed) {
    if (text.size() > kMaxPackedText) {
        return false;
    }
    packed->push_back(static_cast<char>(text.size() & 0xFF));
    packed->push_back(static_cast<char>(text.size() >> 8));
    packed->append(text);
    return true;
}

// Reads the next text at *at; the packing is the cache's own, so it is whole.
std::string UnpackText(const std::string& packed, std::size_t* at) {
    const std::size_t length =
        static_cast<unsigned char>(packed[*at]) |
        (static_cast<std::size_t>(static_cast<unsigned char>(packed[*at + 1])) << 8);
    std::string text = packed.substr(*at + 2, length);
    *at += 2 + length;
    return text;
}

}  // namespace

ProfileCache::ProfileCache(std::size_t capacity)
    : m_capacityPerShard(std::max<std::size_t>(1, capacity / kShards)), m_shards(kShards) {}

ProfileCache::Shard& ProfileCache::ShardOf(const std::string& id) const {
    return m_shards[std::hash<std::string>{}(id) % m_shards.size()];
}

bool ProfileCache::FindProfile(const std::string& id, Profile* out, int* lastUseDate) const {
    Shard& shard = ShardOf(id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    const auto found = shard.players.find(id);
    if (found == shard.players.end()) {
        return false;
    }
    const Held& held = found->second;
    std::size_t at = 0;
    out->id = id;
    out->name = UnpackText(held.packed, &at);
    out->language = UnpackText(held.packed, &at);
    out->values.clear();
    while (at < held.packed.size()) {
        out->values.push_back(UnpackText(held.packed, &at));
    }
    *lastUseDate = held.lastUseDate;
    return true;
}

bool ProfileCache::FindWeekScore(const std::string& id, int weekKey,
                                 std::optional<std::int64_t>* out) const {
    Shard& shard = ShardOf(id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    const auto found = shard.players.find(id);
    if (found == shard.players.end() || found->second.weekKey != weekKey || weekKey == 0) {
        return false;
    }
    *out = found->second.hasWeekScore ? std::optional<std::int64_t>(found->second.weekScore)
                                      : std::nullopt;
    return true;
}

void ProfileCache::PutProfile(std::uint64_t ticket, const Profile& profile, int lastUseDate) {
    Held held;
    held.lastUseDate = lastUseDate;
    if (!PackText(profile.name, &held.packed) || !PackText(profile.language, &held.packed)) {
        return;
    }
    for (const std::string& value : profile.values) {
        if (!PackText(value, &held.packed)) {
            return;
        }
    }
    held.packed.shrink_to_fit();
    Shard& shard = ShardOf(profile.id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    // Checked under the shard's lock, which Forget holds while it counts: a fill either
    // comes before the Forget of its player (and is forgotten) or sees the count moved.
    if (m_forgotten.load() != ticket) {
        return;
    }
    const auto found = shard.players.find(profile.id);
    if (found != shard.players.end()) {
        // A week's best held stays true beside it: no Forget of the player came since.
        held.weekKey = found->second.weekKey;
        held.hasWeekScore = found->second.hasWeekScore;
        held.weekScore = found->second.weekScore;
        found->second = std::move(held);
        return;
    }
    if (shard.players.size() >= m_capacityPerShard) {
        // Room from a random player: the first one held at or after a bucket that moves on
        // with every eviction.
        const std::size_t buckets = shard.players.bucket_count();
        for (std::size_t step = 0; step < buckets; ++step) {
            const std::size_t bucket = (shard.evictions + step) % buckets;
            if (shard.players.bucket_size(bucket) > 0) {
                const std::string victim = shard.players.begin(bucket)->first;
                shard.players.erase(victim);
                break;
            }
        }
        shard.evictions = shard.evictions * 1103515245u + 12345u;
    }
    shard.players.emplace(profile.id, std::move(held));
}

void ProfileCache::PutWeekScore(std::uint64_t ticket, const std::string& id, int weekKey,
                                std::optional<std::int64_t> score) {
    Shard& shard = ShardOf(id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    if (m_forgotten.load() != ticket) {
        return;
    }
    const auto found = shard.players.find(id);
    if (found == shard.players.end()) {
        return;
    }
    found->second.weekKey = weekKey;
    found->second.hasWeekScore = score.has_value();
    found->second.weekScore = score.value_or(0);
}

void ProfileCache::Forget(const std::string& id) {
    Shard& shard = ShardOf(id);
    std::lock_guard<std::mutex> lock(shard.mutex);
    shard.players.erase(id);
    m_forgotten.fetch_add(1);
}

std::size_t ProfileCache::Size() const {
    std::size_t size = 0;
    for (const Shard& shard : m_shards) {
        std::lock_guard<std::mutex> lock(shard.mutex);
        size += shard.players.size();
    }
    return size;
}

}  // namespace server
