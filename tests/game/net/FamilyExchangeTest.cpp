// The exchange step every family shares, end to end over loopback: what goes on the wire,
// what a reply leaves in the object, and what a transport failure leaves alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/AccountProcess.h"
#include "net/ItemProcess.h"
#include "net/RankingProcess.h"
#include "net/ServerEnv.h"
#include "support/LoopbackServer.h"
#include "support/RefusingPort.h"

using namespace game;

namespace {

using quorvane::test::LoopbackServer;
using quorvane::test::RefusingPort;

// The servers in this file take this as their sign that a request has fully arrived. It fits
// because the item, account and ranking queries sent here all end in '&'; a text such as
// "0501&0000&P" would not satisfy it.
bool EndsWithAmpersand(const std::string& received) {
    return !received.empty() && received.back() == '&';
}

TEST(FamilyExchange, TheRequestGoesOutAsItStandsAndTheReplyIsParsed) {
    // The spaces around both fields check trimming on the way in: " 0000 & x " must come out as
    // result code "0000" and second status "x".
    LoopbackServer server(LoopbackServer::AnswerText(" 0000 & x "), EndsWithAmpersand);
    g_SrvEnv.SetServerTable("127.0.0.1", server.Port());
    CItemProcess items;
    ASSERT_TRUE(items.Query());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], "0601&0000&");
    EXPECT_EQ(items.GetRequestCode(), "0601");
    EXPECT_EQ(items.GetResultCode(), "0000");
    EXPECT_EQ(items.GetSecondStatus(), "x");
    EXPECT_EQ(items.GetErrorText(), "");
    // The reply stops after its second field, so there is nothing left to read as a list entry.
    EXPECT_TRUE(items.GetItemList().empty());
}

TEST(FamilyExchange, AConnectionClosedWithoutAReplyIsATransportFailure) {
    // How a full server or one whose storage failed answers: with no reply at all. Taken
    // as an empty reply, a profile query would read it as "no account yet".
    LoopbackServer server(LoopbackServer::AnswerText(""), EndsWithAmpersand);
    // g_SrvEnv is shared by all tests in the process, so each test points it at its own server
    // before the first query.
    g_SrvEnv.SetServerTable("127.0.0.1", server.Port());
    CAccountProcess account;
    EXPECT_FALSE(account.UserQuery("P"));
    // 104 is ECONNRESET on Linux, so the expected text ties this test to that platform's error
    // numbers.
    EXPECT_EQ(account.GetErrorText(), "NetWork Recv Error code(104)");
    EXPECT_EQ(account.GetResultCode(), "");
}

TEST(FamilyExchange, AReplyLongerThanTheBufferIsCutAndStillParsed) {
    // 8,191 bytes reach the family; the rest of a longer reply is never read.
    std::string reply = "0000&s&20141001093000";
    // The start is 21 bytes and each entry adds 11, so the loop stops after 908 entries at 10,009
    // bytes, well past the cut.
    while (reply.size() < 10000) {
        reply += "&4B696D^1^1";
    }
    LoopbackServer server(LoopbackServer::AnswerText(reply), EndsWithAmpersand);
    g_SrvEnv.SetServerTable("127.0.0.1", server.Port());
    CRankingProcess ranking;
    ASSERT_TRUE(ranking.QueryAll("P"));
    // The cut falls inside an entry: 8,191 - 21 = 8,170 bytes hold 742 whole entries and the 8
    // bytes "&4B696D^". That last piece is not empty, so it still counts, giving 743.
    const std::string kept = reply.substr(0, 8191);
    std::size_t entries = 0;
    // Index 21 is the separator right after the stamp, so the count starts at the first entry and
    // leaves out the two separators before it.
    for (std::size_t at = kept.find('&', 21); at != std::string::npos;
         at = kept.find('&', at + 1)) {
        ++entries;
    }
    EXPECT_EQ(ranking.GetRankingList().size(), entries);
    // The three extra fields are the result code, the second status and the stamp.
    EXPECT_EQ(ranking.GetRankingInfo().GetFields().size(), entries + 3);
}

