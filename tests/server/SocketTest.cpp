#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sstream>
#include <thread>

#include "ServerTestSupport.h"
#include "base/Log.h"
#include "net/AccountProcess.h"
#include "net/ArchieveProcess.h"
#include "net/CompensateProcess.h"
#include "net/ItemProcess.h"
#include "net/LevelProcess.h"
#include "net/NotifyProcess.h"
#include "net/PayItemProcess.h"
#include "net/RankingProcess.h"
#include "net/ServerEnv.h"
#include "net/StatisProcess.h"
#include "net/VersionProcess.h"
#include "server/Admin.h"
#include "server/net/GameServer.h"
#include "util/LinkSettings.h"

using namespace game;
using namespace server;

using namespace server_test;

namespace {

// quorvane-server's network side on a free loopback port, driven by the client's own
// message families: the client and the server read the same field key setting.
class SocketTest : public ::testing::Test {
protected:
    // Derived fixtures override this to call StartServer with their own options, and do not call
    // it as well, which would start a second server.
    void SetUp() override { StartServer(ServerOptions{}); }

    // The options are taken by value because the port is overwritten here.
    void StartServer(ServerOptions options) {
        std::string error;
        store = SqliteStore::Open(dir.Path() + "/server.db", &error);
        ASSERT_TRUE(store) << error;
        std::optional<Catalogue> loaded = LoadCatalogueFile(DefaultCataloguePath(), &error);
        ASSERT_TRUE(loaded) << error;
        catalogue = std::move(*loaded);
        ASSERT_TRUE(SeedStoreFromCatalogue(*store, catalogue, &error)) << error;
        // Port 0 lets the system pick a free port, which is known only once Start has succeeded.
        options.port = 0;
        server =
            std::make_unique<GameServer>(options, *store, clock, catalogue, ReadFieldKeySetting());
        ASSERT_TRUE(server->Start(&error)) << error;
        // The client classes find the server through this global, so it must be set again for each
        // new server, after Start.
        g_pSrvEnv->SetServerTable("127.0.0.1", server->Port());
    }

    void TearDown() override {
        // TearDown also runs when SetUp failed before a server was made. Some tests have already
        // called Stop themselves, so a second call must do no harm.
        if (server) {
            server->Stop();
        }
    }

    // The server is declared last and so destroyed first, while the store, clock and catalogue it
    // was given still exist.
    quorvane::test::TempDir dir;
    std::unique_ptr<SqliteStore> store;
    ManualClock clock{Wednesday()};
    Catalogue catalogue;
    std::unique_ptr<GameServer> server;
};

TEST_F(SocketTest, AccountInsertQueryChangeQueryThroughTheClientFamily) {
    CAccountProcess account;
    // The exchange succeeds although the player does not exist; the refusal shows only in the
    // result code.
    ASSERT_TRUE(account.UserQuery("P1"));
    EXPECT_NE(account.GetResultCode(), "0000");

    ASSERT_TRUE(account.UserInsert("P1", Hex("Kim")));
    EXPECT_EQ(account.GetResultCode(), "0000");
    // Inserting the same id again is answered, but refused.
    ASSERT_TRUE(account.UserInsert("P1", Hex("Kim")));
    EXPECT_NE(account.GetResultCode(), "0000");

    ASSERT_TRUE(account.UserQuery("P1"));
    ASSERT_EQ(account.GetResultCode(), "0000");
    EXPECT_EQ(account.GetAccountInfo().GetFieldCount(), 34u);
    EXPECT_EQ(account.GetProfileValue(ProfileKey::UserLevel), "1");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::FreeMoney), "0");
    // The manual clock stands still, so the server time is exactly the fixture's start.
    EXPECT_EQ(account.GetAccountInfo().GetServerTime(), "20141001093000");

    account.Clear();
    account.SetProfileValue(ProfileKey::FreeMoney, "1500");
    account.SetProfileValue(ProfileKey::IlIsCompensate, "1");
    account.SetProfileValue(ItemStockKey(3), "2");
    ASSERT_TRUE(account.UserChange("P1"));
    EXPECT_EQ(account.GetResultCode(), "0000");

    ASSERT_TRUE(account.UserQuery("P1"));
    EXPECT_EQ(account.GetProfileValue(ProfileKey::FreeMoney), "1500");
    EXPECT_EQ(account.GetProfileValue(ProfileKey::IlIsCompensate), "1");
    EXPECT_EQ(account.GetProfileValue(ItemStockKey(3)), "2");
    // PaidMoney was not set for the change, so it must not have picked up a value from it.
    EXPECT_EQ(account.GetProfileValue(ProfileKey::PaidMoney), "0");

    ASSERT_TRUE(account.QueryTime("P1"));
    EXPECT_EQ(account.GetAccountInfo().GetServerTime(), "20141001093000");
}

