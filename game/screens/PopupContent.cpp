/*
 * Builds the texts for rewards, daily attendance and level-ups out of server records and the
 * user's level table. Nothing here is stored or drawn: each function takes its data as arguments
 * and returns a new value. LevelRewards makes the entries that LevelRewardBreakdown joins into one
 * line.
 */
#include "screens/PopupContent.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "app/UiHelpers.h"

namespace game {

namespace {

// The whole text as a decimal number, or false.
bool ParseNumber(const std::string& text, long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    // Text after the digits leaves end short of the terminator, so "12a" is refused. A value out
    // of range shows up only in errno, which is why errno is cleared first.
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

std::string ItemName(const std::string& itemNumber, const std::vector<ITEMINFO>& catalogue,
                     bool korean) {
    long number = 0;
    if (!ParseNumber(itemNumber, number) || number < 1 ||
        number > static_cast<long>(catalogue.size())) {
        return {};
    }
    const ITEMINFO& item = catalogue[static_cast<size_t>(number - 1)];
    return korean ? item.nameKorean : item.nameEnglish;
}

}  // namespace

std::string RewardText(const COMPENSATEINFO& reward, const std::vector<ITEMINFO>& catalogue,
                       bool korean) {
    if (reward.type == "01") {
        long amount = 0;
        // An amount that is no number is shown as it was sent rather than as 0.
        const std::string money =
            ParseNumber(reward.amount, amount) && amount >= INT32_MIN && amount <= INT32_MAX
                ? std::string(AddComma(static_cast<int>(amount)))
                : reward.amount;
        return reward.message + (korean ? "\n게임머니 " : "\n Game Money ") + money;
    }
    const std::string name = ItemName(reward.itemNumber, catalogue, korean);
    // Without a name the second line holds just a space and the count, so the reward is still
    // shown.
    const std::string named = name.empty() ? std::string() : " " + name;
    return reward.message + "\n" + named + " " + reward.amount + (korean ? "개" : "");
}

std::string AttendanceText(bool korean) {
    return korean ? "출석선물 1,000 게임머니 지급" : "Daily Compensate 1,000p";
}

std::vector<LevelReward> LevelRewards(const UserData& user, int levelBefore, int levelNow) {
    // Levels 3 to 5 start at 4 and give entries for 4 and 5; 5 to 5 gives the single entry for 5.
    const int first = levelBefore < levelNow ? levelBefore + 1 : levelNow;
    std::vector<LevelReward> rewards;
    for (int level = first; level <= levelNow; ++level) {
        const int tenfold = user.GetPlusLevelMoney(level);
        // A stored 3000 becomes 300; zero and negative entries become 0.
        rewards.push_back({level, tenfold > 0 ? static_cast<int>(tenfold * 0.1) : 0});
    }
    return rewards;
}

std::string LevelRewardBreakdown(const std::vector<LevelReward>& rewards) {
    std::string text;
    for (const LevelReward& reward : rewards) {
        if (!text.empty()) {
            text += "  ";
        }
        text += "LV. " + std::to_string(reward.level) + " +" + AddComma(reward.money);
    }
    return text;
}

}  // namespace game
