#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"

namespace quorvane::test {

// A real redis-server for one test on a free loopback port, keeping nothing on disk (so a
// restart comes back empty, as a Redis that lost its data does), stopped at the end.
class RedisServer {
public:
    RedisServer();
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    // Empty when redis-server is installed; else why the test is skipped.
    static std::string MissingReason();

    bool Running() const { return m_pid > 0; }
    const std::string& Problem() const { return m_problem; }
    int Port() const { return m_port; }
    // redis://127.0.0.1:PORT
    std::string Url() const;

    // Stops it (SIGTERM, waited for) and starts it again on the same port.
    void Stop();
    bool Start();

    // One command; the reply's text (a status, an error with its "-", an integer, a bulk
    // string), nothing when the server does not answer.
    std::optional<std::string> Command(const std::vector<std::string>& words) const;

private:
    TempDir m_dir;
    std::string m_binary;
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_problem;
};

}  // namespace quorvane::test

#define QUORVANE_REQUIRE_REDIS(redis)                                                \
    do {                                                                             \
        const std::string missing_ = ::quorvane::test::RedisServer::MissingReason(); \
        if (!missing_.empty()) {                                                     \
            GTEST_SKIP() << missing_;                                                \
        }                                                                            \
        ASSERT_TRUE((redis).Running()) << (redis).Problem();                         \
    } while (false)
