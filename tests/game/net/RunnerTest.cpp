// The background request runner over real loopback exchanges: what each request function
// sends, how the two completion flags report success and failure, and that a poll of one
// request never sees the flags of the one before.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/AccountProcess.h"
#include "net/CompensateProcess.h"
#include "net/ItemProcess.h"
#include "net/LevelProcess.h"
#include "net/NotifyProcess.h"
#include "net/PayItemProcess.h"
#include "net/RankingProcess.h"
#include "net/RequestRunner.h"
#include "net/ServerEnv.h"
#include "net/VersionProcess.h"
#include "state/Globals.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/RefusingPort.h"
#include "support/WireText.h"

using namespace game;

namespace {

using quorvane::test::LogCapture;
using quorvane::test::LoopbackServer;
using quorvane::test::ReadableRequest;
using quorvane::test::RefusingPort;

constexpr std::chrono::seconds kPollLimit{30};

// Polls the completion flag the way a screen does, with short condition waits instead of
// the screen's 0.1 s ticks; false when the request did not finish within the limit.
bool WaitUntilFinished() {
    std::mutex mutex;
    std::condition_variable tick;
    std::unique_lock<std::mutex> lock(mutex);
    const auto deadline = std::chrono::steady_clock::now() + kPollLimit;
    while (!IsRequestFinished()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        tick.wait_for(lock, std::chrono::milliseconds(2));
    }
    return true;
}

// Holds the server's answer back until the test opens it, so the test can look at the
// flags while the request thread is still waiting for its reply.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, kPollLimit, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// The reply the test server gives to each request code.
std::string ReplyFor(const std::string& request) {
    const std::string code = request.substr(0, 4);
    if (code == "0101" || code == "0181" || code == "0103" || code == "0183") {
        return "0000&s&20141001093000&4B696D^1^500&&4C6565^2^400";
    }
    if (code == "0601") {
        return "0000&s&0001^0^100^k^e^kx^ex&&0002^0^200^k^e^kx^ex";
    }
    // Fields enough for any family's success (the profile reply's 34).
    return "0000&s" + std::string(32, '&');
}

// What went over the wire: plain requests as they stand, enciphered ones as their code, "&"
// and the deciphered payload.
std::vector<std::string> Readable(const std::vector<std::string>& requests) {
    std::vector<std::string> readable;
    for (const std::string& request : requests) {
        readable.push_back(ReadableRequest(request));
    }
    return readable;
}

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRecord = g_UserData;
        m_savedAddress = g_SrvEnv.GetTableAddress(0);
        m_savedPort = g_SrvEnv.GetTablePort(0);
        g_UserData.SetUserID("P1");
        g_UserData.SetUserName("Kim");
        g_UserData.SetGameScore(0);
        g_SrvEnv.SetGCMRegID("");
        g_SrvEnv.SetLanguage("ko");
        CreateFamilies();
        g_compensateInfo.assign(2, COMPENSATEINFO{});
        g_compensateInfo[0].sequence = "S1";
        g_compensateInfo[1].sequence = "S2";
        g_nCompensateIndex = 1;
    }

    void TearDown() override {
        m_gate.Open();
        DestroyFamilies();
        g_compensateInfo.clear();
        g_nCompensateIndex = 0;
        g_UserData = m_savedRecord;
        g_SrvEnv.SetServerTable(m_savedAddress.c_str(), m_savedPort);
    }

    // Fresh family objects: a ranking object remembers the name and score of its last update.
    static void CreateFamilies() {
        g_accountProcess = new CAccountProcess;
        g_versionProcess = new CVersionProcess;
        g_itemProcess = new CItemProcess;
        g_levelProcess = new CLevelProcess;
        g_rankingProcess = new CRankingProcess;
        g_notifiProcess = new CNotifyProcess;
        g_compensateProcess = new CCompensateProcess;
        g_payItemProcess = new CPayItemProcess;
    }

    static void DestroyFamilies() {
        delete g_accountProcess;
        delete g_versionProcess;
        delete g_itemProcess;
        delete g_levelProcess;
        delete g_rankingProcess;
        delete g_notifiProcess;
        delete g_compensateProcess;
        delete g_payItemProcess;
        g_accountProcess = nullptr;
        g_versionProcess = nullptr;
        g_itemProcess = nullptr;
        g_levelProcess = nullptr;
        g_rankingProcess = nullptr;
        g_notifiProcess = nullptr;
        g_compensateProcess = nullptr;
        g_payItemProcess = nullptr;
    }

    static void PointAt(int port) { g_SrvEnv.SetServerTable("127.0.0.1", port); }

    // Starts fn and waits for it like a screen's poll; then the flags are read in the order
    // the poll reads them.
    static void RunToCompletion(RequestFunction fn) {
        ASSERT_TRUE(StartRequest(fn));
        ASSERT_TRUE(WaitUntilFinished());
    }

    LoopbackServer::Handler GatedHandler() {
        return [this](const std::string& request) {
            m_gate.Wait();
            return ReplyFor(request);
        };
    }

    Gate m_gate;
    LogCapture m_log;

