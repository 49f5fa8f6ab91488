#pragma once

// Server processes sharing one PostgreSQL and one Redis, each started by the test on free
// ports: the cluster, the Redis, the processes and a client that speaks the game's
// requests to any of them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServerTestSupport.h"
#include "cipher/AESEncrypt.h"
#include "support/PostgresCluster.h"
#include "support/RedisServer.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"

namespace server_test {

class SharedStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& missing : {quorvane::test::PostgresCluster::MissingReason(),
                                           quorvane::test::RedisServer::MissingReason()}) {
            if (!missing.empty()) {
                GTEST_SKIP() << missing;
            }
        }
        cluster = std::make_unique<quorvane::test::PostgresCluster>();
        redis = std::make_unique<quorvane::test::RedisServer>();
        ASSERT_TRUE(cluster->Running()) << cluster->Problem();
        ASSERT_TRUE(redis->Running()) << redis->Problem();
        // The password reaches the servers through their environment, never their arguments.
        password = std::make_unique<quorvane::test::ScopedEnv>("QUORVANE_STORE_PASSWORD",
                                                               cluster->Password());
        ASSERT_TRUE(cipher.Initialize(kTestKey));
    }
    void TearDown() override {
        servers.clear();
        redis.reset();
        cluster.reset();
    }

    // A server process on the shared database and Redis; port 0: a free port of its own.
    quorvane::test::ServerProcess& StartServer(int port = 0, bool sharePort = false) {
        std::vector<std::string> arguments = {"--store", cluster->Url(), "--ranking", redis->Url()};
        if (port != 0) {
            arguments.insert(arguments.end(), {"--listen", "127.0.0.1:" + std::to_string(port)});
        }
        if (sharePort) {
            arguments.push_back("--share-port");
        }
        const std::string log = dir.Path() + "/server" + std::to_string(servers.size()) + ".log";
        servers.push_back(std::make_unique<quorvane::test::ServerProcess>(
            quorvane::test::ServerProcess::WithStore{arguments, log}, kTestKey));
        return *servers.back();
    }

    std::string Send(int port, const std::string& request) {
        return ExchangeOne(port, request).value_or("<no connection>");
    }
    std::string Enciphered(const std::string& code, const std::string& payload) {
        return code + "&" + cipher.Encrypt(payload.c_str());
    }
    std::string Insert(int port, const std::string& id) {
        return Send(port, Enciphered("0202", "0000&" + id + "&" + Hex(id) + "&ko&&"));
    }
    std::string Change(int port, const std::string& id, const std::string& keys) {
        return Send(port, Enciphered("0203", "0000&" + id + "&" + keys));
    }
    std::string Submit(int port, const std::string& id, int score) {
        return Send(port, Enciphered("0199", "0000&" + id + "&" + Hex(id) + "&00000000&" +
                                                 std::to_string(score) + "&"));
    }
    // A ranking reply without its server stamp (field 2), which moves with the clock.
    std::string Ranking(int port, const std::string& code, const std::string& id) {
        std::vector<std::string> fields = Fields(Send(port, code + "&0000&" + id + "&&00000000&&"));
        if (fields.size() > 2) {
            fields[2] = "<stamp>";
        }
        std::string joined;
        for (const std::string& field : fields) {
            joined += field + "&";
        }
        return joined;
    }

    quorvane::test::TempDir dir;
    std::unique_ptr<quorvane::test::PostgresCluster> cluster;
    std::unique_ptr<quorvane::test::RedisServer> redis;
    std::unique_ptr<quorvane::test::ScopedEnv> password;
    std::vector<std::unique_ptr<quorvane::test::ServerProcess>> servers;
    game::CAESEncrypt cipher;
};

}  // namespace server_test
