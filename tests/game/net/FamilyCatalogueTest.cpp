// The catalogue families' replies over loopback: version flag, item catalogue, level table,
// notice, rewards, store packs and achievements, with their empty and short entries.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "net/ArchieveProcess.h"
#include "net/CompensateProcess.h"
#include "net/ItemProcess.h"
#include "net/LevelProcess.h"
#include "net/NotifyProcess.h"
#include "net/PayItemProcess.h"
#include "net/ServerEnv.h"
#include "net/VersionProcess.h"
#include "support/SettableReplyServer.h"

using namespace game;

namespace {

using quorvane::test::SettableReplyServer;

// Pairs each reply with the exact request that should cause it. The server takes a request as
// complete once the received text equals the expected one. With an empty expectation nothing
// matches, and the server falls back to waiting for the client to go quiet.
class FamilyCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        g_SrvEnv.SetServerTable("127.0.0.1", m_server.Port());
        g_SrvEnv.SetLanguage("ko");
    }

    // The expected request is stored before the reply is set, and the lock is released before the
    // server is called, so a predicate waiting for the mutex is not held up meanwhile.
    void Answer(const std::string& reply, const std::string& request = "") {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_expectedRequest = request;
        }
        m_server.Answer(reply);
    }

private:
    // The server's predicate uses the mutex and the expected text. Members are destroyed in
    // reverse order, so these two must stay declared above m_server to outlive it.
    std::mutex m_mutex;
    std::string m_expectedRequest;
    // Every catalogue request is short and plain or whole cipher blocks; the server waits
    // for the client to go quiet only for the texts without a closing "&".
    SettableReplyServer m_server{[this](const std::string& received) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_expectedRequest.empty() && received == m_expectedRequest;
    }};
};

// Only the flag "0" asks for an update. Spaces around it are dropped, so " 0 " counts, but the
// comparison is of text and not of numbers: "00" and an empty flag do not ask for one.
TEST_F(FamilyCatalogue, TheVersionFlagZeroAloneAsksForAnUpdate) {
    struct Case {
        const char* reply;
        bool updateRequired;
        const char* flag;
        const char* secondStatus;
    };
    // The second case shows that the result code is not consulted.
    const Case cases[] = {
        {"0000&0&st", true, "0", "st"},  {"9999& 0 &st", true, "0", "st"},
        {"0000&1&st", false, "1", "st"}, {"0000&00&", false, "00", ""},
        {"0000&&", false, "", ""},
    };
    CVersionProcess version;
    for (const Case& c : cases) {
        Answer(c.reply, "0001&0000&20140926.1");
        ASSERT_TRUE(version.GetVersionInfo("20140926.1")) << c.reply;
        EXPECT_EQ(version.IsUpdateRequired(), c.updateRequired) << c.reply;
        EXPECT_EQ(version.GetVersionFlag(), c.flag) << c.reply;
        EXPECT_EQ(version.GetSecondStatus(), c.secondStatus) << c.reply;
    }
    // Without an argument GetVersionInfo sends nothing and returns the stored info, which holds
    // the version given to the last request.
    EXPECT_EQ(version.GetVersionInfo().GetVersion(), "20140926.1");
    // A success cut before its last field is no verdict: "0000&0" and a close would read as
    // "update required" and end the game.
    for (const char* cut : {"0000&0", "0000"}) {
        Answer(cut, "0001&0000&20140926.1");
        EXPECT_FALSE(version.GetVersionInfo("20140926.1")) << cut;
        EXPECT_EQ(version.GetErrorText(), CBaseProcess::kCutReplyError);
        // The last whole reply was "0000&&", with an empty flag. Had the cut "0000&0" been taken,
        // the flag would now be "0".
        EXPECT_EQ(version.GetVersionFlag(), "") << "the last whole reply's flag stays";
    }
}

