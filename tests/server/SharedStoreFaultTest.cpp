// Faults of the shared stores, on real servers: a server process killed under write load,
// Redis stopped and started again, PostgreSQL restarted under the server.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "SharedStoreSupport.h"
#include "server/ProfileKeys.h"

using namespace server_test;

namespace {

class SharedStoreFaultTest : public SharedStoreFixture {
protected:
    // Field 18 of the profile: this week's ranking score; field of FREE_MONEY by the table.
    std::vector<std::string> Profile(int port, const std::string& id) {
        return Fields(Send(port, "0204&0000&" + id + "&"));
    }
    std::string WeekPrefix() const {
        return "quorvane:{week:" + std::to_string(server::WeekKey(server::SystemClock().Now())) +
               "}";
    }
    // The score Redis holds for the player this week; empty when it holds none.
    std::string RedisScore(const std::string& id) {
        const std::string member =
            redis->Command({"HGET", WeekPrefix() + ":members", id}).value_or("");
        return member.empty()
                   ? ""
                   : redis->Command({"ZSCORE", WeekPrefix() + ":set", member}).value_or("");
    }
    // Waits (polling a real server's background work, at most 20 s) until done() holds.
    template <typename Condition>
    bool Eventually(Condition done) {
        for (int i = 0; i < 1000; ++i) {
            if (done()) {
                return true;
            }
            poll(nullptr, 0, 20);
        }
        return done();
    }
    static std::size_t MoneyField() {
        // The profile reply's field of FREE_MONEY.
        std::size_t count = 0;
        const server::ProfileKey* keys = server::GetProfileKeys(&count);
        return static_cast<std::size_t>(keys[server::FindProfileKey("FREE_MONEY=")].replyField);
    }
};

TEST_F(SharedStoreFaultTest, ServerKilledUnderWriteLoadLosesNoAcknowledgedWrite) {
    const int a = StartServer().Port();
    const int b = StartServer().Port();
    ASSERT_GT(a, 0) << servers[0]->LogText();
    ASSERT_GT(b, 0) << servers[1]->LogText();
    constexpr int kPlayers = 8;
    constexpr int kAcknowledgedBeforeKill = 300;
    for (int p = 0; p < kPlayers; ++p) {
        ASSERT_EQ(Insert(b, "player" + std::to_string(p)), "0000&0");
    }
    std::vector<std::int64_t> money(kPlayers, 0), score(kPlayers, 0);
    std::mutex mutex;
    std::condition_variable progress;
    int total = 0;
    std::atomic<bool> killed{false};
    std::vector<std::thread> clients;
    for (int p = 0; p < kPlayers; ++p) {
        // Even players through the process that is killed, odd ones through the other.
        clients.emplace_back([&, p] {
            game::CAESEncrypt cipher;
            cipher.Initialize(kTestKey);
            const int port = p % 2 == 0 ? a : b;
            const std::string id = "player" + std::to_string(p);
            for (std::int64_t n = 1; !killed.load(); ++n) {
                const std::string change = "0000&" + id + "&FREE_MONEY=" + std::to_string(n) + "&";
                const std::string best =
                    "0000&" + id + "&" + Hex(id) + "&00000000&" + std::to_string(n * 10) + "&";
                if (ExchangeOne(port, "0203&" + std::string(cipher.Encrypt(change.c_str()))) !=
                    std::optional<std::string>("0000&0")) {
                    return;
                }
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    money[static_cast<std::size_t>(p)] = n;
                }
                const std::optional<std::string> reply =
                    ExchangeOne(port, "0199&" + std::string(cipher.Encrypt(best.c_str())));
                if (!reply || reply->compare(0, 4, "0000") != 0) {
                    return;
                }
                std::lock_guard<std::mutex> lock(mutex);
                score[static_cast<std::size_t>(p)] = n * 10;
                ++total;
                progress.notify_all();
            }
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        progress.wait(lock, [&] { return total >= kAcknowledgedBeforeKill; });
    }
    servers[0]->Kill();  // while its clients are still sending
    killed = true;
    for (std::thread& client : clients) {
        client.join();
    }
    for (int p = 0; p < kPlayers; ++p) {
        const std::string id = "player" + std::to_string(p);
        const std::vector<std::string> profile = Profile(b, id);
        ASSERT_GT(profile.size(), 18u);
        const std::int64_t storedMoney = std::stoll(profile[MoneyField()]);
        const std::int64_t storedScore = std::stoll(profile[18]);
        // Each acknowledged value is stored; the one in flight at the kill may be too.
        EXPECT_GE(storedMoney, money[static_cast<std::size_t>(p)]) << id;
        EXPECT_LE(storedMoney, money[static_cast<std::size_t>(p)] + 1) << id;
        EXPECT_GE(storedScore, score[static_cast<std::size_t>(p)]) << id;
        EXPECT_LE(storedScore, (money[static_cast<std::size_t>(p)] + 1) * 10) << id;
        // Redis comes to hold every stored best, also one whose process died before it
        // wrote it there: the surviving process sends it again.
        EXPECT_TRUE(Eventually([&] { return RedisScore(id) == profile[18]; }))
            << id << " Redis " << RedisScore(id) << " table " << profile[18];
    }
}

TEST_F(SharedStoreFaultTest, RankingsAnswerWithoutRedisAndComeBackWithIt) {
    const int a = StartServer().Port();
    ASSERT_GT(a, 0) << servers[0]->LogText();
    const std::vector<std::pair<std::string, int>> scores = {
        {"amy", 500}, {"bob", 700}, {"cid", 500}, {"dan", 900}, {"eve", 300}};
    for (const auto& [id, points] : scores) {
        ASSERT_EQ(Insert(a, id), "0000&0");
        ASSERT_EQ(Fields(Submit(a, id, points))[0], "0000");
    }
    ASSERT_TRUE(Eventually([&] { return RedisScore("eve") == "300"; }));
    const std::string top = Ranking(a, "0101", "amy");
    const std::string around = Ranking(a, "0103", "cid");
    EXPECT_NE(top.find(Hex("dan") + "^1^900"), std::string::npos) << top;

    redis->Stop();
    EXPECT_EQ(Ranking(a, "0101", "amy"), top);
    EXPECT_EQ(Ranking(a, "0103", "cid"), around);
    // A best while Redis is away is stored and ranked from the table.
    ASSERT_EQ(Fields(Submit(a, "eve", 800))[0], "0000");
    const std::string moved = Ranking(a, "0101", "amy");
    EXPECT_NE(moved.find(Hex("eve") + "^2^800"), std::string::npos) << moved;

    // Back without its data: the week is rebuilt from the table, the best made meanwhile
    // with it, and the answers stay the same.
    ASSERT_TRUE(redis->Start()) << redis->Problem();
    EXPECT_TRUE(Eventually([&] {
        Ranking(a, "0101", "amy");  // a read that finds the week missing asks for it
        return redis->Command({"EXISTS", WeekPrefix() + ":whole"}) ==
               std::optional<std::string>("1");
    })) << servers[0]->LogText();
    EXPECT_EQ(redis->Command({"ZCARD", WeekPrefix() + ":set"}), std::optional<std::string>("5"));
    EXPECT_EQ(RedisScore("eve"), "800");
    EXPECT_EQ(Ranking(a, "0101", "amy"), moved);
    EXPECT_NE(servers[0]->LogText().find("rebuilt the Redis ranking"), std::string::npos);
}

TEST_F(SharedStoreFaultTest, RestartedPostgresFailsRequestsCleanlyAndTheServerReconnects) {
    const int a = StartServer().Port();
    ASSERT_GT(a, 0) << servers[0]->LogText();
    ASSERT_EQ(Insert(a, "amy"), "0000&0");
    ASSERT_EQ(Change(a, "amy", "FREE_MONEY=5&"), "0000&0");

    // Requests keep arriving while the database goes away: each gets a whole answer or a
    // close without a reply, never a wrong answer ("9904" would say the account is gone).
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0}, closed{0}, wrong{0};
    std::thread load([&] {
        while (!stop.load()) {
            const std::optional<std::string> reply = ExchangeOne(a, "0204&0000&amy&");
            if (reply && reply->empty()) {
                ++closed;
            } else if (reply && reply->compare(0, 5, "0000&") == 0) {
                ++answered;
            } else {
                ++wrong;
            }
        }
    });
    ASSERT_TRUE(cluster->Stop());
    EXPECT_EQ(Send(a, "0204&0000&amy&"), "");
    EXPECT_EQ(Change(a, "amy", "FREE_MONEY=6&"), "");
    EXPECT_EQ(Insert(a, "bob"), "");
    ASSERT_TRUE(cluster->Start()) << cluster->Problem();
    stop = true;
    load.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(closed.load(), 0);

    // The same process serves again at once: the sessions the restart ended are opened
    // again before their next statement.
    for (int i = 0; i < 20; ++i) {
        const std::vector<std::string> profile = Profile(a, "amy");
        ASSERT_EQ(profile[0], "0000") << i;
        EXPECT_EQ(profile[MoneyField()], "5");
    }
    EXPECT_EQ(Change(a, "amy", "FREE_MONEY=7&"), "0000&0");
    EXPECT_EQ(Insert(a, "bob"), "0000&0");
    EXPECT_EQ(Profile(a, "amy")[MoneyField()], "7");
}

}  // namespace