private:
    UserData m_savedRecord;
    std::string m_savedAddress;
    int m_savedPort = 0;
};

struct RequestCase {
    const char* name;
    RequestFunction fn;
    std::vector<std::string> expectedRequests;  // readable form, in order
};

// The request texts as the protocol defines them (player P1 named Kim, language ko, the
// second reward "S2" selected); the account's change carries FREE_MONEY set by the test.
std::vector<RequestCase> RequestCases() {
    const std::string version = "0001&0000&" + g_SrvEnv.GetAppVersion();
    return {
        {"GetVersion", GetVersion, {version}},
        {"GetUserInfo", GetUserInfo, {"0204&0000&P1&", "0299&0000&P1&"}},
        {"InsertUserInfo", InsertUserInfo, {"0202&0000&P1&4B696D&ko&&", "0299&0000&P1&"}},
        {"GetItemInfo", GetItemInfo, {"0601&0000&"}},
        {"GetLevelInfo", GetLevelInfo, {"0701&0000&"}},
        {"GetNotifyInfo", GetNotifyInfo, {"0301&0000&P1&ko"}},
        {"GetCompensateInfo", GetCompensateInfo, {"0501&0000&P1"}},
        {"ChangeCompensateInfo", ChangeCompensateInfo, {"0504&0000&P1&S2&"}},
        {"ChangeUserInfo", ChangeUserInfo, {"0203&0000&P1&FREE_MONEY=1500&"}},
        {"ChangeRank", ChangeRank, {"0199&0000&P1&4B696D&00000000&1234&"}},
        {"GetRankAll", GetRankAll, {"0101&0000&P1&&00000000&&"}},
        {"GetRankAllLast", GetRankAllLast, {"0181&0000&P1&&00000000&&"}},
        {"GetRankMy", GetRankMy, {"0103&0000&P1&&00000000&&"}},
        {"GetRankMyLast", GetRankMyLast, {"0183&0000&P1&&00000000&&"}},
        {"GetPayItemInfo", GetPayItemInfo, {"0801&0000&"}},
    };
}

TEST_F(RunnerTest, EachRequestFunctionSendsItsRequestsAndFinishesWithoutError) {
    for (const RequestCase& c : RequestCases()) {
        SCOPED_TRACE(c.name);
        DestroyFamilies();
        CreateFamilies();
        LoopbackServer server(ReplyFor);
        PointAt(server.Port());
        g_accountProcess->SetProfileValue(ProfileKey::FreeMoney, "1500");
        g_UserData.SetGameScore(12345);

        RunToCompletion(c.fn);

        EXPECT_FALSE(g_bCheckError);
        EXPECT_EQ(Readable(server.Requests()), c.expectedRequests);
    }
}

