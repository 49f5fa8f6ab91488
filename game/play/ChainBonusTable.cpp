/*
 * Looks up a chain's bonus by its length, clamped to the table's range.
 */
#include "play/ChainBonusTable.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

constexpr int kShortestChain = 2;
constexpr int kLongestCounted = 14;

// Rows for chain lengths 2 to 14.
constexpr std::array<ChainBonus, kLongestCounted - kShortestChain + 1> kBonusByLength = {{
    {0, 10, 10},
    {1, 10, 10},
    {2, 20, 10},
    {3, 30, 30},
    {5, 30, 30},
    {8, 40, 40},
    {12, 40, 40},
    {14, 40, 60},
    {16, 50, 60},
    {18, 60, 80},
    {20, 70, 80},
    {22, 80, 100},
    {24, 90, 100},
}};

}  // namespace

// Clamping keeps the index inside the table: length 6 reads row 4 (factor 5), 20 reads row 12 as
// 14 does, and 1 reads row 0.
ChainBonus ChainBonusFor(int chainLength) {
    const int counted = std::clamp(chainLength, kShortestChain, kLongestCounted);
    return kBonusByLength[static_cast<size_t>(counted - kShortestChain)];
}

}  // namespace game
