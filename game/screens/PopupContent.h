#pragma once

#include <string>
#include <vector>

#include "state/CatalogueRecords.h"
#include "state/UserData.h"

// The texts the message popup writes over its pictures, apart from the popup so that they
// can be read and tested on their own.

namespace game {

// A reward's line: its message, a line break, then the game money with thousands commas
// (type "01") or the item's name and the count as sent. The item number is 1-based into the
// catalogue; a number outside it names no item.
std::string RewardText(const COMPENSATEINFO& reward, const std::vector<ITEMINFO>& catalogue,
                       bool korean);

// The daily attendance reward's line.
std::string AttendanceText(bool korean);

// What a level-up paid: one entry per level reached, in order.
struct LevelReward {
    int level;  // plain level
    int money;  // shown game money
};
// The rewards of the levels after `levelBefore` up to `levelNow` (plain levels), from the
// level table's tenfold money rewards. When `levelBefore` is not below `levelNow` (it is not
// known), the one reward of `levelNow`. A table without an entry pays 0.
std::vector<LevelReward> LevelRewards(const UserData& user, int levelBefore, int levelNow);
// "LV. 4 +300  LV. 5 +400": the breakdown shown when more than one level was reached.
std::string LevelRewardBreakdown(const std::vector<LevelReward>& rewards);

}  // namespace game
