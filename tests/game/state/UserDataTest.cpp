/*
 * Checks the player's record: equipping items, level and upgrade tables, stock lists and plain
 * fields, mostly by running tables of inputs and expected results. Items are known by an index
 * from 0, while the numbered setters and getters count from 1, so two shared tables join the two
 * and let tests go through all items in a loop. Records are independent, so many loops build a new
 * one per round. The exception is the item catalogue, a global that SetItemAllClear reads for its
 * length; the fixture sets it aside for each test.
 */
#include "state/UserData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/Globals.h"

using namespace game;

namespace {

// What each item's getter gives when the item is equipped (0 otherwise); index 0 doubles the
// experience it is handed, so it is probed with 37.
struct ItemGetter {
    // Zero-based, as SetUserItemIndex takes it: index 3 belongs to GetUseItem_4.
    int index;
    std::function<int(const UserData&)> get;
    int whenEquipped;
};

const std::vector<ItemGetter>& ItemGetters() {
    // Built once, on the first call, and shared by all tests after that. Entry 0 expects 37 for
    // 37, so the getter gives the experience to add and not the doubled total of 74.
    static const std::vector<ItemGetter> getters = {
        {0, [](const UserData& u) { return u.GetUseItem_1(37); }, 37},
        {1, [](const UserData& u) { return u.GetUseItem_2(); }, 100},
        {2, [](const UserData& u) { return u.GetUseItem_3(); }, 10},
        {3, [](const UserData& u) { return u.GetUseItem_4(); }, 10},
        {4, [](const UserData& u) { return u.GetUseItem_5(); }, 10},
        {5, [](const UserData& u) { return static_cast<int>(u.GetUseItem_6()); }, 1},
        {6, [](const UserData& u) { return u.GetUseItem_7(); }, 10},
        {7, [](const UserData& u) { return u.GetUseItem_8(); }, 10},
        {8, [](const UserData& u) { return u.GetUseItem_9(); }, 10},
    };
    return getters;
}

using ItemSetter = void (UserData::*)(int);
// Indexed by item, so the order must match ItemGetters(). The array length is fixed by kItemKinds:
// one initializer too many does not compile, but one too few would leave a null pointer at the
// end.
const ItemSetter kItemSetters[UserData::kItemKinds] = {
    &UserData::SetUserItem_1, &UserData::SetUserItem_2, &UserData::SetUserItem_3,
    &UserData::SetUserItem_4, &UserData::SetUserItem_5, &UserData::SetUserItem_6,
    &UserData::SetUserItem_7, &UserData::SetUserItem_8, &UserData::SetUserItem_9,
};

// Items whose getter gives a non-zero value.
std::vector<int> EquippedItems(const UserData& user) {
    // Relies on each getter giving a non-zero value when its item is equipped. The indices come
    // out in ascending order, so tests can compare them with a plain list.
    std::vector<int> equipped;
    for (const ItemGetter& getter : ItemGetters()) {
        if (getter.get(user) != 0) {
            equipped.push_back(getter.index);
        }
    }
    return equipped;
}

// SetItemAllClear walks the item catalogue, a global; each test gets its own catalogue.
class UserDataTest : public ::testing::Test {
protected:
    // The swap leaves g_Iteminfo empty for the test, because the member starts empty. The second
    // swap restores the old catalogue, and the test's own goes away with the fixture.
    void SetUp() override { m_savedCatalogue.swap(g_Iteminfo); }
    void TearDown() override { m_savedCatalogue.swap(g_Iteminfo); }

    // Default entries are enough, since the tests using this depend on the number of items alone.
    static void SetCatalogueSize(std::size_t items) { g_Iteminfo.assign(items, ITEMINFO{}); }