TEST_F(SocketTest, RankingUpdateAndTheFourQueriesAcrossAWeekBoundary) {
    CAccountProcess account;
    for (const char* id : {"amy", "bob"}) {
        ASSERT_TRUE(account.UserInsert(id, Hex(id)));
        ASSERT_EQ(account.GetResultCode(), "0000");
    }
    // Two seconds before the week ends, so that the later Advance(2) lands exactly on Monday
    // 00:00:00.
    clock.Set(CivilTime{2014, 10, 5, 23, 59, 58});  // Sunday
    CRankingProcess ranking;
    ASSERT_TRUE(ranking.Update("amy", Hex("amy"), 400));
    EXPECT_EQ(ranking.GetResultCode(), "0000");
    CRankingProcess other;
    ASSERT_TRUE(other.Update("bob", Hex("bob"), 600));

    ASSERT_TRUE(ranking.QueryAll("amy"));
    EXPECT_EQ(ranking.GetStamp(), "20141005235958");
    ASSERT_EQ(ranking.GetRankingList().size(), 2u);
    // The client keeps names in hexadecimal, so the comparison is with Hex("bob") and not the
    // plain name.
    EXPECT_EQ(ranking.GetRankingList()[0].GetUserName(), Hex("bob"));
    EXPECT_EQ(ranking.GetRankingList()[1].GetRank(), "2");

    // The three entries are the player, the one above and the one below: amy is second, bob with
    // 600 is above her, and nobody is below, which leaves the last rank empty.
    ASSERT_TRUE(ranking.QueryMy("amy"));
    ASSERT_EQ(ranking.GetMyRankingList().size(), 3u);
    EXPECT_EQ(ranking.GetMyRankingList()[0].GetRank(), "2");
    EXPECT_EQ(ranking.GetMyRankingList()[1].GetScore(), "600");
    EXPECT_EQ(ranking.GetMyRankingList()[2].GetRank(), "");

    clock.Advance(2);  // Monday 00:00:00
    // The old entries are cleared first, so an empty list afterwards can only come from the reply
    // for the new week.
    ranking.ClearRankingList();
    ASSERT_TRUE(ranking.QueryAll("amy"));
    EXPECT_EQ(ranking.GetStamp(), "20141006000000");
    EXPECT_TRUE(ranking.GetRankingList().empty());
    ASSERT_TRUE(ranking.QueryLastAll("amy"));
    ASSERT_EQ(ranking.GetRankingList().size(), 2u);
    EXPECT_EQ(ranking.GetRankingList()[0].GetScore(), "600");
    ranking.ClearMyRankingList();
    // Last week's standing is still second place, although the new week has no scores yet.
    ASSERT_TRUE(ranking.QueryLastMy("amy"));
    ASSERT_EQ(ranking.GetMyRankingList().size(), 3u);
    EXPECT_EQ(ranking.GetMyRankingList()[0].GetRank(), "2");
    ranking.ClearMyRankingList();
    ASSERT_TRUE(ranking.QueryMy("amy"));
    ASSERT_EQ(ranking.GetMyRankingList().size(), 3u);
    // Without a score this week amy still gets three entries, but her own has no rank.
    EXPECT_EQ(ranking.GetMyRankingList()[0].GetRank(), "");
}

