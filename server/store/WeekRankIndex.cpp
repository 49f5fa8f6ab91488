#include "server/store/WeekRankIndex.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <mutex>
#include <utility>

namespace server {

namespace {

constexpr std::size_t kKeptWeeks = 2;

// The ranking's order as a key that sorts ascending: the higher score first, then the
// earlier reached. Each entry's reached order is unique, so keys never collide.
using RankKey = std::pair<std::int64_t, std::int64_t>;

RankKey KeyOf(WeekRankIndex::Entry entry) {
    return {-entry.score, entry.reached};
}

}  // namespace

// libstdc++'s policy-based red-black tree with the order-statistic update: every node
// knows the size of its subtree, so order_of_key (the count of smaller keys) is O(log n).
class WeekRankIndex::Week {
public:
    void Insert(Entry entry) { m_tree.insert(KeyOf(entry)); }
    void Erase(Entry entry) { m_tree.erase(KeyOf(entry)); }
    std::int64_t CountAhead(Entry entry) const {
        return static_cast<std::int64_t>(m_tree.order_of_key(KeyOf(entry)));
    }

private:
    __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, std::less<RankKey>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        m_tree;
};

WeekRankIndex::WeekRankIndex() = default;
WeekRankIndex::~WeekRankIndex() = default;

WeekRankIndex::Week* WeekRankIndex::KeptWeek(int weekKey) {
    const auto found = m_weeks.find(weekKey);
    if (found != m_weeks.end()) {
        return found->second.get();
    }
    if (m_weeks.size() >= kKeptWeeks && weekKey < m_weeks.begin()->first) {
        return nullptr;  // older than both weeks kept
    }
    Week* week = m_weeks.emplace(weekKey, std::make_unique<Week>()).first->second.get();
    if (m_weeks.size() > kKeptWeeks) {
        m_weeks.erase(m_weeks.begin());
    }
    return week;
}

void WeekRankIndex::Add(int weekKey, Entry entry) {
    std::unique_lock lock(m_mutex);
    if (Week* week = KeptWeek(weekKey)) {
        week->Insert(entry);
    }
}

void WeekRankIndex::Replace(int weekKey, std::optional<Entry> previous, Entry now) {
    std::unique_lock lock(m_mutex);
    Week* week = KeptWeek(weekKey);
    if (week == nullptr) {
        return;
    }
    if (previous) {
        week->Erase(*previous);
    }
    week->Insert(now);
}

std::optional<std::int64_t> WeekRankIndex::CountAhead(int weekKey, Entry entry) const {
    std::shared_lock lock(m_mutex);
    const auto found = m_weeks.find(weekKey);
    if (found != m_weeks.end()) {
        return found->second->CountAhead(entry);
    }
    // A week newer than both kept has no entries yet; an older one is not indexed.
    if (m_weeks.empty() || weekKey > m_weeks.rbegin()->first) {
        return 0;
    }
    return std::nullopt;
}

}  // namespace server
