// The result screen's settlement arithmetic: the final score in single precision, the level
// bonus shown, experience and level-ups with their rewards, the ranking decision on the
// ranking clock, the achievement threshold and the share text.
#include <gtest/gtest.h>

#include "screens/ResultSettlement.h"
#include "state/UserData.h"
#include "util/MyTime.h"

using namespace game;
namespace rs = game::result_settlement;

namespace {

TEST(ResultScore, TheLevelAndMissionBonusesRaiseTheScoreStepByStepInSinglePrecision) {
    struct Case {
        int gameScore;  // tenths
        int levelPercent;
        int missionTenths;
        int withLevel;
        int final;
    };
    const Case cases[] = {
        {123450, 5, 10, 129622, 130918},  // 12,345 with 5 % and 1 % shows 13,091
        {123450, 0, 0, 123450, 123450},   // no bonus
        {0, 5, 10, 0, 0},                 // nothing to raise
        {99, 1, 0, 99, 99},               // 0.99 tenths gained: truncated away
        {1000000, 10, 20, 1100000, 1122000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rs::ScoreWithLevelBonus(c.gameScore, c.levelPercent), c.withLevel) << c.gameScore;
        EXPECT_EQ(rs::FinalScore(c.gameScore, c.levelPercent, c.missionTenths), c.final)
            << c.gameScore;
    }
    EXPECT_EQ(rs::FinalScore(123450, 5, 10) / 10, 13091);
}

// The level bonus box shows what the bonus added to the shown score, not a truncated ratio
// that is always 0.
TEST(ResultScore, TheLevelBonusBoxShowsThePointsTheBonusAdded) {
    EXPECT_EQ(rs::LevelBonusPoints(123450, 5), 617);
    EXPECT_EQ(rs::LevelBonusPoints(19602000, 1), 19602);
    EXPECT_EQ(rs::LevelBonusPoints(123450, 0), 0);
}

TEST(ResultExperience, TheExperienceItemDoublesTheGamesExperience) {
    EXPECT_EQ(rs::EarnedExperience(370, false), 370);
    EXPECT_EQ(rs::EarnedExperience(370, true), 740);
}

class ResultLevels : public ::testing::Test {
protected:
    void SetUp() override {
        // Levels 1 to 4 need 100, 110, 121, 133 points and pay 100, 200, 300, 400; 4 is the
        // highest.
        for (int level = 1; level <= 4; ++level) {
            const int needed[] = {100, 110, 121, 133};
            m_tables.SetLevelExp(needed[level - 1] * 10);
            m_tables.SetPlusLevelMoney(level * 100 * 10);
        }
        m_tables.SetMaxLevel(40);
    }
    UserData m_tables;
};

TEST_F(ResultLevels, EachRequirementMetRaisesTheLevelAndPaysTheNewLevelsReward) {
    struct Case {
        const char* what;
        int level, exp, earned;  // tenfold
        int levelAfter, expAfter, paid;
        bool levelUp;
    };
    const Case cases[] = {
        {"short of the requirement", 10, 500, 400, 10, 900, 0, false},
        {"one point short plus one point", 10, 990, 10, 20, 0, 2000, true},
        {"exactly the requirement from nothing", 10, 0, 1000, 20, 0, 2000, true},
        {"two levels at once, both rewards", 10, 900, 1100 + 100 + 50, 30, 50, 5000, true},
        {"three levels up to the highest", 10, 0, 1000 + 1100 + 1210 + 20, 40, 20, 9000, true},
        {"beyond the highest the experience stops at its requirement", 30, 0, 1210 + 5000, 40, 1330,
         4000, true},
        {"at the highest level nothing is paid", 40, 1000, 500, 40, 1330, 0, false},
        {"at the highest level below the requirement it still counts", 40, 100, 200, 40, 300, 0,
         false},
    };
    for (const Case& c : cases) {
        const rs::ExperienceOutcome out = rs::SettleExperience(m_tables, c.level, c.exp, c.earned);
        EXPECT_EQ(out.level, c.levelAfter) << c.what;
        EXPECT_EQ(out.experience, c.expAfter) << c.what;
        EXPECT_EQ(out.moneyPaid, c.paid) << c.what;
        EXPECT_EQ(out.levelUp, c.levelUp) << c.what;
    }
}

TEST_F(ResultLevels, WithoutLevelTablesNothingIsGainedAndNothingLoops) {
    const UserData empty;
    const rs::ExperienceOutcome out = rs::SettleExperience(empty, 10, 100, 5000);
    EXPECT_EQ(out.level, 10);
    EXPECT_EQ(out.experience, 100);
    EXPECT_EQ(out.moneyPaid, 0);
    EXPECT_FALSE(out.levelUp);
}

CMyTime At(const char* date, const char* time) {
    CMyTime clock;
    clock.SetDateSeqYMD(date);
    clock.SetTimeSeqHMS(time);
    clock.AddSecond(0);
    return clock;
}

TEST(ResultRanking, TheWeekHearsABetterScoreOrAnyScoreAfterMidnight) {
    const CMyTime before = At("20261230", "235930");
    CMyTime sameDay = before;
    sameDay.AddSecond(20);
    CMyTime nextDay = before;
    nextDay.AddSecond(40);
    // A better score than the week's.
    EXPECT_TRUE(rs::RankingUpdateNeeded(before, sameDay, 1001, 1000));
    // Equal is not better.
    EXPECT_FALSE(rs::RankingUpdateNeeded(before, sameDay, 1000, 1000));
    EXPECT_FALSE(rs::RankingUpdateNeeded(before, sameDay, 10, 1000));
    // The ranking clock crossed midnight during the game: a low score is sent too.
    EXPECT_TRUE(rs::RankingUpdateNeeded(before, nextDay, 10, 1000));
    EXPECT_TRUE(rs::RankingUpdateNeeded(before, nextDay, 0, 1000));
}

TEST(ResultRanking, AGameEndingPastSundayMidnightEndsTheRankingWeekItBeganIn) {
    const struct {
        const char* date;  // 2026-12-27 is a Sunday
        const char* time;
        int seconds;
        bool crosses;
    } cases[] = {
        {"20261227", "235900", 59, false},      // Sunday 23:59:59: still the same week
        {"20261227", "235900", 60, true},       // Monday 00:00:00: the next week
        {"20261221", "000000", 604799, false},  // Monday to Sunday 23:59:59
        {"20261221", "000000", 604800, true},
        {"20261223", "120000", 3600, false},   // a Wednesday afternoon
        {"20261223", "120000", 864000, true},  // ten days later
    };
    for (const auto& c : cases) {
        const CMyTime before = At(c.date, c.time);
        CMyTime after = before;
        after.AddSecond(c.seconds);
        EXPECT_EQ(rs::CrossesWeekEnd(before, after), c.crosses) << c.date << " +" << c.seconds;
    }
}

TEST(ResultHost, OnlyMoreThanAMillionPointsUnlockTheAchievements) {
    EXPECT_FALSE(rs::UnlocksAchievements(10000000));  // exactly one million shown
    EXPECT_TRUE(rs::UnlocksAchievements(10000001));   // one tenth more
    EXPECT_FALSE(rs::UnlocksAchievements(0));
}

TEST(ResultHost, TheShareTextNamesThePlayerAndTheFinalScore) {
    EXPECT_EQ(rs::ShareText("별지기", 130918), "Quorvane 별지기 님의 점수 : 13,091 ");
    EXPECT_EQ(rs::ShareText("Tester", 0), "Quorvane Tester 님의 점수 : 0 ");
}

}  // namespace