TEST(FamilyExchange, ATransportFailureKeepsTheLastReplyAndTellsWhy) {
    CRankingProcess ranking;
    CAccountProcess account;
    {
        LoopbackServer server(
            [](const std::string& request) -> std::string {
                // Both families talk to the same server, so the answer is chosen by the request
                // code at the start of the text; 0204 is the profile query.
                if (request.rfind("0204", 0) == 0) {
                    // Six filled fields and 28 separators make 34 fields, indices 0 to 33, which
                    // reaches the highest reply field of the profile key table. The values 100 and
                    // 200 sit at indices 4 and 5, where PaidMoney and FreeMoney are read.
                    return "0000&p&t&4B696D&100&200" + std::string(28, '&');
                }
                return "0000&s&20141001093000&A^1^9";
            },
            EndsWithAmpersand);
        g_SrvEnv.SetServerTable("127.0.0.1", server.Port());
        ASSERT_TRUE(ranking.QueryAll("P"));
        ASSERT_TRUE(account.UserQuery("P"));
    }
    const RefusingPort refusing;  // nothing listens on it
    ASSERT_NE(refusing.Port(), 0);
    g_SrvEnv.SetServerTable("127.0.0.1", refusing.Port());

    // A different operation and id than the successful query, so the checks can tell the request
    // side, which already shows the new request, from the reply side, which still shows the old
    // one.
    EXPECT_FALSE(ranking.QueryLastAll("Q"));
    EXPECT_EQ(ranking.GetErrorText(), "NetWork Connect Error code(111)");
    EXPECT_EQ(ranking.GetRequestCode(), "0181");
    EXPECT_EQ(ranking.GetRequestText(), "0181&0000&Q&&00000000&&");
    // From here on the values belong to the earlier QueryAll. A caller has to look at the returned
    // bool, since a result code of "0000" can be left over from the last reply.
    EXPECT_EQ(ranking.GetResultCode(), "0000");
    EXPECT_EQ(ranking.GetSecondStatus(), "s");
    EXPECT_EQ(ranking.GetStamp(), "20141001093000");
    ASSERT_EQ(ranking.GetRankingList().size(), 1u);
    EXPECT_EQ(ranking.GetRankingList()[0].GetUserName(), "A");

    // The profile kept after this failure is that of "P", although the failed query asked for "Q".
    EXPECT_FALSE(account.UserQuery("Q"));
    EXPECT_EQ(account.GetErrorText(), "NetWork Connect Error code(111)");
    EXPECT_EQ(account.GetSecondStatus(), "p");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::PaidMoney), "100");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::FreeMoney), "200");
    EXPECT_EQ(account.GetAccountInfo().GetServerTime(), "t");
}

TEST(FamilyExchange, TheErrorTextStaysAfterALaterSuccessForDiagnosis) {
    const RefusingPort refusing;  // nothing listens on it
    ASSERT_NE(refusing.Port(), 0);
    g_SrvEnv.SetServerTable("127.0.0.1", refusing.Port());
    CItemProcess items;
    ASSERT_FALSE(items.Query());
    // A copy, so the comparison at the end is against the text as it was before the second query.
    const std::string error = items.GetErrorText();
    EXPECT_EQ(error, "NetWork Connect Error code(111)");

    LoopbackServer server(LoopbackServer::AnswerText("0000&ok&0001^0^1"), EndsWithAmpersand);
    g_SrvEnv.SetServerTable("127.0.0.1", server.Port());
    ASSERT_TRUE(items.Query());
    EXPECT_EQ(items.GetSecondStatus(), "ok");
    EXPECT_EQ(items.GetItemList().size(), 1u);
    // A non-empty error text therefore does not mean that the last query failed; the return value
    // tells that.
    EXPECT_EQ(items.GetErrorText(), error);
}

TEST(FamilyExchange, EachRequestTravelsOverItsOwnConnection) {
    // Six fields, all but the first two empty. The neighbourhood query refuses a success of three
    // fields, so the separators are needed for all three queries to pass.
    LoopbackServer server(LoopbackServer::AnswerText("0000&s&&&&"), EndsWithAmpersand);
    g_SrvEnv.SetServerTable("127.0.0.1", server.Port());
    auto ranking = std::make_unique<CRankingProcess>();
    ASSERT_TRUE(ranking->QueryAll("P"));
    ASSERT_TRUE(ranking->QueryMy("P"));
    ASSERT_TRUE(ranking->QueryLastAll("P"));
    // One object sends three queries and the server counts three connections, so none is kept open
    // for the next request.
    EXPECT_EQ(server.AcceptedCount(), 3u);
    EXPECT_EQ(server.Requests(),
              std::vector<std::string>({"0101&0000&P&&00000000&&", "0103&0000&P&&00000000&&",
                                        "0181&0000&P&&00000000&&"}));
}

}  // namespace
