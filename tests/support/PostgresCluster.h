#pragma once

#include <string>

#include "support/ServiceProcess.h"
#include "support/TestEnvironment.h"

namespace quorvane::test {

// A real PostgreSQL cluster made for one test: initdb in a temporary folder, the server on
// a free loopback port, a password-protected account for TCP (so every connection proves
// that the password reaches libpq without the command line), stopped and removed at the
// end. When the tests run as root the cluster belongs to the unprivileged account, as
// initdb demands.
class PostgresCluster {
public:
    // syncToDisk: fsync as a production server does (benchmarks); the tests leave it off,
    // as they stop servers and processes, never the machine.
    explicit PostgresCluster(bool syncToDisk = false);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Empty when PostgreSQL's programs are installed; else why the test is skipped.
    static std::string MissingReason();

    bool Running() const { return m_running; }
    // What went wrong when it is not running (with the server's log).
    const std::string& Problem() const { return m_problem; }
    int Port() const { return m_port; }
    // postgres://quorvane@127.0.0.1:PORT/postgres: no password in it.
    std::string Url() const;
    const std::string& Password() const { return m_password; }

    // A fast shutdown (open sessions are ended) and a start on the same port.
    bool Stop();
    bool Start();

private:
    bool Initialise();
    std::string Log() const;

    TempDir m_dir;
    ServiceAccount m_account;
    std::string m_bin;
    std::string m_password = "pw-Quorvane-test-7731";
    int m_port = 0;
    bool m_syncToDisk = false;
    bool m_running = false;
    std::string m_problem;
};

}  // namespace quorvane::test

// Skips the test when PostgreSQL is not installed; fails it when it is installed and the
// cluster does not start.
#define QUORVANE_REQUIRE_POSTGRES(cluster)                                               \
    do {                                                                                 \
        const std::string missing_ = ::quorvane::test::PostgresCluster::MissingReason(); \
        if (!missing_.empty()) {                                                         \
            GTEST_SKIP() << missing_;                                                    \
        }                                                                                \
        ASSERT_TRUE((cluster).Running()) << (cluster).Problem();                         \
    } while (false)