TEST_F(SocketTest, CatalogueNoticeRewardsAndAchievementsThroughTheClientFamilies) {
    CAccountProcess account;
    ASSERT_TRUE(account.UserInsert("P1", Hex("Kim")));

    CVersionProcess version;
    ASSERT_TRUE(version.GetVersionInfo("20140926.1"));
    EXPECT_FALSE(version.IsUpdateRequired());
    // Written straight to the store while the server runs; the next version check must already
    // follow it.
    ASSERT_EQ(store->SetVersion("old", false), StoreStatus::Ok);
    ASSERT_TRUE(version.GetVersionInfo("old"));
    EXPECT_TRUE(version.IsUpdateRequired());

    CItemProcess items;
    ASSERT_TRUE(items.Query());
    EXPECT_EQ(items.GetResultCode(), "0000");
    // This count and those of the levels and packs below depend on the shipped catalogue, so a
    // change to that file can require a change here.
    EXPECT_EQ(items.GetItemList().size(), 9u);
    CLevelProcess levels;
    ASSERT_TRUE(levels.Query());
    EXPECT_GE(levels.GetLevelList().size(), 50u);
    CPayItemProcess packs;
    ASSERT_TRUE(packs.Query());
    ASSERT_EQ(packs.GetPayItemList().size(), 6u);
    EXPECT_EQ(packs.GetPayItemList()[5].GetReplaceSwitch(), "1");

    CNotifyProcess notice;
    ASSERT_TRUE(notice.Query("P1"));
    EXPECT_EQ(notice.GetResultCode(), "0000");
    // Compared with the loaded catalogue rather than a literal, so the notice can be renumbered
    // without breaking the test.
    EXPECT_EQ(notice.GetNotifyInfo().GetNoticeId(), catalogue.notice->id);

    CCompensateProcess rewards;
    ASSERT_TRUE(rewards.Query("P1"));
    // 9907 is the answer while no reward is waiting: here before the grant, and again below once
    // the reward has been taken.
    EXPECT_EQ(rewards.GetResultCode(), "9907");
    std::int64_t sequence = 0;
    // The store hands back the sequence number of the new reward, which Update needs to name it.
    ASSERT_EQ(store->GrantReward("P1", Reward{0, "01", 0, 300, "gift", 20141001}, &sequence),
              StoreStatus::Ok);
    ASSERT_TRUE(rewards.Query("P1"));
    ASSERT_EQ(rewards.GetResultCode(), "0000");
    ASSERT_EQ(rewards.GetCompensateList().size(), 1u);
    ASSERT_TRUE(rewards.Update("P1", std::to_string(sequence)));
    EXPECT_EQ(rewards.GetResultCode(), "0000");
    ASSERT_TRUE(rewards.Query("P1"));
    EXPECT_EQ(rewards.GetResultCode(), "9907");

    CArchieveProcess achievements;
    ASSERT_TRUE(achievements.Insert("P1", "first_game"));
    EXPECT_EQ(achievements.GetResultCode(), "0000");
    ASSERT_TRUE(achievements.Query("P1"));
    EXPECT_EQ(achievements.GetArchieveList(), std::vector<std::string>{"first_game"});
}

// Datagrams get no reply, so the test has to look in the store for what became of them.
TEST_F(SocketTest, StatisticsDatagramsAreStoredAndMalformedOnesCounted) {
    CStatisProcess statis;
    statis.SetUserID("P1");
    statis.SetFixedField("00000000");
    // A fixed stamp source keeps the datagrams independent of the real time.
    statis.SetStampSource([] { return std::string("20141001093000"); });
    ASSERT_TRUE(statis.SendStatis("8003", 12345, 62));
    ASSERT_TRUE(statis.SendTransaction("8101", "0001", "Compensate Complete SEQ(7)"));
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Statistics go to the same port number as the requests, over UDP instead of TCP.
    address.sin_port = htons(static_cast<uint16_t>(server->Port()));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    // It begins with 8003, the code of a datagram that is accepted above, so a known code alone
    // does not get it stored.
    const std::string garbage = "8003&nonsense";
    ASSERT_EQ(sendto(udp, garbage.data(), garbage.size(), 0, reinterpret_cast<sockaddr*>(&address),
                     sizeof address),
              static_cast<ssize_t>(garbage.size()));
    close(udp);
    // Loopback delivers a datagram into the server's socket buffer before sendto returns;
    // stopping reads what is buffered and flushes the batch.
    server->Stop();

    StatisticsSummary summary;
    ASSERT_EQ(store->SummariseStatistics(&summary), StoreStatus::Ok);
    std::int64_t stored = 0;
    // Sums over all codes: one datagram each for 8003 and 8101 makes 2, and the broken one is
    // counted apart.
    for (const auto& [code, count] : summary.storedByCode) {
        stored += count;
    }
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(summary.malformed, 1);
}