    UserData user;

private:
    std::vector<ITEMINFO> m_savedCatalogue;
};

TEST_F(UserDataTest, EquipValueIsTenfoldOne) {
    // An item is equipped when the value divided by ten, as integers, is one: 15 / 10 = 1 equips,
    // while 9 / 10 = 0, 20 / 10 = 2 and -10 / 10 = -1 do not. So 10 to 19 all count as equipped.
    const struct {
        int value;
        bool equips;
    } cases[] = {{10, true}, {15, true},  {19, true},   {0, false},
                 {9, false}, {20, false}, {-10, false}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        UserData record;
        record.SetUserItemIndex(3, c.value);
        EXPECT_EQ(EquippedItems(record), c.equips ? std::vector<int>{3} : std::vector<int>{});
        // The same rule must hold for each numbered setter, and each must reach its own item: the
        // expected list names this index and no other.
        for (int index = 0; index < UserData::kItemKinds; ++index) {
            UserData bySetter;
            (bySetter.*kItemSetters[index])(c.value);
            EXPECT_EQ(EquippedItems(bySetter),
                      c.equips ? std::vector<int>{index} : std::vector<int>{});
        }
    }
}

TEST_F(UserDataTest, EachItemGetterGivesItsValueOnlyWhenEquipped) {
    for (const ItemGetter& getter : ItemGetters()) {
        SCOPED_TRACE(getter.index);
        UserData record;
        // Zero before equipping and zero again after the setter gets 0, so the value depends on
        // the flag alone.
        EXPECT_EQ(getter.get(record), 0);
        record.SetUserItemIndex(getter.index, 10);
        EXPECT_EQ(getter.get(record), getter.whenEquipped);
        (record.*kItemSetters[getter.index])(0);
        EXPECT_EQ(getter.get(record), 0);
    }
}

TEST_F(UserDataTest, UnequippingByIndexZeroesTheUseCountButTheItemSetterDoesNot) {
    user.SetUserItemIndex(3, 10);
    user.ChangeUseItemCount(3, 30);
    user.SetUserItemIndex(3, 10);  // equipping again keeps the count
    EXPECT_EQ(user.GetUseItemCount(3), 30);
    // The flag and the count go together here: 30 becomes 0. The numbered setter below leaves a
    // count of 10 behind, so code that needs the count gone has to unequip by index.
    user.SetUserItemIndex(3, 0);
    EXPECT_EQ(user.GetUseItemCount(3), 0);
    EXPECT_EQ(user.GetUseItem_4(), 0);

    user.SetUserItemIndex(4, 10);
    user.ChangeUseItemCount(4, 10);
    user.SetUserItem_5(0);  // the clock-stop item used up: only the flag goes
    EXPECT_EQ(user.GetUseItem_5(), 0);
    EXPECT_EQ(user.GetUseItemCount(4), 10);
}

TEST_F(UserDataTest, AllClearCoversTheCatalogueItemsOnly) {
    for (int index = 0; index < UserData::kItemKinds; ++index) {
        user.SetUserItemIndex(index, 10);
        // A different count for each item, 10 to 90, so a count cleared or kept at the wrong index
        // is noticed.
        user.ChangeUseItemCount(index, 10 * (index + 1));
    }
    // With four catalogue items, 0 to 3 are cleared and 4 to 8 keep flag and count; item 4 still
    // has 50. A catalogue that is not loaded would therefore clear nothing.
    SetCatalogueSize(4);
    user.SetItemAllClear();
    EXPECT_EQ(EquippedItems(user), (std::vector<int>{4, 5, 6, 7, 8}));
    for (int index = 0; index < UserData::kItemKinds; ++index) {
        EXPECT_EQ(user.GetUseItemCount(index), index < 4 ? 0 : 10 * (index + 1)) << index;
    }

    SetCatalogueSize(12);  // a catalogue longer than the nine flags clears all nine
    user.SetItemAllClear();
    EXPECT_TRUE(EquippedItems(user).empty());
    EXPECT_EQ(user.GetUseItemCount(8), 0);
}

TEST_F(UserDataTest, LevelScoreTable) {
    // An empty table answers -1 for any level tried, even level 0, which reads 0 once the table is
    // filled. Callers can tell "not loaded" from "no bonus" by this.
    EXPECT_EQ(user.GetPlusLevelScore(0), -1);
    EXPECT_EQ(user.GetPlusLevelScore(1), -1);
    for (int percent : {5, 10, 20}) {
        // Each call appends one entry, and levels count from 1: the first value, 5, belongs to
        // level 1.
        user.SetPlusLevelScore(percent);
    }
    const struct {
        int level;
        int expected;
    } cases[] = {{0, 0},
                 {1, 5},
                 {2, 10},
                 {3, 20},
                 // beyond the table or negative: a caller error that reads as 0
                 {4, 0},
                 {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(user.GetPlusLevelScore(c.level), c.expected) << c.level;
    }
    user.ClearPlusLevelScore();
    // Clearing brings back the -1 of an unfilled table.
    EXPECT_EQ(user.GetPlusLevelScore(0), -1);
}

TEST_F(UserDataTest, ExpAndMoneyTablesFallBackToTheLastEntry) {
    using Append = void (UserData::*)(int);
    using Lookup = int (UserData::*)(int) const;
    using Clear = void (UserData::*)();
    // Both tables follow one rule, so pointers to their append, lookup and clear methods let one
    // loop test them alike.
    const struct {
        const char* table;
        Append append;
        Lookup lookup;
        Clear clear;
    } tables[] = {
        {"exp", &UserData::SetLevelExp, &UserData::GetLevelExp, &UserData::ClearLevelExp},
        {"money", &UserData::SetPlusLevelMoney, &UserData::GetPlusLevelMoney,
         &UserData::ClearPlusLevelMoney},
    };
    // Five entries serve levels 1 to 5. Any other level gets the last entry, 5000, and that
    // includes 0 and negative levels, unlike the score table above, which gives 0 there.
    const struct {
        int level;
        int expected;
    } cases[] = {{1, 1000}, {3, 3000}, {5, 5000}, {6, 5000}, {100, 5000}, {0, 5000}, {-2, 5000}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        UserData record;
        // On an empty table there is no last entry to fall back to, so the answer is -1.
        EXPECT_EQ((record.*t.lookup)(1), -1);
        EXPECT_EQ((record.*t.lookup)(0), -1);
        for (int entry : {1000, 2000, 3000, 4000, 5000}) {
            (record.*t.append)(entry);
        }
        for (const auto& c : cases) {
            EXPECT_EQ((record.*t.lookup)(c.level), c.expected) << c.level;
        }
        (record.*t.clear)();
        EXPECT_EQ((record.*t.lookup)(1), -1);
    }
}

TEST_F(UserDataTest, UpgradeBonusTables) {
    // Within levels 1 to 30 the time bonus equals the level, the default score is 50 times and the
    // score 100 times the level: level 15 gives 15, 750 and 1500. Level 31 drops to 0 and is not
    // held at the level 30 value.
    const struct {
        int level;
        int time;
        int defaultScore;
        int score;
    } cases[] = {{0, 0, 0, 0},
                 {1, 1, 50, 100},
                 {2, 2, 100, 200},
                 {15, 15, 750, 1500},
                 {30, 30, 1500, 3000},
                 // outside the tables
                 {31, 0, 0, 0},
                 {-1, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(user.GetUserLevelPlusTime(c.level), c.time);
        EXPECT_EQ(user.GetUserLevelPlusDefaultScore(c.level), c.defaultScore);
        EXPECT_EQ(user.GetUserLevelPlusScore(c.level), c.score);
    }
}

TEST_F(UserDataTest, TheThreeAbilitiesShareOnePriceList) {
    const int prices[UserData::kUpgradeLevels] = {
        3000,  4000,  5000,  6000,  7000,  10000, 14000, 18000, 22000, 26000,
        30000, 34000, 36000, 38000, 40000, 44000, 48000, 52000, 56000, 60000,
        62000, 64000, 68000, 72000, 76000, 80000, 82000, 84000, 86000, 90000};
    // Runs from -1 to 31, so it covers every priced level and two unpriced ones below and one
    // above.
    for (int level = -1; level <= UserData::kUpgradeLevels + 1; ++level) {
        SCOPED_TRACE(level);
        // The list starts at level 1, hence the minus one: level 1 costs prices[0] = 3000 and
        // level 30 costs prices[29] = 90000. Outside that range the price reads 0.
        const int expected =
            (level >= 1 && level <= UserData::kUpgradeLevels) ? prices[level - 1] : 0;
        EXPECT_EQ(user.GetUserLevelPlusTimeCoin(level), expected);
        EXPECT_EQ(user.GetUserLevelPlusDefaultScoreCoin(level), expected);
        EXPECT_EQ(user.GetUserLevelPlusScoreCoin(level), expected);
    }
}

TEST_F(UserDataTest, LimitTimeIsSixtySecondsPlusTheExtra) {
    // The stored limit is 600 plus the extra, as a float: 130 gives 730.
    const struct {
        int extra;
        float limit;
    } cases[] = {{0, 600.0f}, {130, 730.0f}, {100, 700.0f}, {30, 630.0f}};
    for (const auto& c : cases) {
        user.SetLimitTime(c.extra);
        EXPECT_FLOAT_EQ(user.GetLimitTime(), c.limit) << c.extra;
    }
    // The time item (GetUseItem_2) and level 30 of the time ability give the 130 above.
    user.SetUserItemIndex(1, 10);
    // The item gives 100 and level 30 gives 30. SetLimitTime replaces the limit from the loop and
    // does not add to it.
    user.SetLimitTime(user.GetUseItem_2() + user.GetUserLevelPlusTime(30));
    EXPECT_FLOAT_EQ(user.GetLimitTime(), 730.0f);
}

TEST_F(UserDataTest, WorkingStockCopiesAreIndependent) {
    // SetItemCount appends, so these become stock entries 0, 1 and 2.
    for (int count : {10, 20, 30}) {
        user.SetItemCount(count);
    }
    user.CopyTempItemCount();
    // The copy is changed while the stock keeps its 20, so later edits of the working list stay
    // there until it is copied back.
    user.ChangeTempItemCount(1, 0);
    EXPECT_EQ(user.GetItemCount(1), 20);
    EXPECT_EQ(user.GetTempItemCount(1), 0);
    EXPECT_EQ(user.GetTempItemCount(2), 30);

    // Copies the working list over the stock, which brings the 0 at entry 1 across. The change to
    // entry 2 afterwards must not reach the working list, which still reads 30.
    user.CopyOriginalItemCount();
    user.ChangeItemCount(2, 50);
    EXPECT_EQ(user.GetItemCount(1), 0);
    EXPECT_EQ(user.GetTempItemCount(2), 30);
    EXPECT_EQ(user.GetItemCount(2), 50);
}

TEST_F(UserDataTest, IndexOutsideAListReadsZeroAndWritesNothing) {
    using Change = void (UserData::*)(int, int);
    using Read = int (UserData::*)(int) const;
    const struct {
        const char* list;
        Change change;
        Read read;
        // The stock lists are as long as what was appended, two entries here; the use counts have
        // a fixed length of one per item kind.
        int size;
    } lists[] = {
        {"stock", &UserData::ChangeItemCount, &UserData::GetItemCount, 2},
        {"working stock", &UserData::ChangeTempItemCount, &UserData::GetTempItemCount, 2},
        {"use counts", &UserData::ChangeUseItemCount, &UserData::GetUseItemCount,
         UserData::kItemKinds},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        UserData record;
        // Both stock lists are filled whichever list is under test, so one setup serves all three.
        record.SetItemCount(10);
        record.SetItemCount(20);
        record.SetTempItemCount(10);
        record.SetTempItemCount(20);
        // Just below, just past the end and far past the end. Reading 0 afterwards shows that the
        // write did not lengthen the list.
        for (int index : {-1, l.size, l.size + 100}) {
            (record.*l.change)(index, 99);
            EXPECT_EQ((record.*l.read)(index), 0) << index;
        }
        // 99 is stored nowhere else, so finding it would mean that a write outside the range had
        // landed on a valid entry.
        for (int index = 0; index < l.size; ++index) {
            EXPECT_NE((record.*l.read)(index), 99) << index;
        }
    }
    UserData record;
    // The equip flags follow the same rule: an index just outside either end equips nothing.
    record.SetUserItemIndex(-1, 10);
    record.SetUserItemIndex(UserData::kItemKinds, 10);
    EXPECT_TRUE(EquippedItems(record).empty());
}

TEST_F(UserDataTest, PlainAccessorsStoreValuesUnchanged) {
    using Set = void (UserData::*)(int);
    using Get = int (UserData::*)() const;
    // A new int field with a plain setter and getter is covered by adding a row here.
    const struct {
        const char* field;
        Set set;
        Get get;
    } fields[] = {
        {"game combo", &UserData::SetGameCombo, &UserData::GetGameCombo},
        {"game exp", &UserData::SetGameExp, &UserData::GetGameExp},
        {"game money", &UserData::SetGameMoney, &UserData::GetGameMoney},
        {"game score", &UserData::SetGameScore, &UserData::GetGameScore},
        {"score gap", &UserData::SetScoreGap, &UserData::GetScoreGap},
        {"money gap", &UserData::SetMoneyGap, &UserData::GetMoneyGap},
        {"shown score", &UserData::SetNowGameScore, &UserData::GetNowGameScore},
        {"shown money", &UserData::SetNowGameMoney, &UserData::GetNowGameMoney},
        {"max level", &UserData::SetMaxLevel, &UserData::GetMaxLevel},
        {"game bombs", &UserData::SetGameMakeBombCount, &UserData::GetGameMakeBombCount},
        {"best bombs", &UserData::SetMakeBombCount, &UserData::GetMakeBombCount},
        {"best money", &UserData::SetObtainMoney, &UserData::GetObtainMoney},
        {"mission index", &UserData::SetMissionIndex, &UserData::GetMissionIndex},
        {"rank before", &UserData::SetBeforeMyRank, &UserData::GetBeforeMyRank},
        {"rank now", &UserData::SetNowMyRank, &UserData::GetNowMyRank},
        {"level", &UserData::SetLevel, &UserData::GetLevel},
        {"best combo", &UserData::SetCombo, &UserData::GetCombo},
        {"exp", &UserData::SetExp, &UserData::GetExp},
        {"play count", &UserData::SetPlayCount, &UserData::GetPlayCount},
        {"best score", &UserData::SetScore, &UserData::GetScore},
        {"money", &UserData::SetMoney, &UserData::GetMoney},
        {"bought money", &UserData::SetBuyMoney, &UserData::GetBuyMoney},
        {"purchase count", &UserData::SetBuyCount, &UserData::GetBuyCount},
        {"working money", &UserData::SetTempMoney, &UserData::GetTempMoney},
        {"working bought money", &UserData::SetTempBuyMoney, &UserData::GetTempBuyMoney},
        {"time level", &UserData::SetUserLevelPlusTimeLevel, &UserData::GetUserLevelPlusTimeLevel},
        {"score level", &UserData::SetUserLevelPlusDefaultScoreLevel,
         &UserData::GetUserLevelPlusDefaultScoreLevel},
        {"combo level", &UserData::SetUserLevelPlusScoreLevel,
         &UserData::GetUserLevelPlusScoreLevel},
        {"mission bonus", &UserData::SetMissionBonus, &UserData::GetMissionBonus},
    };
    // Every field starts at zero, and each setter reaches its own field only: a distinct
    // value per field, all set first and all read back after.
    int value = 1001;
    // The zero check comes before each set, so a setter that also changed a later field is caught
    // here. One that changed an earlier field is caught in the second loop, where the value no
    // longer matches.
    for (const auto& f : fields) {
        EXPECT_EQ((user.*f.get)(), 0) << f.field;
        (user.*f.set)(value++);
    }
    // Restarts the count, so that the first field is expected to hold 1001, the next 1002 and so
    // on.
    value = 1001;
    for (const auto& f : fields) {
        EXPECT_EQ((user.*f.get)(), value++) << f.field;
    }
    (user.*fields[0].set)(-123450);
    // A negative value comes back as it was, with no clamping to zero.
    EXPECT_EQ((user.*fields[0].get)(), -123450);
}

TEST_F(UserDataTest, TextsAndTimesStartEmptyAndStoreUnchanged) {
    EXPECT_EQ(user.GetUserID(), "");
    EXPECT_EQ(user.GetUserName(), "");
    EXPECT_EQ(user.GetGCMID(), "");
    EXPECT_EQ(user.GetWeekHighScore(), "");
    EXPECT_FLOAT_EQ(user.GetRemainTime(), 0.0f);
    EXPECT_FLOAT_EQ(user.GetLimitTime(), 0.0f);
    // The stock list is empty in a new record, so entry 0 is already out of range and reads 0.
    EXPECT_EQ(user.GetItemCount(0), 0);

    const std::string hangulName = "\xEA\xB9\x80";  // a Hangul syllable in UTF-8
    user.SetUserID("A1");
    // The name must come back byte for byte, which a name of plain ASCII letters would not show.
    user.SetUserName(hangulName);
    user.SetGCMID("gcm-1");
    // Stored as one text; the record does not split it at the "^".
    user.SetWeekHighScore("20141001^1234");
    user.SetRemainTime(123.5f);
    EXPECT_EQ(user.GetUserID(), "A1");
    EXPECT_EQ(user.GetUserName(), hangulName);
    EXPECT_EQ(user.GetGCMID(), "gcm-1");
    EXPECT_EQ(user.GetWeekHighScore(), "20141001^1234");
    EXPECT_FLOAT_EQ(user.GetRemainTime(), 123.5f);
}

}  // namespace
