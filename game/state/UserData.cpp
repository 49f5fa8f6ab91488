/*
 * Keeps the player's level tables, item stock and equipped items, and works out the bonus and
 * price of each ability level. The level tables and stock lists are filled by appending, so the
 * order of the calls decides which level or item an entry belongs to. A level table has to be
 * cleared before it is filled again, or the new entries land behind the old ones. The Change
 * methods only overwrite entries that exist, and the two copy methods move the whole stock to and
 * from a temporary list.
 */
#include "state/UserData.h"

#include <algorithm>
#include <cstddef>

#include "state/Globals.h"

namespace game {

UserData g_UserData;
UserData* g_pUserData = &g_UserData;

namespace {

// Price of ability levels 1 to 30 in stored units (price / 10 game money), shared by the
// three abilities.
constexpr std::array<int, UserData::kUpgradeLevels> kUpgradePriceTenfold = {
    3000,  4000,  5000,  6000,  7000,  10000, 14000, 18000, 22000, 26000,
    30000, 34000, 36000, 38000, 40000, 44000, 48000, 52000, 56000, 60000,
    62000, 64000, 68000, 72000, 76000, 80000, 82000, 84000, 86000, 90000};

constexpr int kItemEquippedTenths = 1;  // value / 10 that marks an item equipped

// Integer division drops the last digit, so 10 to 19 count as equipped: 13 / 10 is 1, while 9
// gives 0 and 20 gives 2.
bool IsEquipValue(int value) {
    return value / 10 == kItemEquippedTenths;
}

bool IsUpgradeLevel(int level) {
    return level >= 1 && level <= UserData::kUpgradeLevels;
}

// Levels count from 1 and the table from 0: level 1 reads 3000, which is 30000 game money, and
// level 30 reads 90000. Level 0 or 31 gives 0, so a 0 here means no such level, not a free one.
int UpgradePrice(int level) {
    return IsUpgradeLevel(level) ? kUpgradePriceTenfold[static_cast<std::size_t>(level - 1)] : 0;
}

bool InList(std::size_t size, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// An index outside the list reads as 0, which the caller cannot tell from a stored 0.
int ReadEntry(const std::vector<int>& list, int index) {
    return InList(list.size(), index) ? list[static_cast<std::size_t>(index)] : 0;
}

// Never grows the list: a write outside it is dropped silently.
void WriteEntry(std::vector<int>& list, int index, int value) {
    if (InList(list.size(), index)) {
        list[static_cast<std::size_t>(index)] = value;
    }
}

// The money and exp tables fall back to their last entry outside 1..size (the last level's
// values keep applying once the player is beyond the table).
int LevelEntryOrLast(const std::vector<int>& table, int level) {
    // back() on an empty vector is undefined, so an unfilled table answers -1 instead.
    if (table.empty()) {
        return -1;
    }
    // With entries 10, 20, 30, level 2 gives 20 and level 4 gives 30. Level 0 or below also gets
    // the last entry, 30, not the first.
    if (level >= 1 && static_cast<std::size_t>(level) <= table.size()) {
        return table[static_cast<std::size_t>(level - 1)];
    }
    return table.back();
}

}  // namespace

// Starts from the base on every call, so a second call replaces the earlier extra time instead of
// adding to it.
void UserData::SetLimitTime(int extraTenths) {
    m_limitTimeTenths = static_cast<float>(kBaseLimitTimeTenths + extraTenths);
}

void UserData::SetPlusLevelScore(int percent) {
    m_plusLevelScorePercent.push_back(percent);
}

// Tells an unfilled table (-1) from a level without a bonus (0), so callers must handle -1 before
// using the result as a percentage.
int UserData::GetPlusLevelScore(int level) const {
    if (m_plusLevelScorePercent.empty()) {
        return -1;
    }
    // Level 0 has no bonus; a level beyond the table is a caller error and reads as 0 too.
    return ReadEntry(m_plusLevelScorePercent, level - 1);
}

void UserData::ClearPlusLevelScore() {
    m_plusLevelScorePercent.clear();
}

void UserData::SetPlusLevelMoney(int tenfold) {
    m_plusLevelMoney.push_back(tenfold);
}

int UserData::GetPlusLevelMoney(int level) const {
    return LevelEntryOrLast(m_plusLevelMoney, level);
}

void UserData::ClearPlusLevelMoney() {
    m_plusLevelMoney.clear();
}

void UserData::SetLevelExp(int tenfold) {
    m_levelExp.push_back(tenfold);
}

int UserData::GetLevelExp(int level) const {
    return LevelEntryOrLast(m_levelExp, level);
}

void UserData::ClearLevelExp() {
    m_levelExp.clear();
}

// Taking an item off also zeroes its use count, while equipping it leaves the count as it was.
void UserData::SetUserItemIndex(int index, int value) {
    if (!InList(m_useItem.size(), index)) {
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    m_useItem[at] = IsEquipValue(value);
    if (!m_useItem[at]) {
        m_useItemCount[at] = 0;
    }
}

void UserData::SetItemAllClear() {
    // Only the items the catalogue has; the catalogue never holds more than nine.
    const std::size_t items = std::min(g_Iteminfo.size(), m_useItem.size());
    // Clears flag and count together; the stock lists are not touched.
    for (std::size_t at = 0; at < items; ++at) {
        m_useItem[at] = false;
        m_useItemCount[at] = 0;
    }
}

// Changes the flag alone: unlike SetUserItemIndex, the use count survives when the item is taken
// off.
void UserData::SetUseFlag(int index, int value) {
    m_useItem[static_cast<std::size_t>(index)] = IsEquipValue(value);
}

void UserData::ChangeUseItemCount(int index, int tenfold) {
    if (InList(m_useItemCount.size(), index)) {
        m_useItemCount[static_cast<std::size_t>(index)] = tenfold;
    }
}

int UserData::GetUseItemCount(int index) const {
    return InList(m_useItemCount.size(), index) ? m_useItemCount[static_cast<std::size_t>(index)]
                                                : 0;
}

void UserData::SetItemCount(int tenfold) {
    m_itemCount.push_back(tenfold);
}

void UserData::ChangeItemCount(int index, int tenfold) {
    WriteEntry(m_itemCount, index, tenfold);
}

int UserData::GetItemCount(int index) const {
    return ReadEntry(m_itemCount, index);
}

void UserData::SetTempItemCount(int tenfold) {
    m_tempItemCount.push_back(tenfold);
}

void UserData::ChangeTempItemCount(int index, int tenfold) {
    WriteEntry(m_tempItemCount, index, tenfold);
}

int UserData::GetTempItemCount(int index) const {
    return ReadEntry(m_tempItemCount, index);
}

int UserData::GetUserLevelPlusTime(int level) const {
    return IsUpgradeLevel(level) ? level : 0;
}

// Grows by 50 a level: level 3 gives 150 and level 30 gives 1500.
int UserData::GetUserLevelPlusDefaultScore(int level) const {
    return IsUpgradeLevel(level) ? 50 * level : 0;
}

int UserData::GetUserLevelPlusScore(int level) const {
    return IsUpgradeLevel(level) ? 100 * level : 0;
}

int UserData::GetUserLevelPlusTimeCoin(int level) const {
    return UpgradePrice(level);
}

int UserData::GetUserLevelPlusDefaultScoreCoin(int level) const {
    return UpgradePrice(level);
}

int UserData::GetUserLevelPlusScoreCoin(int level) const {
    return UpgradePrice(level);
}

// Replaces the temporary list entirely, length included, so it also works when that list is still
// empty.
void UserData::CopyTempItemCount() {
    m_tempItemCount = m_itemCount;
}

// The reverse copy: stock changes made since the last CopyTempItemCount are lost unless they were
// also made in the temporary list.
void UserData::CopyOriginalItemCount() {
    m_itemCount = m_tempItemCount;
}

}  // namespace game
