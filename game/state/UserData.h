#pragma once

#include <array>
#include <string>
#include <vector>

namespace game {

// The one record of everything the program knows about the signed-in player: account values
// loaded at sign-in, the per-game counters of the game screen, the ready screen's working
// copies, the item-use flags of the next game, the server's level tables and the constant
// ability-upgrade tables. The one instance is g_UserData, reached through g_pUserData
// (state/Globals.h).
//
// Tenfold storage: every counting or money value is held as ten times the number it stands
// for (level 3 is 30, 250 coins are 2500, 60 seconds are 600 tenths, a shown score of 12,340
// is 123400); readers multiply by 0.1 and truncate toward zero. The record stores and returns
// what it is given: the scaling is the callers' business. Two kinds of value are plain: the
// two weekly ranks and the entries of the level-score table (percentages).
//
// Item indices 0 to 8 follow the order of the item catalogue (g_Iteminfo) and are shared by
// the item-use flags and counts, the stock and the working stock.
//
// An index outside a list is a caller error; the record stays safe regardless: such a read
// gives 0 and such a write changes nothing.
//
// Threads: written and read on the main thread. A request thread only reads the user id, the
// user name and the game score, which the starting screen leaves alone until it finishes.
class UserData {
public:
    static constexpr int kItemKinds = 9;
    static constexpr int kUpgradeLevels = 30;
    static constexpr int kBaseLimitTimeTenths = 600;

    // Per-game counters (tenfold).
    void SetGameCombo(int value) { m_gameCombo = value; }
    int GetGameCombo() const { return m_gameCombo; }
    void SetGameExp(int value) { m_gameExp = value; }
    int GetGameExp() const { return m_gameExp; }
    void SetGameMoney(int value) { m_gameMoney = value; }
    int GetGameMoney() const { return m_gameMoney; }
    void SetGameScore(int value) { m_gameScore = value; }
    int GetGameScore() const { return m_gameScore; }
    void SetScoreGap(int value) { m_scoreGap = value; }
    int GetScoreGap() const { return m_scoreGap; }
    void SetMoneyGap(int value) { m_moneyGap = value; }
    int GetMoneyGap() const { return m_moneyGap; }

    // Playing time, in tenths of a second.
    void SetRemainTime(float tenths) { m_remainTimeTenths = tenths; }
    float GetRemainTime() const { return m_remainTimeTenths; }
    // The base game lasts 60 seconds; extraTenths adds the item and upgrade bonuses.
    void SetLimitTime(int extraTenths);
    float GetLimitTime() const { return m_limitTimeTenths; }

    // Level tables from the server, one entry per level from level 1 (appended in row order).
    void SetPlusLevelScore(int percent);
    // -1 when the table is empty, 0 for level 0, otherwise the entry of that level.
    int GetPlusLevelScore(int level) const;
    void ClearPlusLevelScore();
    void SetPlusLevelMoney(int tenfold);
    // The entry when 1 <= level <= size, the last entry for any other level, -1 when empty.
    int GetPlusLevelMoney(int level) const;
    void ClearPlusLevelMoney();
    void SetLevelExp(int tenfold);
    // The entry when 1 <= level <= size, the last entry for any other level, -1 when empty.
    int GetLevelExp(int level) const;
    void ClearLevelExp();