TEST_F(SocketTest, ARequestSplitOverSeveralSegmentsIsReadWhole) {
    // P1 does not exist yet, so 9904 shows that the id was put together and looked up; a request
    // read too early would fail as malformed.
    ASSERT_EQ(Exchange(server->Port(), std::vector<std::string>{"0204&00", "00&P", "1&"}),
              std::optional<std::string>("9904&0"));
    CAESEncrypt cipher;
    ASSERT_TRUE(cipher.Initialize(ReadFieldKeySetting().c_str()));
    const std::string hex = cipher.Encrypt("0000&P1&4B696D&ko&&");
    // The payload fills two cipher blocks, 64 digits. The first piece ends after one whole block,
    // the second stops at the odd count of 39, and the last brings the other 25, so neither stop
    // may be taken for the end.
    ASSERT_EQ(Exchange(server->Port(), std::vector<std::string>{"0202&" + hex.substr(0, 32),
                                                                hex.substr(32, 7), hex.substr(39)}),
              std::optional<std::string>("0000&0"));
    // Only the first seven characters, "0000&0&", are compared, because the rest of the reply is
    // of no interest here.
    EXPECT_EQ(Exchange(server->Port(), std::vector<std::string>{"0701&", "0000&"})->substr(0, 7),
              "0000&0&");
}

TEST_F(SocketTest, OversizedAndGarbageRequestsGetFailureRepliesAndTheServerGoesOn) {
    // The closing "&" never comes, so however much is read, this request does not become whole.
    const std::string huge = "0204&0000&" + std::string(9000, 'x');
    EXPECT_EQ(ExchangeOne(server->Port(), huge), std::optional<std::string>("9901&0"));
    std::string binary;
    // Every byte value once, starting with a zero byte, which the string carries like any other.
    for (int i = 0; i < 256; ++i) {
        binary += static_cast<char>(i);
    }
    EXPECT_EQ(ExchangeOne(server->Port(), binary), std::optional<std::string>("9901&0"));
    // The code is valid, but Z is not a hexadecimal digit.
    EXPECT_EQ(ExchangeOne(server->Port(), "0203&ZZZZ"), std::optional<std::string>("9901&0"));
    // A good request after three bad ones shows that the server still answers.
    EXPECT_EQ(ExchangeOne(server->Port(), "0299&0000&P1&"),
              std::optional<std::string>("0000&0&20141001093000"));
}

class SlowClientTest : public SocketTest {
protected:
    void SetUp() override {
        ServerOptions options;
        options.timing.receiveMs = 300;
        StartServer(options);
    }
};

TEST_F(SlowClientTest, AnUnfinishedRequestIsRefusedAndASilentOneClosedAtTheDeadline) {
    // The client never closes its side, so only the server's bound ends these exchanges.
    EXPECT_EQ(Exchange(server->Port(), std::vector<std::string>{"0204&00"}),
              std::optional<std::string>("9901&0"));
    // With no bytes received the server closes without a reply. The result is an empty string and
    // not nullopt, because the connection itself worked.
    EXPECT_EQ(Exchange(server->Port(), std::vector<std::string>{}), std::optional<std::string>(""));
}

// A server that would wait far longer for a whole request than the client waits for its
// reply, so that only a prompt answer reaches the client.
class PatientServerTest : public SocketTest {
protected:
    void SetUp() override {
        ServerOptions options;
        options.timing.receiveMs = 60000;
        StartServer(options);
    }
};

