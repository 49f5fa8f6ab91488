#include "ReadyFlowFixture.h"

#include <unistd.h>

#include "support/ProgramRun.h"
#include "support/TextSearch.h"

using quorvane::test::BuiltProgramPath;
using quorvane::test::ProgramRun;
using quorvane::test::RunProgram;
using quorvane::test::RunScript;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::ServerProcess;

namespace {

using quorvane::test::JsonText;

// The prompt the title shows once the sign-in is done, by language.
std::string TouchPrompt(const std::string& language) {
    return language == "ko" ? "화면을 터치해 주세요." : "Screen to touch.";
}

}  // namespace

void ReadyFlowFixture::SetUp() {
    ASSERT_EQ(::access(BuiltProgramPath("quorvane").c_str(), X_OK), 0);
    StartServer("server.db");
    m_dir.WriteFile("home/player-id", std::string(kPlayerId) + "\n");
    // A device that has run the game before: the terms were agreed to then.
    m_dir.WriteFile("home/settings.json", "{\"Used_App\": true}\n");
}

void ReadyFlowFixture::StartServer(const std::string& databaseName) {
    const std::string database = m_dir.Path() + "/" + databaseName;
    m_server.reset();
    m_server = std::make_unique<ServerProcess>(database, kFieldKey);
    ASSERT_NE(m_server->Port(), 0) << m_server->LogText();
    // No notice: its reward would change the money the test counts with.
    const ProgramRun run = RunProgram(BuiltProgramPath("quorvane-server"),
                                      "admin --db " + database + " notice clear", m_dir.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

void ReadyFlowFixture::Prepare(const std::string& changes) {
    const std::string cli = BuiltProgramPath("quorvane-cli");
    const std::string server = "--server " + m_server->Address() + " ";
    const ProgramRun insert = RunProgram(
        cli, server + "user-insert --player " + kPlayerId + " --name Tester", m_dir.Path());
    ASSERT_EQ(JsonText(insert.out, "result_code"), "0000") << insert.out << insert.err;
    if (changes.empty()) {
        return;
    }
    const ProgramRun change =
        RunProgram(cli, server + "user-change --player " + kPlayerId + " " + changes, m_dir.Path());
    ASSERT_EQ(JsonText(change.out, "result_code"), "0000") << change.out << change.err;
}

ScriptResult ReadyFlowFixture::Run(const std::string& afterReady, const std::string& language) {
    return RunFrom(ToReady(language) + afterReady, m_server->Address(), language);
}

ScriptResult ReadyFlowFixture::RunThrough(const std::string& afterReady,
                                          const std::string& address) {
    return RunFrom(ToReady("en") + afterReady, address, "en");
}

ScriptResult ReadyFlowFixture::RunNextStart(const std::string& afterReady,
                                            const std::string& address) {
    const std::string toReady =
        "until TitleScene 10\n"
        "until-text 20 " +
        TouchPrompt("en") +
        "\n"
        "tap 360 640\n"
        "until RankingScene 20\n"
        "wait 2\n"
        "tapw bt_start\n"
        "until ReadyGame 20\n"
        "wait 1\n";
    return RunFrom(toReady + afterReady, address, "en");
}

ScriptResult ReadyFlowFixture::RunFrom(const std::string& script, const std::string& address,
                                       const std::string& language) {
    ScriptOptions options;
    options.server = address;
    options.fieldKey = kFieldKey;
    options.arguments = "--lang " + language;
    options.home = m_dir.Path() + "/home";
    return RunScript(script, m_dir.Path(), options);
}

std::string ReadyFlowFixture::ToReady(const std::string& language) {
    return "until TitleScene 10\n"
           "until PopupClass 20\n"
           "tapw bt_ok\n"
           "until-text 10 " +
           TouchPrompt(language) +
           "\n"
           "tap 360 640\n"
           "until RankingScene 20\n"
           "wait 2\n"
           "tapw bt_start\n"
           "until ReadyGame 20\n"
           "wait 1\n";
}

std::string ReadyFlowFixture::Stored(const std::string& key) {
    const ProgramRun query = RunProgram(
        BuiltProgramPath("quorvane-cli"),
        "--server " + m_server->Address() + " user-query --player " + kPlayerId, m_dir.Path());
    return JsonText(query.out, key);
}
