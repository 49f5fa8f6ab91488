/*
 * Computes what a finished game changes: the raised score, the experience with its level-ups and
 * rewards, and whether the weekly ranking is affected. The functions keep no state; levels and
 * rewards come from the tables passed in, and results go back by value. Both score steps run
 * through one rounding helper, so the second starts from an already truncated score.
 */
#include "screens/ResultSettlement.h"

#include <cstring>

#include "app/UiHelpers.h"
#include "base/Log.h"

namespace game::result_settlement {

namespace {

constexpr int kTenfold = 10;

// A reward the table lacks (-1) pays nothing.
int RewardOf(const UserData& tables, int level) {
    const int reward = tables.GetPlusLevelMoney(level / kTenfold);
    return reward > 0 ? reward : 0;
}

int RaisedBy(int score, double factor) {
    const float narrowed = static_cast<float>(factor);
    const float raised = static_cast<float>(score) + static_cast<float>(score) * narrowed;
    return static_cast<int>(raised);
}

}  // namespace

int ScoreWithLevelBonus(int gameScore, int levelBonusPercent) {
    return RaisedBy(gameScore, levelBonusPercent * 0.01);
}

int FinalScore(int gameScore, int levelBonusPercent, int missionBonusTenths) {
    return RaisedBy(ScoreWithLevelBonus(gameScore, levelBonusPercent), missionBonusTenths * 0.001);
}

int LevelBonusPoints(int gameScore, int levelBonusPercent) {
    // Each score is cut to shown units before subtracting, so the points match the two numbers on
    // display: 109 with 1 % becomes 110, shown as 11 against 10, which gives 1.
    return ScoreWithLevelBonus(gameScore, levelBonusPercent) / kTenfold - gameScore / kTenfold;
}

int EarnedExperience(int gameExp, bool experienceItemUsed) {
    return experienceItemUsed ? gameExp * 2 : gameExp;
}

ExperienceOutcome SettleExperience(const UserData& tables, int level, int experience, int earned) {
    ExperienceOutcome out;
    out.level = level;
    const int maxLevel = tables.GetMaxLevel();
    const int needed = tables.GetLevelExp(level / kTenfold);
    if (needed <= 0) {
        base::log("result_settlement::SettleExperience no requirement for level %d",
                  level / kTenfold);
        out.experience = experience;
        return out;
    }
    if (experience + earned < needed) {
        out.experience = experience + earned;
        return out;
    }
    if (level >= maxLevel) {
        out.experience = needed;
        return out;
    }
    // Worked case: 80 held, 170 earned and 100 needed leave 150 one level up; if that level needs
    // 120, the loop leaves 30 another level up, and stops when the next needs more than 30.
    out.experience = experience + earned - needed;
    out.level += kTenfold;
    out.moneyPaid += RewardOf(tables, out.level);
    out.levelUp = true;
    for (;;) {
        const int next = tables.GetLevelExp(out.level / kTenfold);
        if (next <= 0 || out.experience < next) {
            break;
        }
        // Experience beyond the last requirement is dropped, and the loop ends without another
        // reward.
        if (out.level >= maxLevel) {
            out.experience = next;
            break;
        }
        out.experience -= next;
        out.level += kTenfold;
        out.moneyPaid += RewardOf(tables, out.level);
    }
    return out;
}

bool RankingUpdateNeeded(const CMyTime& clockBefore, const CMyTime& clockAdvanced, int finalScore,
                         int weekScore) {
    CMyTime before = clockBefore;
    CMyTime after = clockAdvanced;
    if (std::strcmp(before.GetDateSeqMD(), after.GetDateSeqMD()) != 0) {
        return true;
    }
    return finalScore > weekScore;
}

bool CrossesWeekEnd(const CMyTime& clockBefore, const CMyTime& clockAdvanced) {
    constexpr int kSunday = 0;
    constexpr int kDaysPerWeek = 7;
    CMyTime weekEnd = clockBefore;
    weekEnd.SetTimeSeqHMS("235959");
    const int dayOfWeek = weekEnd.GetDayOfWeek();
    // From a Wednesday (3) four days are added to reach Sunday; a Sunday is already the last day.
    if (dayOfWeek != kSunday) {
        weekEnd.AddDay(kDaysPerWeek - dayOfWeek);
    }
    // Strictly greater: a clock at exactly 23:59:59 still belongs to the old week.
    return weekEnd.GetIntervalSecond(clockAdvanced) > 0;
}

std::string ShareText(const std::string& playerName, int finalScore) {
    return "Quorvane " + playerName + " 님의 점수 : " + AddComma(finalScore / kTenfold) + " ";
}

}  // namespace game::result_settlement
