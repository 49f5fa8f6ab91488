#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>

namespace server {

// The place of a score in its week in logarithmic time: an order-statistic tree of the
// week's entries, ordered as the ranking orders them (higher score first, then whoever
// reached the score first), so the number of entries ahead of one is a walk down the tree
// instead of a count of every row above it (which at a million entries took 100 ms).
//
// It holds the two newest weeks, the ones the game asks about (this week and last week);
// for an older week it knows nothing and the store counts in the table. It is filled from
// the table when the store opens and kept in step with every new best the store commits,
// so it assumes what the store assumes: this process is the only one that writes scores.
// Safe from any thread: the readers share it, a change takes it alone.
class WeekRankIndex {
public:
    // One entry: its score and the order in which its score was reached.
    struct Entry {
        std::int64_t score = 0;
        std::int64_t reached = 0;
    };

    WeekRankIndex();
    ~WeekRankIndex();
    WeekRankIndex(const WeekRankIndex&) = delete;
    WeekRankIndex& operator=(const WeekRankIndex&) = delete;

    // Filling at start: every entry of a week, before the store serves anything. Only the
    // two newest weeks given are kept.
    void Add(int weekKey, Entry entry);

    // A committed new best: the entry replaces the player's previous one (none when the
    // player enters the week). A week newer than every week known starts empty, as nothing
    // else writes scores; a week older than the two kept is not indexed.
    void Replace(int weekKey, std::optional<Entry> previous, Entry now);

    // The number of entries of the week ahead of `entry`, or nothing when the week is older
    // than the two kept (the caller counts in the table then).
    std::optional<std::int64_t> CountAhead(int weekKey, Entry entry) const;

private:
    class Week;
    // The week's tree, created when the week is new enough to be kept; null otherwise.
    Week* KeptWeek(int weekKey);

    mutable std::shared_mutex m_mutex;
    std::map<int, std::unique_ptr<Week>> m_weeks;  // at most two, by week key
};

}  // namespace server
