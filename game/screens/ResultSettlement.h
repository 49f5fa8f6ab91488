#pragma once

#include <string>

#include "state/UserData.h"
#include "util/MyTime.h"

namespace game {

// The arithmetic of the result screen's settlement, apart from the screen so that each rule
// can be checked on its own. Scores, experience, levels and money are the player record's
// tenths (tenfold values); the level tables are read by shown level.
namespace result_settlement {

// The final score: the game score raised by the level bonus (percent) and then by the
// mission bonus (tenths of a percent), each step truncated. The arithmetic is single
// precision, each factor computed in double and narrowed before it multiplies, so that the
// scores agree with what the ranking has always stored: 123,450 with 5 % and 1 % (10 tenths)
// gives 129,622 and then 130,918.
int ScoreWithLevelBonus(int gameScore, int levelBonusPercent);
int FinalScore(int gameScore, int levelBonusPercent, int missionBonusTenths);

// The points (shown units) the level bonus added to the shown score: the shown score with
// the level bonus less the shown game score.
int LevelBonusPoints(int gameScore, int levelBonusPercent);

// Experience earned: the game's, doubled when the experience item was used.
int EarnedExperience(int gameExp, bool experienceItemUsed);

// Where the player's level and experience stand after earning `earned`.
struct ExperienceOutcome {
    int level = 0;       // tenfold
    int experience = 0;  // tenths
    int moneyPaid = 0;   // tenfold, the level rewards of every level gained
    bool levelUp = false;
};

// Adds `earned` to (level, experience): each requirement met raises the level by one and
// pays the new level's reward; at the maximum level the experience stops at the requirement
// and nothing more is paid. A level whose requirement is not positive (tables not loaded)
// gains nothing, so a missing table can never loop.
ExperienceOutcome SettleExperience(const UserData& tables, int level, int experience, int earned);

// Whether the weekly ranking must hear this game: when the ranking clock, advanced by the
// seconds since the ranking screen was left, shows another month and day than before (the
// week's entry may have begun anew), or when the final score beats the week's score.
bool RankingUpdateNeeded(const CMyTime& clockBefore, const CMyTime& clockAdvanced, int finalScore,
                         int weekScore);

// Whether the ranking clock, advanced over the game, has passed the end of the ranking week
// it stood in (Sunday 23:59:59): the player's ranks before and after the game then belong to
// two different weeks.
bool CrossesWeekEnd(const CMyTime& clockBefore, const CMyTime& clockAdvanced);

// More than a million points (ten million tenths) unlocks the score achievements.
inline constexpr int kAchievementScore = 10000000;
inline bool UnlocksAchievements(int finalScore) {
    return finalScore > kAchievementScore;
}

// The text the boast button shares: "Quorvane NAME 님의 점수 : 12,345 ".
std::string ShareText(const std::string& playerName, int finalScore);

}  // namespace result_settlement

}  // namespace game
