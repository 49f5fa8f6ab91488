/*
 * Sets up the surroundings for tests that drive the built programs: a temporary directory, a
 * server on a database inside it, and home directories that carry a player id. The script runners
 * all end in RunScriptOn and differ only in the address and home they pass. Server state is
 * reached by two ways: Cli speaks to the running server's address, while Admin and
 * StoredStatistics work on the database file. StartServer sets both the server and the database
 * path, so it must come before those helpers.
 */
#include "FlowFixture.h"

#include <sqlite3.h>

#include "support/ProgramRun.h"
#include "support/TextSearch.h"

using quorvane::test::BuiltProgramPath;
using quorvane::test::IsRunnable;
using quorvane::test::JsonText;
using quorvane::test::ProgramRun;
using quorvane::test::RunProgram;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::ServerProcess;

// A null playerId becomes an empty string, which SetUp takes to mean that no id file is written.
FlowFixture::FlowFixture(const char* fieldKey, const char* playerId, const char* playerName)
    : m_fieldKey(fieldKey),
      m_playerId(playerId ? playerId : ""),
      m_name("QUORVANE_PLAYER_NAME", std::string(playerName)),
      m_key("QUORVANE_FIELD_KEY", std::string(fieldKey)) {}

void FlowFixture::SetUp() {
    ASSERT_TRUE(IsRunnable(BuiltProgramPath("quorvane")));
    if (!m_playerId.empty()) {
        m_dir.WriteFile("home/player-id", m_playerId + "\n");
    }
    // The flags are read here and in StartServer, so a derived fixture has to set them in its
    // constructor.
    if (m_serverAtSetUp) {
        ASSERT_NO_FATAL_FAILURE(StartServer());
    }
}

void FlowFixture::StartServer(const std::vector<std::string>& arguments,
                              const std::string& database) {
    // The old server goes first: plain assignment would construct the new one while the old still
    // existed, possibly on the same database.
    m_server.reset();
    m_database = m_dir.Path() + "/" + database;
    m_server = std::make_unique<ServerProcess>(m_database, m_fieldKey, arguments);
    ASSERT_NE(m_server->Port(), 0) << m_server->LogText();
    // A database the server used before may have no notice left to clear.
    if (!m_keepNotice && !quorvane::test::Has(Admin("notice show"), "no notice")) {
        Admin("notice clear");
    }
}

ScriptResult FlowFixture::Run(const std::string& script, const std::string& language) {
    return RunFrom(script, m_server->Address(), language);
}

ScriptResult FlowFixture::RunFrom(const std::string& script, const std::string& address,
                                  const std::string& language) {
    return RunScriptOn(script, address, language, Home());
}

ScriptResult FlowFixture::RunAs(const std::string& player, const std::string& script,
                                const std::string& language) {
    return RunScriptOn(script, m_server->Address(), language, DeviceOf(player));
}

ScriptResult FlowFixture::RunScriptOn(const std::string& script, const std::string& address,
                                      const std::string& language, const std::string& home) {
    ScriptOptions options;
    options.server = address;
    options.fieldKey = m_fieldKey;
    // The language comes last: with m_runArguments "--a" and language "en" this gives "--a --lang
    // en", and with none just "--lang en".
    options.arguments = (m_runArguments.empty() ? "" : m_runArguments + " ") + "--lang " + language;
    options.home = home;
    return RunScript(script, m_dir.Path(), options);
}

std::string FlowFixture::DeviceOf(const std::string& player) {
    // Each player gets a directory of their own, so "ann" is written to home-ann/player-id and
    // leaves the fixture's main home alone.
    m_dir.WriteFile("home-" + player + "/player-id", player + "\n");
    return HomeOf(player);
}

// The exit code is not checked here; callers judge the reply, usually by its result_code.
std::string FlowFixture::Cli(const std::string& arguments) {
    return RunProgram(BuiltProgramPath("quorvane-cli"),
                      "--server " + m_server->Address() + " " + arguments, m_dir.Path())
        .out;
}

std::string FlowFixture::Admin(const std::string& arguments) {
    const ProgramRun run = RunProgram(BuiltProgramPath("quorvane-server"),
                                      "admin --db " + m_database + " " + arguments, m_dir.Path());
    EXPECT_EQ(run.exitCode, 0) << arguments << run.err;
    return run.out;
}

std::string FlowFixture::Profile() {
    return Cli("user-query --player " + m_playerId);
}

std::string FlowFixture::Stored(const std::string& key) {
    return JsonText(Profile(), key);
}

// Stops the server before reading, so Cli, Profile and the script runs against it need another
// StartServer afterwards. Values come in id order, one per matching row.
std::vector<std::string> FlowFixture::StoredStatistics(const std::string& code,
                                                       const std::string& column) {
    m_server->Terminate();
    std::vector<std::string> values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << m_database;
        // SQLite normally hands out a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        return values;
    }
    // The column is the test's own name of one; the code is bound.
    const std::string query = "SELECT " + column + " FROM statistics WHERE code = ? ORDER BY id";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << query << ": " << sqlite3_errmsg(db);
    }
    sqlite3_bind_text(statement, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(statement, 0);
        // A NULL column is kept as an empty string, so the number of values still equals the
        // number of rows.
        values.emplace_back(value ? reinterpret_cast<const char*>(value) : "");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

// A failed ASSERT leaves only this method; the calling test goes on unless it checks for fatal
// failures.
void FlowFixture::MakePlayer(const std::string& player, const std::string& changes) {
    const std::string insert = Cli("user-insert --player " + player + " --name Tester");
    ASSERT_EQ(JsonText(insert, "result_code"), "0000") << insert;
    if (changes.empty()) {
        return;
    }
    const std::string change = Cli("user-change --player " + player + " " + changes);
    ASSERT_EQ(JsonText(change, "result_code"), "0000") << change;
}

void FlowFixture::Seed(const std::string& id, const std::string& name, int score) {
    const std::string made = Cli("user-insert --player " + id + " --name " + name);
    EXPECT_EQ(JsonText(made, "result_code"), "0000") << made;
    // The player is inserted before the score is sent, and a failed insert is reported without
    // stopping this step.
    const std::string reply =
        Cli("rank-update --player " + id + " --name " + name + " --score " + std::to_string(score));
    EXPECT_EQ(JsonText(reply, "result_code"), "0000") << reply;
}
