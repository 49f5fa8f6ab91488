// The mission table: the eighteen texts as the game shows them, and the test of each mission
// at its threshold, one step below it, and with every other quantity of the game at its
// most, so that each mission reads its own quantity and no other.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/platform/Language.h"
#include "screens/Missions.h"
#include "state/Globals.h"

using namespace game;

namespace {

TEST(MissionsTest, KoreanTextsAreShownExactlyAsListed) {
    const char* const expected[kMissionCount] = {
        "15 콤보 이상 연결하세요.",
        "폭탄을 20개 이상 만드세요.",
        "게임머니를 300 이상 획득하세요.",
        "경험치 300 이상 획득하세요.",
        "아이템 2개 이상 장착하고 진행하세요.",
        "60만점 이상 획득 하세요.",
        "폭탄을 40개 이상 만드세요",
        "25 콤보 이상 연결하세요.",
        "내 최고기록 점수를 넘으세요.",
        "폭탄을 50개 이상 획득하세요.",
        "경험치 400점 이상 획득하세요.",
        "폭탄을 70개 이상 만드세요.",
        "28 콤보 이상 연결하세요.",
        "아이템 3개 장착하고 진행하세요.",
        "내 최대 폭탄생성 기록을 넘으세요.",
        "내 최대 콤보 기록을 넘으세요.",
        "100만점 이상 획득하세요.",
        "내 최고기록 점수를 넘으세요.",
    };
    for (int i = 0; i < kMissionCount; ++i) {
        EXPECT_STREQ(GetMissionText(i, true), expected[i]) << i;
    }
}

TEST(MissionsTest, EnglishTextsExistForEveryMissionAndNoneOutsideTheTable) {
    for (int i = 0; i < kMissionCount; ++i) {
        const std::string english = GetMissionText(i, false);
        EXPECT_FALSE(english.empty()) << i;
        EXPECT_NE(english, GetMissionText(i, true)) << i;
    }
    EXPECT_STREQ(GetMissionText(8, false), GetMissionText(17, false));  // the same mission
    for (int outside : {-1, kMissionCount, 100}) {
        EXPECT_STREQ(GetMissionText(outside, true), "") << outside;
        EXPECT_STREQ(GetMissionText(outside, false), "") << outside;
    }
}

TEST(MissionsTest, TheDeviceLanguageChoosesTheText) {
    const int saved = g_CurrentLanguage;
    g_CurrentLanguage = static_cast<int>(engine::LanguageType::KOREAN);
    EXPECT_STREQ(GetMissionText(3), GetMissionText(3, true));
    g_CurrentLanguage = static_cast<int>(engine::LanguageType::ENGLISH);
    EXPECT_STREQ(GetMissionText(3), GetMissionText(3, false));
    g_CurrentLanguage = saved;
}

// Every quantity at its most and every record flag set.
MissionFacts Everything() {
    MissionFacts facts;
    facts.gameComboTenfold = INT_MAX;
    facts.bombsMadeTenfold = INT_MAX;
    facts.gameMoneyTenfold = INT_MAX;
    facts.experienceTenfold = INT_MAX;
    facts.itemsEquipped = 3;
    facts.finalScoreTenfold = INT_MAX;
    facts.newBestScore = facts.newBombRecord = facts.newBestCombo = true;
    return facts;
}

TEST(MissionsTest, EachCountingMissionPassesAtItsThresholdAndFailsJustBelow) {
    // The thresholds as the result screen holds the quantities: tenfold counters, a plain
    // slot count. Stored combos and bomb counts move in steps of 10.
    const struct {
        int mission;
        int MissionFacts::*quantity;
        int least;
        int below;
    } cases[] = {
        {0, &MissionFacts::gameComboTenfold, 150, 140},
        {1, &MissionFacts::bombsMadeTenfold, 200, 190},
        {2, &MissionFacts::gameMoneyTenfold, 3000, 2999},
        {3, &MissionFacts::experienceTenfold, 3000, 2999},
        {4, &MissionFacts::itemsEquipped, 2, 1},
        {5, &MissionFacts::finalScoreTenfold, 6000000, 5999999},
        {6, &MissionFacts::bombsMadeTenfold, 400, 390},
        {7, &MissionFacts::gameComboTenfold, 250, 240},
        {9, &MissionFacts::bombsMadeTenfold, 500, 490},
        {10, &MissionFacts::experienceTenfold, 4000, 3990},
        {11, &MissionFacts::bombsMadeTenfold, 700, 690},
        {12, &MissionFacts::gameComboTenfold, 280, 270},
        {13, &MissionFacts::itemsEquipped, 3, 2},
        {16, &MissionFacts::finalScoreTenfold, 10000000, 9999999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mission " + std::to_string(c.mission));
        MissionFacts alone;
        alone.*c.quantity = c.least;
        EXPECT_TRUE(IsMissionMet(c.mission, alone));
        alone.*c.quantity = c.below;
        EXPECT_FALSE(IsMissionMet(c.mission, alone));

        MissionFacts allButThis = Everything();
        allButThis.*c.quantity = c.below;
        EXPECT_FALSE(IsMissionMet(c.mission, allButThis));
    }
}

TEST(MissionsTest, RecordMissionsReadOnlyTheirOwnFlag) {
    const struct {
        int mission;
        bool MissionFacts::*record;
    } cases[] = {
        {8, &MissionFacts::newBestScore},
        {14, &MissionFacts::newBombRecord},
        {15, &MissionFacts::newBestCombo},
        {17, &MissionFacts::newBestScore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mission " + std::to_string(c.mission));
        MissionFacts alone;
        alone.*c.record = true;
        EXPECT_TRUE(IsMissionMet(c.mission, alone));
        // A final score that only equals the best sets no flag: the mission fails however
        // high everything else is.
        MissionFacts allButThis = Everything();
        allButThis.*c.record = false;
        EXPECT_FALSE(IsMissionMet(c.mission, allButThis));
    }
}

TEST(MissionsTest, NoMissionRemainsOutsideTheTable) {
    for (int index : {-1, kMissionCount, kMissionCount + 1}) {
        EXPECT_FALSE(IsMissionMet(index, Everything())) << index;
    }
}

TEST(MissionsTest, ItemsEquippedCountsTheSlotsThatHoldAnItem) {
    const struct {
        std::vector<int> slots;
        int equipped;
    } cases[] = {
        {{-1, -1, -1}, 0}, {{0, -1, -1}, 1},  // item 0 is an item
        {{3, -1, 8}, 2},   {{1, 2, 3}, 3},   {{}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountEquippedSlots(c.slots), c.equipped);
    }
}

TEST(MissionsTest, TheBonusRisesByOnePercentEveryNinthMission) {
    const struct {
        int cleared;
        int bonusTenths;
    } cases[] = {{0, 0}, {8, 0}, {9, 10}, {17, 10}, {18, 20}, {-1, 0}, {27, 20}, {250, 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(MissionBonusTenths(c.cleared), c.bonusTenths) << c.cleared;
    }
}

}  // namespace