TEST_F(PatientServerTest, AnInsertTheCipherCannotTakeIsRefusedByItsResultCode) {
    // A name too long for the cipher: the request goes out as the bare code and "&", which
    // the server must refuse at once rather than wait for cipher text that never comes.
    CAccountProcess account;
    // 500 characters become 1000 digits. The call still returns true, because the server answered.
    ASSERT_TRUE(account.UserInsert("P1", Hex(std::string(500, 'a')))) << account.GetErrorText();
    EXPECT_EQ(account.GetRequestText(), "0202&");
    EXPECT_EQ(account.GetResultCode(), "9901");
    // The refused insert must not have created the player.
    ASSERT_TRUE(account.UserQuery("P1"));
    EXPECT_NE(account.GetResultCode(), "0000");
}

class ConnectionCapTest : public SocketTest {
protected:
    void SetUp() override {
        ServerOptions options;
        // Two slots, both taken by the idle connections of the test below.
        options.maxConnections = 2;
        StartServer(options);
    }
};

TEST_F(ConnectionCapTest, ConnectionsBeyondTheCapAreClosedWithoutAReply) {
    std::vector<int> idle;
    for (int i = 0; i < 2; ++i) {
        idle.push_back(ConnectFrom("127.0.0.1", server->Port()));
        ASSERT_GE(idle.back(), 0);
    }
    // The listener accepts in arrival order: the two idle connections hold the cap. A full
    // server decides nothing: the client sees a lost connection, so a sign-in never takes
    // "full" for "no account" and a version check never for "update required".
    CAccountProcess account;
    EXPECT_FALSE(account.UserQuery("P1"));
    EXPECT_EQ(account.GetErrorText().rfind("NetWork ", 0), 0u) << account.GetErrorText();
    CVersionProcess version;
    EXPECT_FALSE(version.GetVersionInfo("20140926.1"));
    EXPECT_EQ(version.GetVersionFlag(), "");
    for (int fd : idle) {
        close(fd);
    }
}

// One host dripping a byte a second into as many connections as it can open; a player on
// another address must still be served.
class AddressShareTest : public SocketTest {
protected:
    void SetUp() override {
        ServerOptions options;
        options.maxConnections = 16;  // a share of 2 per address
        StartServer(options);
    }
};

TEST_F(AddressShareTest, ASlowDripHostCannotStopAnotherHostBeingServed) {
    ASSERT_EQ(server->AddressShare(), 2);
    std::vector<int> drips;
    for (int i = 0; i < 40; ++i) {
        const int fd = ConnectFrom("127.0.0.2", server->Port());
        ASSERT_GE(fd, 0);
        send(fd, "0", 1, MSG_NOSIGNAL);  // a first byte: past the silent deadline's reach
        drips.push_back(fd);
    }
    CAccountProcess account;
    ASSERT_TRUE(account.UserInsert("P1", Hex("Kim"))) << account.GetErrorText();
    EXPECT_EQ(account.GetResultCode(), "0000");
    ASSERT_TRUE(account.UserQuery("P1")) << account.GetErrorText();
    EXPECT_EQ(account.GetResultCode(), "0000");
    // All but its share of the dripping connections were closed at once, unanswered.
    int closedUnanswered = 0;
    for (int fd : drips) {
        pollfd waiting{fd, POLLIN, 0};
        char byte = 0;
        if (poll(&waiting, 1, 0) == 1 && recv(fd, &byte, 1, MSG_DONTWAIT) <= 0) {
            ++closedUnanswered;
        }
        close(fd);
    }
    EXPECT_EQ(closedUnanswered, 38);
}

// The storage fails under a running server: every request that needs it is closed without
// a reply (a lost connection to the client), never answered with a decision.
TEST_F(SocketTest, AFailingStoreClosesTheConnectionWithoutAReply) {
    CAccountProcess account;
    ASSERT_TRUE(account.UserInsert("P1", Hex("Kim")));
    BreakTheStore(dir.Path() + "/server.db");
    EXPECT_FALSE(account.UserQuery("P1"));
    EXPECT_EQ(account.GetErrorText().rfind("NetWork Recv Error", 0), 0u) << account.GetErrorText();
    CVersionProcess version;
    EXPECT_FALSE(version.GetVersionInfo("20140926.1"));
    EXPECT_EQ(version.GetVersionFlag(), "");
    // What needs no storage is still answered.
    ASSERT_TRUE(account.QueryTime("P1"));
    EXPECT_EQ(account.GetResultCode(), "0000");
}

