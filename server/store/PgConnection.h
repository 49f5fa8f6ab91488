#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server {

// Raised inside an operation when PostgreSQL reports an error or the connection is lost;
// the operation's boundary turns it into StoreStatus::Failed after rolling back.
struct PgError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a connection needs: the database address as given (postgres://user@host:port/db, no
// password in it) and the password, which goes to libpq as its own parameter and nowhere
// else. An empty password leaves libpq to its own sources (PGPASSFILE, ~/.pgpass).
struct PgTarget {
    std::string url;
    std::string password;
};

// One result: every value in text form (the decimal of a number).
class PgResult {
public:
    explicit PgResult(pg_result* result);
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int Rows() const;
    std::string Text(int row, int column) const;
    std::int64_t Int(int row, int column) const;
    // The number of rows an INSERT, UPDATE or DELETE touched.
    std::int64_t Changed() const;

private:
    pg_result* m_result;
};

// A statement's parameters, all sent as text (PostgreSQL parses them by the statement's
// types): outside text is a parameter, never part of the SQL.
class PgParams {
public:
    PgParams& Add(const std::string& text) {
        m_values.push_back(text);
        return *this;
    }
    PgParams& Add(std::int64_t number) {
        m_values.push_back(std::to_string(number));
        return *this;
    }
    const std::vector<std::string>& Values() const { return m_values; }

private:
    std::vector<std::string> m_values;
};

// One session with the server and its prepared statements; used by one thread at a time.
// A lost session is noticed by the statement that fails (which raises PgError) and opened
// again by the next operation, so the server lives through a restart of the database.
class PgConnection {
public:
    explicit PgConnection(PgTarget target);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Connects when there is no healthy session; raises PgError when that fails.
    void Ensure();
    // A statement without parameters, through the simple protocol (BEGIN, COMMIT, the
    // migrations' scripts).
    void Execute(const std::string& sql);
    // A statement with parameters ($1, $2, ...): prepared once per session and cached;
    // statements past the cache's bound run unprepared.
    PgResult Run(const std::string& sql, const PgParams& params = PgParams());
    // After a failure: rolls back an open transaction, or forgets a session that broke.
    void Recover();

private:
    PgResult Check(pg_result* result);
    void Drop();

    PgTarget m_target;
    pg_conn* m_conn = nullptr;
    std::map<std::string, std::string> m_prepared;  // SQL -> statement name
};

}  // namespace server
