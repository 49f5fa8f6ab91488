#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ServerTestSupport.h"
#include "server/ProfileKeys.h"
#include "support/ServerProcess.h"

using namespace game;
using namespace server;
using namespace server_test;
using quorvane::test::ServerProcess;

namespace {

constexpr long kDescriptorLimit = 64;

std::size_t CountOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// What a burst connection got: the reply, or nothing when it was closed unanswered.
std::string ReadUntilClosed(int fd) {
    std::string reply;
    char buffer[512];
    while (true) {
        pollfd waiting{fd, POLLIN, 0};
        // A server wedged in its accept loop answers nothing: the test fails instead of
        // hanging on it.
        if (poll(&waiting, 1, 10000) != 1) {
            ADD_FAILURE() << "no reply and no close within 10 s";
            return reply;
        }
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return reply;
        }
        reply.append(buffer, static_cast<std::size_t>(n));
    }
}

// The server started with `ulimit -n 64` and asked for 1,000 connections, all from one
// address: a burst of 300 connections must neither wedge it nor flood its log, and SIGTERM
// must still stop it with every acknowledged change kept.
TEST(DescriptorLimitTest, ABurstBeyondTheDescriptorLimitNeitherWedgesTheServerNorFloodsItsLog) {
    quorvane::test::TempDir dir;
    const std::string database = dir.Path() + "/server.db";
    ServerProcess server(database, kTestKey,
                         {"--max-connections", "1000", "--max-per-address", "1000"},
                         kDescriptorLimit);
    ASSERT_GT(server.Port(), 0) << server.LogText();
    EXPECT_NE(server.LogText().find("the descriptor limit 64 leaves room for "), std::string::npos)
        << server.LogText();

    std::vector<int> burst;
    for (int i = 0; i < 300; ++i) {
        const int fd = ConnectFrom("127.0.0.1", server.Port());
        ASSERT_GE(fd, 0);
        burst.push_back(fd);
    }
    for (int fd : burst) {
        send(fd, "0299&0000&P1&", 13, MSG_NOSIGNAL);
    }
    int answered = 0;
    for (int fd : burst) {
        const std::string reply = ReadUntilClosed(fd);
        if (!reply.empty()) {
            EXPECT_EQ(reply, "0000&0&" + reply.substr(7)) << "only whole answers";
            ++answered;
        }
        close(fd);
    }
    EXPECT_GT(answered, 0);
    EXPECT_LT(answered, 300) << "the bound was not lowered to the descriptor limit";

    // The server goes on: a player is created and a change acknowledged.
    CAESEncrypt cipher;
    ASSERT_TRUE(cipher.Initialize(kTestKey));
    ASSERT_EQ(ExchangeOne(server.Port(), "0202&" + std::string(cipher.Encrypt("0000&P1&&ko&&"))),
              std::optional<std::string>("0000&0"));
    ASSERT_EQ(
        ExchangeOne(server.Port(), "0203&" + std::string(cipher.Encrypt("0000&P1&FREE_MONEY=77&"))),
        std::optional<std::string>("0000&0"));

    // Stopped while connections are held open: it still stops, cleanly.
    std::vector<int> held;
    for (int i = 0; i < 30; ++i) {
        held.push_back(ConnectFrom("127.0.0.1", server.Port()));
        send(held.back(), "0", 1, MSG_NOSIGNAL);
    }
    EXPECT_EQ(server.Terminate(), 0);
    for (int fd : held) {
        close(fd);
    }
    const std::string log = server.LogText();
    // Each refusal is an event of the same line: written once, then counted.
    EXPECT_LE(CountOf(log, "was closed without a reply\n"), 3u) << log;
    EXPECT_EQ(CountOf(log, "out of descriptors"), 0u) << log;

    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(database, &error);
    ASSERT_TRUE(store) << error;
    Profile profile;
    ASSERT_EQ(store->LoadPlayer("P1", &profile), StoreStatus::Ok);
    EXPECT_EQ(profile.values[static_cast<std::size_t>(FindProfileKey("FREE_MONEY="))], "77");
}

}  // namespace
