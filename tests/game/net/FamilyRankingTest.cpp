// The ranking family's replies over loopback: the stamp, the whole list and the
// neighbourhood with their empty entries, the logs, and the runner's emptying of the lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/RankingProcess.h"
#include "net/ServerEnv.h"
#include "support/LogCapture.h"
#include "support/SettableReplyServer.h"
#include "support/WireText.h"

using namespace game;

namespace {

using quorvane::test::EndsWithSeparatorOrCipherBlocks;
using quorvane::test::LogCapture;
using quorvane::test::SettableReplyServer;

// One expected list entry, its members in the order of the sub-fields on the wire, so that a case
// reads like the reply it checks.
struct ExpectedEntry {
    const char* name;
    const char* rank;
    const char* score;
};

// Compares a parsed list with the expected one in order. A wrong size ends only this helper, not
// the calling test, and it keeps the loop from indexing past the end of the shorter list.
void ExpectEntries(const std::vector<CRanking>& entries,
                   const std::vector<ExpectedEntry>& expected) {
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].GetUserName(), expected[i].name) << i;
        EXPECT_EQ(entries[i].GetRank(), expected[i].rank) << i;
        EXPECT_EQ(entries[i].GetScore(), expected[i].score) << i;
    }
}

// Fixture with one ranking object, a server whose reply can be changed between queries, and a log
// capture. GoogleTest builds it anew for every test, so lists, stamp and captured lines do not
// carry over.
class FamilyRanking : public ::testing::Test {
protected:
    void SetUp() override { g_SrvEnv.SetServerTable("127.0.0.1", m_server.Port()); }

