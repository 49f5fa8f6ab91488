#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ScriptRun.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"

// The application as a player meets it, for the script driver's tests: a quorvane-server of
// the test's own on a free port with a fresh database, the built application under its script
// driver with the real Java desktop host signing in a device of the test's folder, and what the
// server stored read back through the protocol (quorvane-cli). The ways through the first
// screens are in FlowScripts.h.
class FlowFixture : public ::testing::Test {
protected:
    // fieldKey: the key the server and the game share (quorvane-cli enciphers with it too).
    // playerId: the player the desktop host signs in on the fixture's device (home/player-id);
    // null: the test makes its devices itself (DeviceOf). playerName: the name the host gives.
    explicit FlowFixture(const char* fieldKey, const char* playerId = nullptr,
                         const char* playerName = "Tester");

    void SetUp() override;

    // Starts a server in place of a running one, with more of quorvane-server's arguments
    // ({"--catalogue", path}) and the database named within the test's folder.
    void StartServer(const std::vector<std::string>& arguments = {},
                     const std::string& database = "server.db");
    std::string Database() const { return m_database; }

    // `quorvane --script` on the script in the language given ("en" or "ko") against the
    // server, on the fixture's device; its state lines and output once it has ended.
    quorvane::test::ScriptResult Run(const std::string& script, const std::string& language = "en");
    // The same through another address (a proxy's or a relay's in front of the server).
    quorvane::test::ScriptResult RunFrom(const std::string& script, const std::string& address,
                                         const std::string& language);
    // The same on a device of the player's own (DeviceOf).
    quorvane::test::ScriptResult RunAs(const std::string& player, const std::string& script,
                                       const std::string& language);

    // The fixture's device's settings folder.
    std::string Home() const { return m_dir.Path() + "/home"; }
    // The settings folder of a device of its own for `player`.
    std::string HomeOf(const std::string& player) const { return m_dir.Path() + "/home-" + player; }
    // Makes that device (its player id in the folder); the folder.
    std::string DeviceOf(const std::string& player);

    // quorvane-cli with the arguments against the server; its standard output.
    std::string Cli(const std::string& arguments);
    // `quorvane-server admin` on the server's database; its standard output.
    std::string Admin(const std::string& arguments);
    // The device's player's profile as the server holds it (user-query's reply).
    std::string Profile();
    // One value of that profile ("(missing)" when absent).
    std::string Stored(const std::string& key);
    // Makes the player's account on the server and stores the given profile values
    // ("FREE_MONEY=0 ITEM4=1", shown units; empty: none).
    void MakePlayer(const std::string& player, const std::string& changes);
    // A player made on the server with a score in this week's ranking.
    void Seed(const std::string& id, const std::string& name, int score);
    // One column ("text", "value1") of the statistics the server stored with the code, in
    // arrival order, read from its database; the server is stopped first so that its last
    // batch is written.
    std::vector<std::string> StoredStatistics(const std::string& code, const std::string& column);

    quorvane::test::ScriptResult RunScriptOn(const std::string& script, const std::string& address,
                                             const std::string& language, const std::string& home);

    const std::string m_fieldKey;
    const std::string m_playerId;
    // What a derived fixture's constructor may change: whether SetUp starts the server (false:
    // each test starts its own, with a catalogue or arguments of its own); whether the
    // catalogue's notice stays (tests of the notice popup and of the whole product; otherwise it
    // goes, as its reward would change the money a test counts with and its popup the way
    // through the first start); more of quorvane's arguments for every run ("--offscreen").
    bool m_serverAtSetUp = true;
    bool m_keepNotice = false;
    std::string m_runArguments;
    quorvane::test::TempDir m_dir;
    quorvane::test::ScopedEnv m_name;
    quorvane::test::ScopedEnv m_signIn{"QUORVANE_SIGNIN", std::nullopt};
    quorvane::test::ScopedEnv m_key;
    std::string m_database;
    std::unique_ptr<quorvane::test::ServerProcess> m_server;
};
