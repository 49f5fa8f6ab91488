#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "ServerTestSupport.h"
#include "server/ProfileKeys.h"
#include "server/ServerCommandLine.h"
#include "support/ServerProcess.h"

using namespace server;

using namespace server_test;
using quorvane::test::ServerProcess;

namespace {

TEST(DurabilityTest, EveryChangeAnsweredOkSurvivesSigkillUnderLoad) {
    quorvane::test::TempDir dir;
    const std::string database = dir.Path() + "/server.db";
    ServerProcess server(database, kTestKey);
    ASSERT_GT(server.Port(), 0) << "the server did not start";

    constexpr int kPlayers = 8;
    constexpr int kAcknowledgedBeforeKill = 300;
    std::vector<std::int64_t> acknowledged(kPlayers, 0);
    std::mutex mutex;
    std::condition_variable progress;
    int total = 0;
    std::atomic<bool> killed{false};

    for (int p = 0; p < kPlayers; ++p) {
        game::CAESEncrypt cipher;
        ASSERT_TRUE(cipher.Initialize(kTestKey));
        const std::string payload = "0000&player" + std::to_string(p) + "&4B696D&ko&&";
        ASSERT_EQ(
            ExchangeOne(server.Port(), "0202&" + std::string(cipher.Encrypt(payload.c_str()))),
            std::optional<std::string>("0000&0"));
    }
    std::vector<std::thread> clients;
    for (int p = 0; p < kPlayers; ++p) {
        clients.emplace_back([&, p] {
            game::CAESEncrypt cipher;
            cipher.Initialize(kTestKey);
            for (std::int64_t money = 1; !killed.load(); ++money) {
                const std::string payload = "0000&player" + std::to_string(p) +
                                            "&FREE_MONEY=" + std::to_string(money) + "&";
                const std::optional<std::string> reply = ExchangeOne(
                    server.Port(), "0203&" + std::string(cipher.Encrypt(payload.c_str())));
                if (reply != std::optional<std::string>("0000&0")) {
                    return;  // the server is gone
                }
                std::lock_guard<std::mutex> lock(mutex);
                acknowledged[static_cast<std::size_t>(p)] = money;
                ++total;
                progress.notify_all();
            }
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        progress.wait(lock, [&] { return total >= kAcknowledgedBeforeKill; });
    }
    // Killed while the clients are still sending.
    server.Kill();
    killed = true;
    for (std::thread& client : clients) {
        client.join();
    }

    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(database, &error);
    ASSERT_TRUE(store) << error;
    const int money = FindProfileKey("FREE_MONEY=");
    for (int p = 0; p < kPlayers; ++p) {
        Profile profile;
        ASSERT_EQ(store->LoadPlayer("player" + std::to_string(p), &profile), StoreStatus::Ok);
        const std::int64_t stored = std::stoll(profile.values[static_cast<std::size_t>(money)]);
        // Each acknowledged value is on disk; the one in flight at the kill may be too.
        EXPECT_GE(stored, acknowledged[static_cast<std::size_t>(p)]) << "player " << p;
        EXPECT_LE(stored, acknowledged[static_cast<std::size_t>(p)] + 1) << "player " << p;
    }
}

TEST(ServerProcessTest, SigtermStopsTheServerCleanlyAndItsAnswersStay) {
    quorvane::test::TempDir dir;
    const std::string database = dir.Path() + "/server.db";
    ServerProcess server(database, kTestKey);
    ASSERT_GT(server.Port(), 0);
    game::CAESEncrypt cipher;
    ASSERT_TRUE(cipher.Initialize(kTestKey));
    ASSERT_EQ(ExchangeOne(server.Port(), "0202&" + std::string(cipher.Encrypt("0000&P1&&ko&&"))),
              std::optional<std::string>("0000&0"));
    EXPECT_EQ(server.Terminate(), 0);
    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(database, &error);
    ASSERT_TRUE(store) << error;
    Profile profile;
    EXPECT_EQ(store->LoadPlayer("P1", &profile), StoreStatus::Ok);
}

TEST(ServerProcessTest, ABrokenCatalogueStopsTheStartWithAnError) {
    quorvane::test::TempDir dir;
    const std::string catalogue = dir.WriteFile("catalogue.json", "{\"items\": []}");
    ServerProcess server(dir.Path() + "/server.db", kTestKey, {"--catalogue", catalogue});
    EXPECT_EQ(server.Port(), 0);
    EXPECT_EQ(server.Wait(), 1);
}

struct CommandLineCase {
    std::vector<std::string> args;
    bool valid;
};

TEST(ServerCommandLineTest, OptionsAreCheckedBeforeAnythingStarts) {
    const CommandLineCase cases[] = {
        {{}, true},
        {{"--listen", "127.0.0.1:7200", "--db", "/tmp/x.db"}, true},
        {{"--listen", "127.0.0.1:0"}, true},
        {{"--key", "1234567890123456", "--workers", "4", "--max-connections", "10"}, true},
        {{"--listen", "127.0.0.1"}, false},
        {{"--listen", "127.0.0.1:70000"}, false},
        {{"--key", "short"}, false},
        {{"--workers", "0"}, false},
        {{"--workers", "many"}, false},
        {{"--db"}, false},
        {{"--frobnicate", "1"}, false},
        {{"--silent-ms", "600000"}, true},
        {{"--silent-ms", "600001"}, false},
        {{"--silent-ms", "0"}, false},
    };
    for (const CommandLineCase& c : cases) {
        std::string error;
        const std::optional<ServerConfig> config = ParseServerCommandLine(c.args, &error);
        EXPECT_EQ(config.has_value(), c.valid) << (c.args.empty() ? "" : c.args[0]) << " " << error;
        EXPECT_EQ(error.empty(), c.valid);
    }
    std::string error;
    const std::optional<ServerConfig> config =
        ParseServerCommandLine({"--listen", "127.0.0.1:0", "--key", "abcdefghijklmnop"}, &error);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->port, 0);
    EXPECT_EQ(config->key, std::optional<std::string>("abcdefghijklmnop"));
    EXPECT_EQ(config->silentMs, 2000);
    const std::optional<ServerConfig> patient =
        ParseServerCommandLine({"--silent-ms", "45000"}, &error);
    ASSERT_TRUE(patient);
    EXPECT_EQ(patient->silentMs, 45000);
}

}  // namespace
