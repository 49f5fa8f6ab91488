#pragma once

// The stores a conformance test runs against: the embedded SQLite store, the PostgreSQL
// store, and the PostgreSQL store with its weekly places from Redis, each on real servers
// started for the test. A test written against the Store interface runs on all three and
// must see the same answers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/store/PostgresStore.h"
#include "server/store/RedisRanking.h"
#include "server/store/SqliteStore.h"
#include "support/PostgresCluster.h"
#include "support/RedisServer.h"
#include "support/TestEnvironment.h"

namespace server_test {

enum class StoreKind { Sqlite, Postgres, PostgresRedis };

inline std::string StoreKindText(StoreKind kind) {
    switch (kind) {
        case StoreKind::Sqlite:
            return "Sqlite";
        case StoreKind::Postgres:
            return "Postgres";
        case StoreKind::PostgresRedis:
            return "PostgresRedis";
    }
    return "Unknown";
}

inline std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return StoreKindText(info.param);
}

inline void PrintTo(StoreKind kind, std::ostream* out) {
    *out << StoreKindText(kind);
}

inline auto AllStoreKinds() {
    return ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres, StoreKind::PostgresRedis);
}

// The weeks the tests rank in (2014-09-22 to 2014-10-27): their Redis sets are built (empty)
// when the store opens, so that Redis answers from the first score on instead of after the
// background rebuild.
inline const std::vector<int>& TestWeeks() {
    static const std::vector<int> weeks = {20140922, 20140929, 20141006,
                                           20141013, 20141020, 20141027};
    return weeks;
}

class StoreUnderTest {
public:
    explicit StoreUnderTest(StoreKind kind) : m_kind(kind) {
        if (kind != StoreKind::Sqlite) {
            m_skip = quorvane::test::PostgresCluster::MissingReason();
            if (m_skip.empty()) {
                m_cluster = std::make_unique<quorvane::test::PostgresCluster>();
            }
        }
        if (kind == StoreKind::PostgresRedis && m_skip.empty()) {
            m_skip = quorvane::test::RedisServer::MissingReason();
            if (m_skip.empty()) {
                m_redis = std::make_unique<quorvane::test::RedisServer>();
            }
        }
    }

    StoreKind Kind() const { return m_kind; }
    // Why the test cannot run here (a service is not installed); empty when it can.
    const std::string& SkipReason() const { return m_skip; }
    const std::string& Directory() const { return m_dir.Path(); }
    quorvane::test::PostgresCluster* Cluster() const { return m_cluster.get(); }
    quorvane::test::RedisServer* Redis() const { return m_redis.get(); }

    // Opens the store (again, after a close: the data stays); null with *error.
    std::unique_ptr<server::Store> Open(std::string* error) {
        if (m_kind == StoreKind::Sqlite) {
            return server::SqliteStore::Open(m_dir.Path() + "/server.db", error);
        }
        if (!m_cluster->Running()) {
            *error = m_cluster->Problem();
            return nullptr;
        }
        std::unique_ptr<server::PostgresStore> store = server::PostgresStore::Open(
            server::PgTarget{m_cluster->Url(), m_cluster->Password()}, 8, error);
        if (!store || m_kind == StoreKind::Postgres) {
            return store;
        }
        if (!m_redis->Running()) {
            *error = m_redis->Problem();
            return nullptr;
        }
        server::RedisTarget target;
        target.port = m_redis->Port();
        auto ranking = std::make_unique<server::RedisRanking>(target);
        if (!ranking->Check(error)) {
            return nullptr;
        }
        store->UseRanking(std::move(ranking));
        for (int week : TestWeeks()) {
            if (!store->RebuildRanking(week, error)) {
                return nullptr;
            }
        }
        return store;
    }

private:
    StoreKind m_kind;
    std::string m_skip;
    quorvane::test::TempDir m_dir;
    std::unique_ptr<quorvane::test::PostgresCluster> m_cluster;
    std::unique_ptr<quorvane::test::RedisServer> m_redis;
};

}  // namespace server_test

// In a parameterised fixture's SetUp: skips when the kind's servers are not installed.
#define QUORVANE_SKIP_WITHOUT_SERVERS(backing)      \
    do {                                            \
        if (!(backing).SkipReason().empty()) {      \
            GTEST_SKIP() << (backing).SkipReason(); \
        }                                           \
    } while (false)