    // Item-use flags. A value equips when value / 10 (truncated) is 1, so 10 and 15 equip and
    // 0 or 20 do not.
    void SetUserItemIndex(int index, int value);  // not equipped also zeroes the use count
    void SetItemAllClear();  // every item of the catalogue: flag off, use count 0
    void SetUserItem_1(int value) { SetUseFlag(0, value); }
    void SetUserItem_2(int value) { SetUseFlag(1, value); }
    void SetUserItem_3(int value) { SetUseFlag(2, value); }
    void SetUserItem_4(int value) { SetUseFlag(3, value); }
    void SetUserItem_5(int value) { SetUseFlag(4, value); }
    void SetUserItem_6(int value) { SetUseFlag(5, value); }
    void SetUserItem_7(int value) { SetUseFlag(6, value); }
    void SetUserItem_8(int value) { SetUseFlag(7, value); }
    void SetUserItem_9(int value) { SetUseFlag(8, value); }
    // What each item contributes when equipped; 0 (false) when it is not.
    int GetUseItem_1(int gameExp) const { return m_useItem[0] ? gameExp : 0; }  // double exp
    int GetUseItem_2() const { return m_useItem[1] ? 100 : 0; }                 // +10 s, in tenths
    int GetUseItem_3() const { return m_useItem[2] ? 10 : 0; }  // three bombs at start
    int GetUseItem_4() const { return m_useItem[3] ? 10 : 0; }  // shuffle from the slot
    int GetUseItem_5() const { return m_useItem[4] ? 10 : 0; }  // clock stop
    bool GetUseItem_6() const { return m_useItem[5]; }          // stronger bombs
    int GetUseItem_7() const { return m_useItem[6] ? 10 : 0; }  // arranged board
    int GetUseItem_8() const { return m_useItem[7] ? 10 : 0; }  // fewer colours
    int GetUseItem_9() const { return m_useItem[8] ? 10 : 0; }  // no effect in play

    // Uses left in the current game of an item used from its slot (tenfold).
    void ChangeUseItemCount(int index, int tenfold);
    int GetUseItemCount(int index) const;

    // Shown values of the game screen (tenfold).
    void SetNowGameScore(int value) { m_nowGameScore = value; }
    int GetNowGameScore() const { return m_nowGameScore; }
    void SetNowGameMoney(int value) { m_nowGameMoney = value; }
    int GetNowGameMoney() const { return m_nowGameMoney; }

    // Number of rows of the level table, tenfold.
    void SetMaxLevel(int value) { m_maxLevel = value; }
    int GetMaxLevel() const { return m_maxLevel; }
    void SetGameMakeBombCount(int value) { m_gameMakeBombCount = value; }
    int GetGameMakeBombCount() const { return m_gameMakeBombCount; }
    void SetMakeBombCount(int value) { m_makeBombCount = value; }
    int GetMakeBombCount() const { return m_makeBombCount; }
    void SetObtainMoney(int value) { m_obtainMoney = value; }
    int GetObtainMoney() const { return m_obtainMoney; }
    void SetMissionIndex(int value) { m_missionIndex = value; }
    int GetMissionIndex() const { return m_missionIndex; }

    // Weekly ranks: plain rank numbers.
    void SetBeforeMyRank(int rank) { m_beforeMyRank = rank; }
    int GetBeforeMyRank() const { return m_beforeMyRank; }
    void SetNowMyRank(int rank) { m_nowMyRank = rank; }
    int GetNowMyRank() const { return m_nowMyRank; }

    void SetUserID(const std::string& id) { m_userId = id; }
    const std::string& GetUserID() const { return m_userId; }
    void SetUserName(const std::string& name) { m_userName = name; }
    const std::string& GetUserName() const { return m_userName; }
    // Empty when push notifications are off.
    void SetGCMID(const std::string& id) { m_gcmId = id; }
    const std::string& GetGCMID() const { return m_gcmId; }
    // The server's weekly-best text, kept unscaled.
    void SetWeekHighScore(const std::string& text) { m_weekHighScore = text; }
    const std::string& GetWeekHighScore() const { return m_weekHighScore; }

    // Account values (tenfold).
    void SetLevel(int value) { m_level = value; }
    int GetLevel() const { return m_level; }
    void SetCombo(int value) { m_combo = value; }
    int GetCombo() const { return m_combo; }
    void SetExp(int value) { m_exp = value; }
    int GetExp() const { return m_exp; }
    void SetPlayCount(int value) { m_playCount = value; }
    int GetPlayCount() const { return m_playCount; }
    void SetScore(int value) { m_score = value; }
    int GetScore() const { return m_score; }
    void SetMoney(int value) { m_money = value; }
    int GetMoney() const { return m_money; }
    void SetBuyMoney(int value) { m_buyMoney = value; }
    int GetBuyMoney() const { return m_buyMoney; }
    void SetBuyCount(int value) { m_buyCount = value; }
    int GetBuyCount() const { return m_buyCount; }

