#pragma once

// What every query file of the SQLite store shares: the error a failing statement raises,
// the connections, the statement handle and the three ways an operation runs (a write, a
// write in one transaction, a read on a reader's snapshot). Private to server/store.

#include <sqlite3.h>

#include <charconv>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/Log.h"
#include "server/store/SqliteStore.h"

namespace server {

// Raised inside an operation when SQLite reports an error; the operation's boundary turns
// it into StoreStatus::Failed after rolling back.
struct SqliteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One SQLite connection with its own statement cache; used by one thread at a time.
struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    std::mutex mutex;
    std::map<std::string, sqlite3_stmt*> statements;

    ~Connection() {
        for (auto& [sql, stmt] : statements) {
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
    }
};

// The connection the running operation of this thread uses (operations never nest).
inline thread_local SqliteStore::Connection* t_currentConnection = nullptr;

// Makes connection current for a scope.
class CurrentConnection {
public:
    explicit CurrentConnection(SqliteStore::Connection* connection)
        : m_previous(t_currentConnection) {
        t_currentConnection = connection;
    }
    ~CurrentConnection() { t_currentConnection = m_previous; }
    CurrentConnection(const CurrentConnection&) = delete;
    CurrentConnection& operator=(const CurrentConnection&) = delete;

private:
    SqliteStore::Connection* m_previous;
};

// The reads of one request on this thread (SqliteStore::BeginRequestReads): the store whose
// request it is (none outside a request), the reader the request holds and whether its read
// transaction is open.
struct SqliteStore::ReadGroup {
    const SqliteStore* store = nullptr;
    Connection* reader = nullptr;
    std::unique_lock<std::mutex> lock;
    bool open = false;
    std::uint64_t ticket = 0;  // the profile cache's ticket, taken before the snapshot began
};
inline thread_local SqliteStore::ReadGroup t_readGroup;

// The profile cache's ticket of the snapshot the running read operation of this thread
// reads (SqliteStore::RunRead sets it): what the read found may fill the cache with it.
inline thread_local std::uint64_t t_snapshotTicket = 0;

// A prepared statement borrowed from the connection's cache: bindings and the cursor are
// reset when the handle goes out of scope, so the next user starts clean.
class SqliteStore::Statement {
public:
    // owned: not in the cache; finalised with the handle.
    Statement(sqlite3_stmt* stmt, bool owned) : m_stmt(stmt), m_owned(owned) {}
    ~Statement() {
        if (m_stmt == nullptr) {
            return;
        }
        if (m_owned) {
            sqlite3_finalize(m_stmt);
            return;
        }
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : m_stmt(other.m_stmt), m_owned(other.m_owned) {
        other.m_stmt = nullptr;
    }

    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }
    Statement& Bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT: SQLite copies the bytes, so any length and any content is safe.
        Check(sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is available.
    bool Step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        throw SqliteError(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    }
    void Run() {
        while (Step()) {
        }
    }
    std::int64_t Int(int column) { return sqlite3_column_int64(m_stmt, column); }
    int Type(int column) { return sqlite3_column_type(m_stmt, column); }
    std::string Text(int column) {
        // An integer is written out here: SQLite would convert the column in place first,
        // an allocation for each integer of every profile read.
        if (sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER) {
            char digits[24];
            const char* end =
                std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(m_stmt, column))
                    .ptr;
            return std::string(digits, static_cast<std::size_t>(end - digits));
        }
        const unsigned char* text = sqlite3_column_text(m_stmt, column);
        const int bytes = sqlite3_column_bytes(m_stmt, column);
        return text == nullptr ? std::string()
                               : std::string(reinterpret_cast<const char*>(text),
                                             static_cast<std::size_t>(bytes));
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) {
            throw SqliteError(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        }
    }
    sqlite3_stmt* m_stmt;
    bool m_owned;
};

template <typename Body>
StoreStatus SqliteStore::Run(const char* operation, Body&& body) {
    // A write ends the request's read snapshot, so that what the request reads after it
    // includes it.
    EndGroupTransaction();
    std::lock_guard<std::mutex> lock(m_writer->mutex);
    CurrentConnection current(m_writer.get());
    try {
        return body();
    } catch (const SqliteError& e) {
        base::log("SqliteStore::%s error(%s)", operation, e.what());
        return StoreStatus::Failed;
    }
}

template <typename Body>
StoreStatus SqliteStore::RunRead(const char* operation, Body&& body) {
    ReadGroup* group = t_readGroup.store == this ? &t_readGroup : nullptr;
    std::unique_lock<std::mutex> ownLock;
    Connection* reader = nullptr;
    if (group != nullptr && group->reader != nullptr) {
        reader = group->reader;
    } else {
        // A free reader if there is one, else wait for the next in turn.
        const unsigned start = m_nextReader.fetch_add(1);
        reader = m_readers[start % m_readers.size()].get();
        std::unique_lock<std::mutex> lock(reader->mutex, std::try_to_lock);
        for (std::size_t i = 1; !lock.owns_lock() && i < m_readers.size(); ++i) {
            reader = m_readers[(start + i) % m_readers.size()].get();
            lock = std::unique_lock<std::mutex>(reader->mutex, std::try_to_lock);
        }
        if (!lock.owns_lock()) {
            reader = m_readers[start % m_readers.size()].get();
            lock = std::unique_lock<std::mutex>(reader->mutex);
        }
        if (group != nullptr) {
            group->reader = reader;
            group->lock = std::move(lock);
        } else {
            ownLock = std::move(lock);
        }
    }
    CurrentConnection current(reader);
    try {
        // One read transaction: every statement of the operation (of the request, in a
        // group) sees the same snapshot.
        if (group == nullptr || !group->open) {
            // The ticket is taken before the snapshot begins (at the first read after BEGIN).
            t_snapshotTicket = m_profileCache.Ticket();
            Prepare("BEGIN").Run();
            if (group != nullptr) {
                group->open = true;
                group->ticket = t_snapshotTicket;
            }
        } else {
            t_snapshotTicket = group->ticket;
        }
        StoreStatus status = StoreStatus::Failed;
        try {
            status = body();
        } catch (const SqliteError&) {
            sqlite3_exec(reader->db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (group != nullptr) {
                group->open = false;
            }
            throw;
        }
        if (group == nullptr) {
            Prepare("COMMIT").Run();
        }
        return status;
    } catch (const SqliteError& e) {
        base::log("SqliteStore::%s error(%s)", operation, e.what());
        return StoreStatus::Failed;
    }
}

template <typename Body>
StoreStatus SqliteStore::RunInTransaction(const char* operation, Body&& body) {
    return RunInTransaction(operation, std::forward<Body>(body), [] {});
}

template <typename Body, typename Committed>
StoreStatus SqliteStore::RunInTransaction(const char* operation, Body&& body,
                                          Committed&& committed) {
    return Run(operation, [&]() {
        Prepare("BEGIN IMMEDIATE").Run();
        try {
            const StoreStatus status = body();
            Prepare(status == StoreStatus::Ok ? "COMMIT" : "ROLLBACK").Run();
            if (status == StoreStatus::Ok) {
                // Still holding the writer: what follows a commit happens in commit order.
                committed();
            }
            return status;
        } catch (const SqliteError&) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    });
}

}  // namespace server
