#pragma once

// How an operation of the PostgreSQL store runs: a session borrowed from the pool, the
// transaction around the body, and every failure (a statement's error, a lost session)
// turned into StoreStatus::Failed after rolling back. Private to server/store.

#include "base/Log.h"
#include "server/store/PostgresStore.h"

namespace server {

class PostgresStore::Lease {
public:
    Lease(PostgresStore& store) : m_store(store), m_connection(store.Acquire()) {}
    ~Lease() { m_store.Release(m_connection); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PgConnection& operator*() const { return *m_connection; }

private:
    PostgresStore& m_store;
    PgConnection* m_connection;
};

template <typename Body>
StoreStatus PostgresStore::RunWith(const char* operation, const char* begin, Body&& body) {
    Lease lease(*this);
    PgConnection& connection = *lease;
    try {
        if (begin != nullptr) {
            connection.Execute(begin);
        }
        const StoreStatus status = body(connection);
        if (begin != nullptr) {
            connection.Execute(status == StoreStatus::Ok ? "COMMIT" : "ROLLBACK");
        }
        return status;
    } catch (const PgError& e) {
        base::log("PostgresStore::%s error(%s)", operation, e.what());
        connection.Recover();
        return StoreStatus::Failed;
    }
}

template <typename Body>
StoreStatus PostgresStore::RunSingle(const char* operation, Body&& body) {
    return RunWith(operation, nullptr, body);
}

template <typename Body>
StoreStatus PostgresStore::RunInTransaction(const char* operation, Body&& body) {
    return RunWith(operation, "BEGIN", body);
}

template <typename Body>
StoreStatus PostgresStore::RunRead(const char* operation, Body&& body) {
    // Every statement of the body sees the same committed state.
    return RunWith(operation, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", body);
}

}  // namespace server