TEST_F(RunnerTest, RankUpdateSendsTheTenfoldScoreInShownPointsTruncated) {
    const struct {
        int recordScore;
        const char* sentScore;
    } cases[] = {{12345, "1234"}, {10, "1"}, {9, "0"}, {0, "0"}, {999999999, "99999999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recordScore);
        LoopbackServer server(ReplyFor);
        PointAt(server.Port());
        g_UserData.SetGameScore(c.recordScore);

        RunToCompletion(ChangeRank);

        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(ReadableRequest(server.Requests()[0]),
                  std::string("0199&0000&P1&4B696D&00000000&") + c.sentScore + "&");
    }
}

TEST_F(RunnerTest, TimeQueryFollowsOnlyAnAcceptedProfileQueryOrInsert) {
    const struct {
        const char* name;
        RequestFunction fn;
        const char* resultCode;
        std::vector<std::string> expected;
    } cases[] = {
        {"query accepted", GetUserInfo, "0000", {"0204&0000&P1&", "0299&0000&P1&"}},
        {"query: no profile yet", GetUserInfo, "9999", {"0204&0000&P1&"}},
        // Closed without a reply (a full server, a failed store): a transport failure.
        {"query: no reply", GetUserInfo, "", {"0204&0000&P1&"}},
        {"insert accepted", InsertUserInfo, "0000", {"0202&0000&P1&4B696D&ko&&", "0299&0000&P1&"}},
        {"insert: duplicate", InsertUserInfo, "9001", {"0202&0000&P1&4B696D&ko&&"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A whole reply: the result code and as many fields as a profile reply has.
        const std::string reply = *c.resultCode == '\0' ? "" : c.resultCode + std::string(33, '&');
        LoopbackServer server(LoopbackServer::AnswerText(reply));
        PointAt(server.Port());

        RunToCompletion(c.fn);

        // A reply that arrived is no transport failure, whatever its code.
        EXPECT_EQ(g_bCheckError, reply.empty());
        if (!reply.empty()) {
            EXPECT_EQ(g_accountProcess->GetResultCode(), c.resultCode);
        }
        // The thread has done all its work: a time request would already have been served.
        EXPECT_EQ(Readable(server.Requests()), c.expected);
    }
}

TEST_F(RunnerTest, FlagsStayClearUntilTheReplyIsInTheFamilyObject) {
    LoopbackServer server(GatedHandler());
    PointAt(server.Port());

    ASSERT_TRUE(StartRequest(GetItemInfo));
    ASSERT_TRUE(server.WaitForRequests(1));
    // The request thread is waiting for the held reply.
    EXPECT_FALSE(IsRequestFinished());
    EXPECT_FALSE(g_bCheckError);
    m_gate.Open();
    ASSERT_TRUE(WaitUntilFinished());

    // Seen after the acquire load: everything the thread wrote before its release store.
    EXPECT_FALSE(g_bCheckError);
    EXPECT_EQ(g_itemProcess->GetResultCode(), "0000");
    ASSERT_EQ(g_itemProcess->GetItemList().size(), 2u);
    EXPECT_EQ(g_itemProcess->GetItemList()[1].GetItemCode(), "0002");
}

TEST_F(RunnerTest, TransportFailureSetsTheErrorFlagAndStillFinishes) {
    RefusingPort refusing;
    PointAt(refusing.Port());
    for (const RequestCase& c : RequestCases()) {
        SCOPED_TRACE(c.name);
        RunToCompletion(c.fn);
        EXPECT_TRUE(g_bCheckError);
    }
}

TEST_F(RunnerTest, ASecondRequestNeverSeesTheFlagsOfTheFirst) {
    RefusingPort refusing;
    PointAt(refusing.Port());
    RunToCompletion(GetLevelInfo);
    ASSERT_TRUE(g_bCheckError);

    LoopbackServer server(GatedHandler());
    PointAt(server.Port());
    ASSERT_TRUE(StartRequest(GetLevelInfo));
    EXPECT_FALSE(IsRequestFinished());
    EXPECT_FALSE(g_bCheckError);
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_FALSE(IsRequestFinished());
    m_gate.Open();
    ASSERT_TRUE(WaitUntilFinished());
    EXPECT_FALSE(g_bCheckError);
    EXPECT_EQ(g_levelProcess->GetResultCode(), "0000");
}

TEST_F(RunnerTest, RankingQueriesEmptyTheirListEvenWhenTheExchangeFails) {
    const struct {
        const char* name;
        RequestFunction fn;
        bool wholeList;
    } cases[] = {
        {"GetRankAll", GetRankAll, true},
        {"GetRankAllLast", GetRankAllLast, true},
        {"GetRankMy", GetRankMy, false},
        {"GetRankMyLast", GetRankMyLast, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto listSize = [&] {
            return c.wholeList ? g_rankingProcess->GetRankingList().size()
                               : g_rankingProcess->GetMyRankingList().size();
        };
        {
            LoopbackServer server(ReplyFor);
            PointAt(server.Port());
            RunToCompletion(c.fn);
            ASSERT_FALSE(g_bCheckError);
            ASSERT_EQ(listSize(), 2u);
        }
        // A failed exchange leaves the family's lists alone; the runner emptied it first.
        RefusingPort refusing;
        PointAt(refusing.Port());
        RunToCompletion(c.fn);
        EXPECT_TRUE(g_bCheckError);
        EXPECT_EQ(listSize(), 0u);
    }
}

TEST_F(RunnerTest, RewardAcknowledgementOutsideTheRewardListSendsNothing) {
    LoopbackServer server(ReplyFor);
    PointAt(server.Port());
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        g_nCompensateIndex = index;
        RunToCompletion(ChangeCompensateInfo);
        EXPECT_TRUE(g_bCheckError);
    }
    g_nCompensateIndex = 0;
    RunToCompletion(ChangeCompensateInfo);
    EXPECT_FALSE(g_bCheckError);
    EXPECT_EQ(Readable(server.Requests()), std::vector<std::string>{"0504&0000&P1&S1&"});
}

TEST_F(RunnerTest, ARequestWithoutItsFamilyObjectFailsInsteadOfCrashing) {
    LoopbackServer server(ReplyFor);
    PointAt(server.Port());
    delete g_itemProcess;
    g_itemProcess = nullptr;
    delete g_rankingProcess;
    g_rankingProcess = nullptr;
    for (RequestFunction fn : {GetItemInfo, GetRankAll, ChangeRank}) {
        RunToCompletion(fn);
        EXPECT_TRUE(g_bCheckError);
    }
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