// The one test that lets the server's real clock run: it shows that the running server (not
// only its reading rules, tested on a virtual clock) waits out a 200 ms gap before the last
// segment of an open field. The waits are polls for a reply that must not come yet.
TEST_F(SocketTest, AnOpenLastFieldSplit200MsIsReadWholeByTheRunningServer) {
    const int fd = ConnectFrom("127.0.0.1", server->Port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, "0404&0000&SPL&ACH_", 18, MSG_NOSIGNAL), 18);
    pollfd waiting{fd, POLLIN, 0};
    EXPECT_EQ(poll(&waiting, 1, 200), 0) << "answered before the last segment came";
    ASSERT_EQ(send(fd, "SPLIT", 5, MSG_NOSIGNAL), 5);
    std::string reply;
    char buffer[256];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    EXPECT_EQ(reply, "9904&0");  // no such player: the request was read
    CAccountProcess account;
    ASSERT_TRUE(account.UserInsert("SPL", Hex("Kim")));
    ASSERT_EQ(ExchangeOne(server->Port(), "0404&0000&SPL&ACH_SPLIT"),
              std::optional<std::string>("0000&0"));
    CArchieveProcess achievements;
    ASSERT_TRUE(achievements.Query("SPL"));
    EXPECT_EQ(achievements.GetArchieveList(), std::vector<std::string>{"ACH_SPLIT"});
}

}  // namespace

namespace {

TEST_F(SocketTest, OneLogLinePerRequestWithCodeResultAndDurationAndNeverTheKey) {
    std::mutex mutex;
    std::vector<std::string> lines;
    base::setLogSink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    CAccountProcess account;
    ASSERT_TRUE(account.UserInsert("P1", Hex("Kim")));
    ASSERT_TRUE(account.UserQuery("P1"));
    ASSERT_TRUE(ExchangeOne(server->Port(), "garbage"));
    server->Stop();
    base::setLogSink({});

    const std::string key = ReadFieldKeySetting();
    int requestLines = 0;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        if (line.rfind("GameServer request ", 0) == 0) {
            ++requestLines;
            EXPECT_NE(line.find(" result("), std::string::npos) << line;
            EXPECT_NE(line.find(" duration("), std::string::npos) << line;
        }
    }
    EXPECT_EQ(requestLines, 3);
    const auto logged = [&](const char* text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(logged("code(0202) result(0000)"));
    EXPECT_TRUE(logged("code(0204) result(0000)"));
    EXPECT_TRUE(logged("result(9901)"));
}

}  // namespace

namespace {

// RunAdmin gets only the path of the database file, not the server's store object, so the changes
// reach the server through the file and without a restart.
TEST_F(SocketTest, AdminChangesOnTheSameDatabaseReachTheRunningServer) {
    CAccountProcess account;
    ASSERT_TRUE(account.UserInsert("P1", Hex("Kim")));
    // Collects the command's output, so that a failing command prints its error text with the
    // assertion.
    std::ostringstream out, err;
    ASSERT_EQ(RunAdmin({"--db", dir.Path() + "/server.db", "notice", "set", "--id", "5", "--ko",
                        "점검 안내", "--en", "Maintenance"},
                       clock, out, err),
              0)
        << err.str();
    ASSERT_EQ(RunAdmin({"--db", dir.Path() + "/server.db", "reward", "grant", "P1", "--item", "2",
                        "--count", "3"},
                       clock, out, err),
              0)
        << err.str();
    CNotifyProcess notice;
    ASSERT_TRUE(notice.Query("P1"));
    // The notice just set is served now instead of the one from the catalogue.
    EXPECT_EQ(notice.GetNotifyInfo().GetNoticeId(), "5");
    CCompensateProcess rewards;
    ASSERT_TRUE(rewards.Query("P1"));
    ASSERT_EQ(rewards.GetCompensateList().size(), 1u);
    EXPECT_EQ(rewards.GetCompensateList()[0].GetItemNumber(), "2");
}

}  // namespace