// "&" separates the entries and "^" the parts of one entry. The "&&" leaves an empty field between
// the two items, which is skipped and does not become a blank item. Part 0 is the code, part 2 the
// price, part 4 the English name and part 6 the English explanation.
TEST_F(FamilyCatalogue, ItemEntriesAroundAnEmptyFieldGiveTwoItemsAndEachReplyRefillsTheList) {
    CItemProcess items;
    Answer("0000&s&0001^0^500^K1^Item one^KE1^Explain one&&0002^0^1000^K2^Item two^KE2^Two",
           "0601&0000&");
    ASSERT_TRUE(items.Query());
    ASSERT_EQ(items.GetItemList().size(), 2u);
    EXPECT_EQ(items.GetItemList()[0].GetItemCode(), "0001");
    EXPECT_EQ(items.GetItemList()[0].GetPrice(), "500");
    EXPECT_EQ(items.GetItemList()[0].GetNameEnglish(), "Item one");
    EXPECT_EQ(items.GetItemList()[1].GetItemCode(), "0002");
    EXPECT_EQ(items.GetItemList()[1].GetExplanationEnglish(), "Two");

    // This entry ends after its third part, so the names behind it read as empty. The list has one
    // item afterwards, which shows that a new reply replaces the old list and does not add to it.
    Answer("0000&s&0009^0^50", "0601&0000&");
    ASSERT_TRUE(items.Query());
    ASSERT_EQ(items.GetItemList().size(), 1u);
    EXPECT_EQ(items.GetItemList()[0].GetItemCode(), "0009");
    EXPECT_EQ(items.GetItemList()[0].GetNameKorean(), "");
}

TEST_F(FamilyCatalogue, TheLevelTableKeepsLevelOrderWithTheSubFieldsOfEachLevel) {
    CLevelProcess levels;
    Answer("0000&s&1^100^5^1^10^1&2^250^5^2^10^2&", "0701&0000&");
    ASSERT_TRUE(levels.Query());
    // The closing "&" counts as a fifth, empty field after the code, the status and the two
    // levels. It must not become a third level.
    EXPECT_EQ(levels.GetLevelInfo().GetFieldCount(), 5u);
    const std::vector<CLevel>& table = levels.GetLevelList();
    ASSERT_EQ(table.size(), 2u);
    // The title screen turns these into exp 1000 and 2500 (tenfold), score bonuses 5 x 1 and
    // 5 x 2 percent, and money 10 x 10 x 1 and 10 x 10 x 2 (tenfold); it reads these texts.
    const char* expected[2][6] = {{"1", "100", "5", "1", "10", "1"},
                                  {"2", "250", "5", "2", "10", "2"}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(table[i].GetLevel(), expected[i][0]);
        EXPECT_EQ(table[i].GetExp(), expected[i][1]);
        EXPECT_EQ(table[i].GetScoreBase(), expected[i][2]);
        EXPECT_EQ(table[i].GetScoreRate(), expected[i][3]);
        EXPECT_EQ(table[i].GetMoneyBase(), expected[i][4]);
        EXPECT_EQ(table[i].GetMoneyRate(), expected[i][5]);
    }
}

TEST_F(FamilyCatalogue, ANoticeFillsTwelveFieldsAndNineNineZeroSevenEmptiesThem) {
    CNotifyProcess notice;
    std::string reply = "0000&s";
    for (int field = 2; field <= 13; ++field) {
        reply += "&f" + std::to_string(field);
    }
    // "f4" occurs once in the reply, at field 4, and is replaced by a text of the same length. The
    // other fields keep their place.
    reply.replace(reply.find("f4"), 2, "99");  // reward type "no reward"
    Answer(reply, "0301&0000&P&ko");
    ASSERT_TRUE(notice.Query("P"));
    // This refers to the object inside the notice, not to a copy, so the checks after the second
    // query see what that query did to it.
    const CNotifyInfo& info = notice.GetNotifyInfo();
    EXPECT_EQ(notice.GetResultCode(), "0000");
    EXPECT_EQ(info.GetRewardType(), "99");
    EXPECT_EQ(info.GetNoticeId(), "f3");
    EXPECT_EQ(info.GetAmount(), "f10");
    EXPECT_EQ(info.GetItemNumber(), "f11");
    EXPECT_EQ(info.GetTextKorean(), "f12");
    EXPECT_EQ(info.GetTextEnglish(), "f13");
    for (std::size_t field = 5; field <= 9; ++field) {
        EXPECT_EQ(info.GetNoticeField(field), "f" + std::to_string(field));
    }
    EXPECT_EQ(info.GetNoticeField(2), "f2");
    // Only fields 2 to 13 are kept. Field 1 was "s" in the reply, yet it reads as empty here, and
    // so does 14, which lies past the end.
    EXPECT_EQ(info.GetNoticeField(1), "");
    EXPECT_EQ(info.GetNoticeField(14), "");

    Answer("9907&none", "0301&0000&P&ko");
    ASSERT_TRUE(notice.Query("P"));
    EXPECT_EQ(notice.GetResultCode(), "9907");
    // The short reply must empty all twelve fields, or the earlier notice could be taken for a new
    // one.
    for (std::size_t field = 2; field <= 13; ++field) {
        EXPECT_EQ(info.GetNoticeField(field), "") << field;
    }
}

