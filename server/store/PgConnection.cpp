#include "server/store/PgConnection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cstdlib>

namespace server {

namespace {

// A change request's SQL depends on which keys it sets: the cache stays bounded however
// many combinations arrive.
constexpr std::size_t kMaxPreparedStatements = 256;

std::string ErrorText(pg_conn* conn) {
    std::string text = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

PgResult::PgResult(pg_result* result) : m_result(result) {}

PgResult::~PgResult() {
    PQclear(m_result);
}

PgResult::PgResult(PgResult&& other) noexcept : m_result(other.m_result) {
    other.m_result = nullptr;
}

int PgResult::Rows() const {
    return PQntuples(m_result);
}

std::string PgResult::Text(int row, int column) const {
    return std::string(PQgetvalue(m_result, row, column),
                       static_cast<std::size_t>(PQgetlength(m_result, row, column)));
}

std::int64_t PgResult::Int(int row, int column) const {
    return std::strtoll(PQgetvalue(m_result, row, column), nullptr, 10);
}

std::int64_t PgResult::Changed() const {
    return std::strtoll(PQcmdTuples(m_result), nullptr, 10);
}

PgConnection::PgConnection(PgTarget target) : m_target(std::move(target)) {}

PgConnection::~PgConnection() {
    Drop();
}

void PgConnection::Drop() {
    PQfinish(m_conn);
    m_conn = nullptr;
    m_prepared.clear();
}

void PgConnection::Ensure() {
    if (m_conn != nullptr && PQstatus(m_conn) == CONNECTION_OK) {
        // An idle session has nothing to read unless the server spoke on its own: its
        // goodbye when it shut down or ended the session. Found out here, before any
        // statement is sent, the session is opened again and the request goes through;
        // found out by a statement, the request would fail for nothing.
        pollfd waiting{PQsocket(m_conn), POLLIN, 0};
        if (poll(&waiting, 1, 0) == 0) {
            return;
        }
        if (PQconsumeInput(m_conn) == 1 && PQstatus(m_conn) == CONNECTION_OK) {
            return;
        }
    }
    Drop();
    // The address is expanded by libpq (expand_dbname); the password is a parameter of its
    // own. A dead server is found out within the connect timeout, not the system's.
    std::vector<const char*> keywords = {"dbname", "connect_timeout", "application_name"};
    std::vector<const char*> values = {m_target.url.c_str(), "3", "quorvane-server"};
    if (!m_target.password.empty()) {
        keywords.push_back("password");
        values.push_back(m_target.password.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    m_conn = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (m_conn == nullptr || PQstatus(m_conn) != CONNECTION_OK) {
        const std::string why = ErrorText(m_conn);
        Drop();
        throw PgError("cannot connect: " + why);
    }
    // The store's texts are the bytes the game sent; numbers and dates are compared in the
    // store's own terms, never by the session's locale or time zone.
    Execute("SET client_encoding = 'UTF8'; SET TIME ZONE 'UTC'");
}

PgResult PgConnection::Check(pg_result* result) {
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return PgResult(result);
    }
    const std::string why = result != nullptr && *PQresultErrorMessage(result) != '\0'
                                ? PQresultErrorMessage(result)
                                : ErrorText(m_conn);
    PQclear(result);
    std::string text = why;
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    throw PgError(text);
}

void PgConnection::Execute(const std::string& sql) {
    Ensure();
    Check(PQexec(m_conn, sql.c_str()));
}

PgResult PgConnection::Run(const std::string& sql, const PgParams& params) {
    Ensure();
    std::vector<const char*> values;
    for (const std::string& value : params.Values()) {
        values.push_back(value.c_str());
    }
    const int count = static_cast<int>(values.size());
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end()) {
        if (m_prepared.size() >= kMaxPreparedStatements) {
            return Check(PQexecParams(m_conn, sql.c_str(), count, nullptr, values.data(), nullptr,
                                      nullptr, 0));
        }
        const std::string name = "q" + std::to_string(m_prepared.size());
        Check(PQprepare(m_conn, name.c_str(), sql.c_str(), count, nullptr));
        found = m_prepared.emplace(sql, name).first;
    }
    return Check(
        PQexecPrepared(m_conn, found->second.c_str(), count, values.data(), nullptr, nullptr, 0));
}

void PgConnection::Recover() {
    if (m_conn == nullptr) {
        return;
    }
    if (PQstatus(m_conn) != CONNECTION_OK) {
        Drop();
        return;
    }
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) {
        PGresult* result = PQexec(m_conn, "ROLLBACK");
        const bool rolledBack = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!rolledBack) {
            Drop();
        }
    }
}

}  // namespace server