namespace {

// The profile reply's fields of FREE_MONEY and of this week's best.
constexpr std::size_t kFreeMoneyField = 5;
constexpr std::size_t kWeekHighField = 18;

// The running server answers profile queries from memory once it has read a player: each
// kind of acknowledged write (a change, a new weekly best, the day's roll-over) is in the
// very next query, whichever request thread takes either connection.
TEST_F(SocketTest, EveryAcknowledgedWriteIsInTheNextQueryOnAnyRequestThread) {
    CAccountProcess account;
    ASSERT_TRUE(account.UserInsert("P1", Hex("Kim")));
    ASSERT_EQ(account.GetResultCode(), "0000");
    CRankingProcess ranking;
    for (int round = 1; round <= 24; ++round) {
        ASSERT_TRUE(account.UserQuery("P1"));  // the profile is held from here on
        account.Clear();
        account.SetProfileValue(ProfileKey::FreeMoney, std::to_string(round));
        ASSERT_TRUE(account.UserChange("P1"));
        ASSERT_EQ(account.GetResultCode(), "0000");
        ASSERT_TRUE(account.UserQuery("P1"));
        EXPECT_EQ(account.GetProfileValue(ProfileKey::FreeMoney), std::to_string(round));

        ASSERT_TRUE(ranking.Update("P1", Hex("Kim"), round * 10));
        ASSERT_EQ(ranking.GetResultCode(), "0000");
        const std::optional<std::string> reply = ExchangeOne(server->Port(), "0204&0000&P1&");
        ASSERT_TRUE(reply);
        EXPECT_EQ(Fields(*reply)[kWeekHighField], std::to_string(round * 10));
    }
    ASSERT_TRUE(account.UserQuery("P1"));
    EXPECT_EQ(account.GetProfileValue(ProfileKey::ContinueDays), "1");
    clock.Advance(86400);
    ASSERT_TRUE(account.UserQuery("P1"));
    EXPECT_EQ(account.GetProfileValue(ProfileKey::ContinueDays), "2");
    ASSERT_TRUE(account.UserQuery("P1"));
    EXPECT_EQ(account.GetProfileValue(ProfileKey::ContinueDays), "2");
}

// Players writing and reading at once on every request thread: each read after an
// acknowledged write holds that write, while the other players' writes keep dropping the
// fills of reads that overlap them.
TEST_F(SocketTest, PlayersWritingAtOnceEachReadTheirLatestAcknowledgedWrite) {
    const std::string key = ReadFieldKeySetting();
    const int port = server->Port();
    std::atomic<int> stale{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> players;
    for (int p = 0; p < 6; ++p) {
        players.emplace_back([&, p] {
            CAESEncrypt cipher;
            cipher.Initialize(key.c_str());
            const auto enciphered = [&](const char* code, const std::string& payload) {
                return std::string(code) + "&" + cipher.Encrypt(payload.c_str());
            };
            const std::string id = "W" + std::to_string(p);
            const auto acknowledged = [&](const std::string& request) {
                const std::optional<std::string> reply = ExchangeOne(port, request);
                if (!reply || reply->rfind("0000&", 0) != 0) {
                    ++failed;
                }
            };
            const auto query = [&]() {
                const std::optional<std::string> reply = ExchangeOne(port, "0204&0000&" + id + "&");
                return reply ? Fields(*reply) : std::vector<std::string>{};
            };
            acknowledged(enciphered("0202", "0000&" + id + "&4B696D&ko&&"));
            for (int round = 1; round <= 50; ++round) {
                query();
                acknowledged(enciphered(
                    "0203", "0000&" + id + "&FREE_MONEY=" + std::to_string(round) + "&"));
                std::vector<std::string> fields = query();
                if (fields.size() < 34 || fields[kFreeMoneyField] != std::to_string(round)) {
                    ++stale;
                }
                acknowledged(enciphered(
                    "0199", "0000&" + id + "&4B696D&00000000&" + std::to_string(round) + "&"));
                fields = query();
                if (fields.size() < 34 || fields[kWeekHighField] != std::to_string(round)) {
                    ++stale;
                }
            }
        });
    }
    for (std::thread& player : players) {
        player.join();
    }
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(stale.load(), 0);
}

}  // namespace