TEST_F(FamilyCatalogue, RewardsSkipEmptyEntriesAndNineNineZeroSevenReportsNone) {
    CCompensateProcess rewards;
    // Field 2 is kept by itself and the rewards start at field 3. An empty part inside an entry
    // still holds its place: in "17^a^b^01^^500^Money" the item number is empty and the amount is
    // still 500. An empty entry between two "&" is dropped.
    Answer("0000&s&kept&17^a^b^01^^500^Money&&18^a^b^02^4^3^Items&", "0501&0000&P");
    ASSERT_TRUE(rewards.Query("P"));
    EXPECT_EQ(rewards.GetCompensateInfo().GetKeptField(), "kept");
    const std::vector<CCompensate>& list = rewards.GetCompensateList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].GetSequence(), "17");
    EXPECT_EQ(list[0].GetType(), "01");
    EXPECT_EQ(list[0].GetItemNumber(), "");
    EXPECT_EQ(list[0].GetAmount(), "500");
    EXPECT_EQ(list[1].GetItemNumber(), "4");
    EXPECT_EQ(list[1].GetMessage(), "Items");

    // Acknowledging one reward takes only the status fields.
    Answer("0000&ack&x&99^^^^^^", "");
    ASSERT_TRUE(rewards.Update("P", "17"));
    EXPECT_EQ(rewards.GetSecondStatus(), "ack");
    EXPECT_EQ(rewards.GetCompensateList().size(), 2u);
    EXPECT_EQ(rewards.GetCompensateInfo().GetKeptField(), "kept");

    // "Nothing pending" must not leave the earlier rewards to be granted a second time.
    Answer("9907", "0501&0000&P");
    ASSERT_TRUE(rewards.Query("P"));
    EXPECT_EQ(rewards.GetResultCode(), "9907");
    EXPECT_EQ(rewards.GetSecondStatus(), "");
    EXPECT_TRUE(rewards.GetCompensateList().empty());
}

TEST_F(FamilyCatalogue, StorePacksAreTheNonEmptyFieldsFromFieldTwoOn) {
    CPayItemProcess store;
    // The second field of packs holds only spaces and counts as empty, so two packs remain. The
    // spaces around the first pack are dropped too; otherwise its product id, the last part, would
    // end in a space and match no product.
    Answer("0000&s& 1^1100^3000^0^money_3000 &  &2^3300^10000^1^money_10000", "0801&0000&");
    ASSERT_TRUE(store.Query());
    const std::vector<CPayItem>& packs = store.GetPayItemList();
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].GetProductID(), "money_3000");
    EXPECT_EQ(packs[1].GetPackNumber(), "2");
    EXPECT_EQ(packs[1].GetMoney(), "10000");
    EXPECT_EQ(packs[1].GetReplaceSwitch(), "1");
}

TEST_F(FamilyCatalogue, AchievementsAreTheNonEmptyPiecesOfFieldTwo) {
    CArchieveProcess achievements;
    // Here the list lies inside one field and is split at "^", where the other families use a
    // field for each entry. Pieces are trimmed and empty ones dropped, which leaves A1, B2 and C3;
    // field 3 is not read.
    Answer("0000&s&A1^^ B2 ^^C3^&ignored", "0401&0000&P");
    ASSERT_TRUE(achievements.Query("P"));
    EXPECT_EQ(achievements.GetArchieveList(), std::vector<std::string>({"A1", "B2", "C3"}));

    Answer("0000&added&X^Y", "0404&0000&P&D4");
    ASSERT_TRUE(achievements.Insert("P", "D4"));
    EXPECT_EQ(achievements.GetSecondStatus(), "added");
    // The reply to an insert changes only the status fields. Neither its "X^Y" nor the inserted
    // "D4" joins the list, so a caller sees the new achievement only after another query.
    EXPECT_EQ(achievements.GetArchieveList(), std::vector<std::string>({"A1", "B2", "C3"}));

    // A success with an empty field 2 means a player without achievements, and it has to clear the
    // list left by the earlier query.
    Answer("0000&s&", "0401&0000&P");
    ASSERT_TRUE(achievements.Query("P"));
    EXPECT_TRUE(achievements.GetArchieveList().empty());
}

}  // namespace
