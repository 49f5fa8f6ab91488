// What the title screen copies out of the server's replies: decimal texts, the profile into
// the player record, the level table, and which reward item numbers name a catalogue item.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "net/AccountProcess.h"
#include "net/LevelProcess.h"
#include "screens/TitleRecords.h"
#include "state/Globals.h"
#include "state/UserData.h"

using namespace game;

namespace {

using game::ItemIndexOfRewardNumber;
using game::ReadDecimal;

// The number ends at the first character that is not a digit, so "12ab" gives 12, and a text with
// no digits, even a lone minus, gives 0. A value beyond int stops at the nearer limit instead of
// wrapping: 99999999999999 becomes INT_MAX.
TEST(TitleRecordsTest, ADecimalTextIsReadAsItsLeadingDigitsWithinTheIntRange) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},
        {"x", 0},
        {"12ab", 12},
        {"0042", 42},
        {"-7", -7},
        {"-", 0},
        {"2147483647", INT_MAX},
        {"99999999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
    }
}

// Only 1 to the catalogue's size names an item; anything else grants nothing.
TEST(TitleRecordsTest, ARewardItemNumberCountsOnlyWithinTheLoadedCatalogue) {
    // Stricter than ReadDecimal: one stray character, as in "3x" or " 3", rejects the whole text
    // with -1. Leading zeros are accepted, and the index is the number less one, so "03" gives 2.
    const struct {
        int catalogueSize;
        const char* number;
        int index;
    } cases[] = {
        {9, "1", 0},  {9, "9", 8},   {9, "03", 2},           {9, "0", -1},  {9, "10", -1},
        {9, "", -1},  {9, "3x", -1}, {9, "-1", -1},          {9, " 3", -1}, {3, "3", 2},
        {3, "4", -1}, {0, "1", -1},  {9, "99999999999", -1},
    };
    for (const auto& c : cases) {
        // Only the length of this global list matters here, so blank entries are enough.
        g_Iteminfo.assign(static_cast<std::size_t>(c.catalogueSize), ITEMINFO{});
        EXPECT_EQ(ItemIndexOfRewardNumber(c.number), c.index)
            << c.catalogueSize << " items, number \"" << c.number << '"';
    }
    // The list is shared by the whole program; the checks above do not abort the test, so this
    // line is reached even when one fails.
    g_Iteminfo.clear();
}

TEST(TitleRecordsTest, TheProfileIsReadTenfoldWithNineStocksAndThePushIdOnlyWhenPushIsOn) {
    CAccountProcess account;
    account.SetProfileValue(ProfileKey::UserLevel, "7");
    account.SetProfileValue(ProfileKey::FreeMoney, "50000");
    account.SetProfileValue(ProfileKey::PaidMoney, "120");
    account.SetProfileValue(ProfileKey::HighScore, "12340");
    // An empty reply value must read as 0, not fail.
    account.SetProfileValue(ProfileKey::NowExp, "");
    account.SetProfileValue(ProfileKey::Item3, "4");
    account.SetProfileValue(ProfileKey::AddLv2, "5");
    // This score stays text and is not multiplied by ten, unlike HighScore.
    account.SetProfileValue(ProfileKey::WeekHighJumsuDt, "880");
    account.SetProfileValue(ProfileKey::GcmId, "push-1");

    for (const bool pushOn : {true, false}) {
        // A fresh record for each pass, so the push id of the first cannot linger into the second.
        UserData record;
        game::ReadProfileIntoRecord(account, pushOn, record);
        EXPECT_EQ(record.GetLevel(), 70);
        EXPECT_EQ(record.GetMoney(), 500000);
        EXPECT_EQ(record.GetBuyMoney(), 1200);
        EXPECT_EQ(record.GetScore(), 123400);
        EXPECT_EQ(record.GetExp(), 0);
        EXPECT_EQ(record.GetUserLevelPlusDefaultScoreLevel(), 50);
        EXPECT_EQ(record.GetWeekHighScore(), "880");
        // Item3 lands at index 2 as 4 x 10 = 40; the stocks the reply never set read 0.
        for (int index = 0; index < UserData::kItemKinds; ++index) {
            EXPECT_EQ(record.GetItemCount(index), index == 2 ? 40 : 0) << index;
        }
        EXPECT_EQ(record.GetGCMID(), pushOn ? "push-1" : "");
    }
}

TEST(TitleRecordsTest, ANewPlayerHasLevelOneNoMoneyAndNineEmptyStocks) {
    UserData record;
    // Old values put in first show what is reset: the money goes to 0, while the weekly score is
    // left alone.
    record.SetMoney(500000);
    record.SetWeekHighScore("880");
    game::GiveNewPlayerValues(record);
    EXPECT_EQ(record.GetLevel(), 10);
    EXPECT_EQ(record.GetMoney(), 0);
    EXPECT_EQ(record.GetWeekHighScore(), "880");
    for (int index = 0; index < UserData::kItemKinds; ++index) {
        EXPECT_EQ(record.GetItemCount(index), 0);
    }
    EXPECT_EQ(record.GetItemCount(UserData::kItemKinds), 0);  // nine entries, not more
}

TEST(TitleRecordsTest, EachLevelFillsTheThreeTablesAndTheMaxLevel) {
    CLevelProcess levels;
    // Both entries share their third and fifth fields, yet the expected score and money double
    // from level 1 to 2, so copying those two fields alone would not pass.
    for (const char* entry : {"1^100^5^1^10^1", "2^250^5^2^10^2"}) {
        CLevel level;
        ASSERT_TRUE(levels.LevelParse(level, entry));
        levels.GetLevelInfo().GetLevelList().push_back(level);
    }
    UserData record;
    game::AppendLevelTable(levels, record);
    // Lookups count levels from 1. Experience is stored tenfold, 250 as 2500, and so is the
    // highest level, 2 as 20.
    EXPECT_EQ(record.GetLevelExp(1), 1000);
    EXPECT_EQ(record.GetLevelExp(2), 2500);
    EXPECT_EQ(record.GetPlusLevelScore(1), 5);
    EXPECT_EQ(record.GetPlusLevelScore(2), 10);
    EXPECT_EQ(record.GetPlusLevelMoney(1), 100);
    EXPECT_EQ(record.GetPlusLevelMoney(2), 200);
    EXPECT_EQ(record.GetMaxLevel(), 20);
}

}  // namespace