    // Item stock, one entry per catalogue item (tenfold).
    void SetItemCount(int tenfold);  // appends
    void ChangeItemCount(int index, int tenfold);
    int GetItemCount(int index) const;

    // The ready screen's working copies.
    void SetTempMoney(int value) { m_tempMoney = value; }
    int GetTempMoney() const { return m_tempMoney; }
    void SetTempBuyMoney(int value) { m_tempBuyMoney = value; }
    int GetTempBuyMoney() const { return m_tempBuyMoney; }
    void SetTempItemCount(int tenfold);  // appends
    void ChangeTempItemCount(int index, int tenfold);
    int GetTempItemCount(int index) const;

    // Ability-upgrade levels, 0 to 30 (tenfold: 0 to 300).
    void SetUserLevelPlusTimeLevel(int value) { m_plusTimeLevel = value; }
    int GetUserLevelPlusTimeLevel() const { return m_plusTimeLevel; }
    void SetUserLevelPlusDefaultScoreLevel(int value) { m_plusDefaultScoreLevel = value; }
    int GetUserLevelPlusDefaultScoreLevel() const { return m_plusDefaultScoreLevel; }
    void SetUserLevelPlusScoreLevel(int value) { m_plusScoreLevel = value; }
    int GetUserLevelPlusScoreLevel() const { return m_plusScoreLevel; }

    // Result-score bonus for every full cycle of nine completed missions (tenfold).
    void SetMissionBonus(int value) { m_missionBonus = value; }
    int GetMissionBonus() const { return m_missionBonus; }

    // The constant upgrade tables, in stored units, for a plain level n (the stored level / 10):
    // level 0 gives 0, levels 1 to 30 index the tables, any other level is outside them and
    // gives 0 as well. The three abilities share one price list.
    int GetUserLevelPlusTime(int level) const;          // n tenths of a second
    int GetUserLevelPlusDefaultScore(int level) const;  // 50 x n per ordinary piece
    int GetUserLevelPlusScore(int level) const;         // 100 x n per chain
    int GetUserLevelPlusTimeCoin(int level) const;
    int GetUserLevelPlusDefaultScoreCoin(int level) const;
    int GetUserLevelPlusScoreCoin(int level) const;

    // The ready screen spends from the working stock: copy in when it opens, copy back once
    // the server has accepted the change.
    void CopyTempItemCount();      // working stock := stock
    void CopyOriginalItemCount();  // stock := working stock

private:
    void SetUseFlag(int index, int value);

    int m_gameCombo = 0;
    int m_gameExp = 0;
    int m_gameMoney = 0;
    int m_gameScore = 0;
    int m_scoreGap = 0;
    int m_moneyGap = 0;
    float m_remainTimeTenths = 0.0f;
    float m_limitTimeTenths = 0.0f;
    std::vector<int> m_plusLevelScorePercent;
    std::vector<int> m_plusLevelMoney;
    std::vector<int> m_levelExp;
    std::array<bool, kItemKinds> m_useItem{};
    std::array<int, kItemKinds> m_useItemCount{};
    int m_nowGameScore = 0;
    int m_nowGameMoney = 0;
    int m_maxLevel = 0;
    int m_gameMakeBombCount = 0;
    int m_makeBombCount = 0;
    int m_obtainMoney = 0;
    int m_missionIndex = 0;
    int m_beforeMyRank = 0;
    int m_nowMyRank = 0;
    std::string m_userId;
    std::string m_userName;
    std::string m_gcmId;
    std::string m_weekHighScore;
    int m_level = 0;
    int m_combo = 0;
    int m_exp = 0;
    int m_playCount = 0;
    int m_score = 0;
    int m_money = 0;
    int m_buyMoney = 0;
    int m_buyCount = 0;
    std::vector<int> m_itemCount;
    int m_tempMoney = 0;
    int m_tempBuyMoney = 0;
    std::vector<int> m_tempItemCount;
    int m_plusTimeLevel = 0;
    int m_plusDefaultScoreLevel = 0;
    int m_plusScoreLevel = 0;
    int m_missionBonus = 0;
};

}  // namespace game