    void Answer(const std::string& reply) { m_server.Answer(reply); }
    // The log lines of the family's parse step, in order.
    std::vector<std::string> ParseLogLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : m_log.Lines()) {
            // rfind with position 0 matches only at the start of the line, so lines that merely
            // contain the text further on are left out.
            if (line.rfind("CRankingProcess::DoParse", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    void ForgetLog() { m_log.Clear(); }

    CRankingProcess m_ranking;

private:
    // Declared before the server, so it is built first and destroyed last: the capture is in place
    // for as long as the server exists.
    LogCapture m_log;
    SettableReplyServer m_server{EndsWithSeparatorOrCipherBlocks};
};

TEST_F(FamilyRanking, AWholeListSkipsEmptyEntriesAndLogsEveryField) {
    // Splits into six fields: "0000", "s", the stamp, an empty one, the entry, and an empty one
    // after the last separator. The empty fields 3 and 5 make no list entries.
    Answer("0000&s&20141001093000&& 4B696D ^ 1 ^ 5000 &");
    ASSERT_TRUE(m_ranking.QueryAll("P"));
    EXPECT_EQ(m_ranking.GetResultCode(), "0000");
    EXPECT_EQ(m_ranking.GetSecondStatus(), "s");
    EXPECT_EQ(m_ranking.GetStamp(), "20141001093000");
    ExpectEntries(m_ranking.GetRankingList(), {{"4B696D", "1", "5000"}});
    // The log counts before empty entries are dropped: size(6) is all fields, and the numbers 3 to
    // 5 are field indices. Field 4 keeps its inner spaces because the carets are split, and the
    // sub-fields trimmed, in a separate step.
    EXPECT_EQ(ParseLogLines(), std::vector<std::string>({
                                   "CRankingProcess::DoParse size(6)",
                                   "CRankingProcess::DoParse(3:)",
                                   "CRankingProcess::DoParse(4:4B696D ^ 1 ^ 5000)",
                                   "CRankingProcess::DoParse(5:)",
                               }));
}

TEST_F(FamilyRanking, AReplyOfOnlyTheStampEmptiesTheListAndSetsTheStamp) {
    Answer("0000&s&20140924120000&A^1^9&B^2^8");
    ASSERT_TRUE(m_ranking.QueryAll("P"));
    // Makes sure there is something to lose before the shorter reply arrives.
    ASSERT_EQ(m_ranking.GetRankingList().size(), 2u);
    Answer("0000&s&20141001093000");
    ASSERT_TRUE(m_ranking.QueryAll("P"));
    // A whole-list reply replaces the list even when it brings no entries. The neighbourhood
    // queries are stricter and refuse a success of only three fields.
    EXPECT_TRUE(m_ranking.GetRankingList().empty());
    EXPECT_EQ(m_ranking.GetStamp(), "20141001093000");
}

TEST_F(FamilyRanking, EachViewFillsItsOwnListAndLeavesTheOtherAlone) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop body run all four queries, which share the same
        // signature.
        bool (CRankingProcess::*query)(const std::string&);
        bool fillsWholeList;
    };
    const Case cases[] = {
        {"this week's list", &CRankingProcess::QueryAll, true},
        {"last week's list", &CRankingProcess::QueryLastAll, true},
        {"this week's neighbourhood", &CRankingProcess::QueryMy, false},
        {"last week's neighbourhood", &CRankingProcess::QueryLastMy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRankingProcess ranking;
        // Both lists start with the entry KEEP, so a query that touched the wrong list would show.
        Answer("0000&s&20140101000000&KEEP^1^1");
        ASSERT_TRUE(ranking.QueryAll("P"));
        ASSERT_TRUE(ranking.QueryMy("P"));
        Answer("0000&s&20141001093000&ME^5^300&UP^4^400&DOWN^6^200");
        // Has to follow the seeding, because the QueryAll above writes parse lines of its own.
        ForgetLog();
        ASSERT_TRUE((ranking.*c.query)("P"));
        EXPECT_EQ(ranking.GetStamp(), "20141001093000");
        const std::vector<CRanking>& filled =
            c.fillsWholeList ? ranking.GetRankingList() : ranking.GetMyRankingList();
        const std::vector<CRanking>& other =
            c.fillsWholeList ? ranking.GetMyRankingList() : ranking.GetRankingList();
        // The entries stay in reply order and are not sorted: ranks 5, 4, 6 come back as 5, 4, 6.
        ExpectEntries(filled, {{"ME", "5", "300"}, {"UP", "4", "400"}, {"DOWN", "6", "200"}});
        ExpectEntries(other, {{"KEEP", "1", "1"}});
        // Only the whole-list replies are logged.
        EXPECT_EQ(ParseLogLines().empty(), !c.fillsWholeList);
    }
}

TEST_F(FamilyRanking, ShortEntriesReadAsEmptyAndAShortSuccessIsACutReply) {
    // Three kinds of entry: no caret at all, so rank and score are empty; "^2^", which is not an
    // empty field and so is kept with just a rank; and one with a fourth sub-field, which is
    // ignored.
    Answer("0000&s&20141001093000&4B696D&^2^&A^1^2^extra");
    ASSERT_TRUE(m_ranking.QueryMy("P"));
    ExpectEntries(m_ranking.GetMyRankingList(),
                  {{"4B696D", "", ""}, {"", "2", ""}, {"A", "1", "2"}});
    // A success without the stamp and the own entry was cut: a failure that keeps the list.
    for (const char* cut : {"0000", "0000&s&20141002000000"}) {
        // One field and three fields, both below what a neighbourhood success needs. The second
        // brings a newer stamp, so the stamp check below proves that nothing of a cut reply is
        // stored.
        Answer(cut);
        EXPECT_FALSE(m_ranking.QueryMy("P")) << cut;
        EXPECT_EQ(m_ranking.GetErrorText(), CBaseProcess::kCutReplyError);
        EXPECT_EQ(m_ranking.GetStamp(), "20141001093000");
        EXPECT_EQ(m_ranking.GetMyRankingList().size(), 3u);
    }
}

TEST_F(FamilyRanking, TheUpdateReplySetsTheStampAndKeepsTheLists) {
    Answer("0000&s&20140924120000&A^1^9");
    ASSERT_TRUE(m_ranking.QueryAll("P"));
    ASSERT_TRUE(m_ranking.QueryMy("P"));
    // The update's reply carries an entry too, to show that this operation takes the stamp and
    // leaves the rest unread.
    Answer("0000&u&20141001093000&IGNORED^1^1");
    ASSERT_TRUE(m_ranking.Update("P", "4B696D", 1234));
    EXPECT_EQ(m_ranking.GetSecondStatus(), "u");
    EXPECT_EQ(m_ranking.GetStamp(), "20141001093000");
    ExpectEntries(m_ranking.GetRankingList(), {{"A", "1", "9"}});
    ExpectEntries(m_ranking.GetMyRankingList(), {{"A", "1", "9"}});
    // The number passed to Update stays in the request record as text, and later ranking queries
    // send it along.
    EXPECT_EQ(m_ranking.GetRankingInfo().GetScore(), "1234");
}

TEST_F(FamilyRanking, TheRunnerEmptiesOneListAtATime) {
    Answer("0000&s&20140924120000&A^1^9");
    ASSERT_TRUE(m_ranking.QueryAll("P"));
    ASSERT_TRUE(m_ranking.QueryMy("P"));
    m_ranking.ClearRankingList();
    EXPECT_TRUE(m_ranking.GetRankingList().empty());
    EXPECT_EQ(m_ranking.GetMyRankingList().size(), 1u);
    m_ranking.ClearMyRankingList();
    EXPECT_TRUE(m_ranking.GetMyRankingList().empty());
    // The fixed field is part of every ranking request text, so emptying the lists must not touch
    // it.
    EXPECT_EQ(m_ranking.GetFixedField(), "00000000");
}

TEST_F(FamilyRanking, AFullListOfFiftyEntriesArrivesWhole) {
    std::string reply = "0000&s&20141001093000";
    // Scores run from 99999 down to 99950, and the whole reply is 903 bytes, far below the 8,191
    // the transport hands over.
    for (int rank = 1; rank <= 50; ++rank) {
        reply += "&4B696D" + std::to_string(rank) + "^" + std::to_string(rank) + "^" +
                 std::to_string(100000 - rank);
    }
    Answer(reply);
    ASSERT_TRUE(m_ranking.QueryAll("P"));
    ASSERT_EQ(m_ranking.GetRankingList().size(), 50u);
    EXPECT_EQ(m_ranking.GetRankingList().front().GetUserName(), "4B696D1");
    EXPECT_EQ(m_ranking.GetRankingList().back().GetRank(), "50");
    EXPECT_EQ(m_ranking.GetRankingList().back().GetScore(), "99950");
}

}  // namespace
