// The settings popup as a player meets it: the built application under its script driver,
// the real Java desktop host and a quorvane-server this test starts on a free port. The
// options are read back from the settings file through the settings library and by starting
// the application again on the same settings folder.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/SettingsFile.h"
#include "support/ProgramRun.h"
#include "support/ScriptRun.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::Has;
using quorvane::test::ProgramRun;
using quorvane::test::RunProgram;
using quorvane::test::RunScript;
using quorvane::test::ScopedEnv;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::ServerProcess;
using quorvane::test::TempDir;

constexpr const char* kFieldKey = "OptionsFlowKey01";

std::string Prompt(const std::string& language) {
    return language == "ko" ? "화면을 터치해 주세요." : "Screen to touch.";
}

// A first start on this device (terms, attendance reward) up to the ranking screen.
std::string FirstStartToRanking(const std::string& language) {
    return "until TitleScene 10\n"
           "wait 3\n"
           "tapw cb_personal\n"
           "until PopupClass 20\n"
           "tapw bt_ok\n"
           "until-text 10 " +
           Prompt(language) +
           "\n"
           "tap 360 640\n"
           "until RankingScene 20\n"
           "wait 2\n";
}

// A later start: the terms and today's attendance are behind the player.
std::string LaterStartToRanking(const std::string& language) {
    return "until-text 20 " + Prompt(language) +
           "\n"
           "tap 360 640\n"
           "until RankingScene 20\n"
           "wait 2\n";
}

class SettingsFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::access(BuiltProgramPath("quorvane").c_str(), X_OK), 0);
        m_server = std::make_unique<ServerProcess>(m_dir.Path() + "/server.db", kFieldKey);
        ASSERT_NE(m_server->Port(), 0) << m_server->LogText();
        const ProgramRun run =
            RunProgram(BuiltProgramPath("quorvane-server"),
                       "admin --db " + m_dir.Path() + "/server.db notice clear", m_dir.Path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    // A player created on the server who has played `games` games (not three: no review
    // request comes between the screens).
    void CreatePlayer(const std::string& player, int games) {
        ASSERT_TRUE(Has(Cli("user-insert --player " + player + " --name Tester"),
                        "\"result_code\":\"0000\""));
        ASSERT_TRUE(
            Has(Cli("user-change --player " + player + " PLAY_COUNT=" + std::to_string(games)),
                "\"result_code\":\"0000\""));
    }

    std::string Cli(const std::string& arguments) {
        return RunProgram(BuiltProgramPath("quorvane-cli"),
                          "--server " + m_server->Address() + " " + arguments, m_dir.Path())
            .out;
    }

    std::string Home(const std::string& player) { return m_dir.Path() + "/home-" + player; }

    ScriptResult Run(const std::string& player, const std::string& language,
                     const std::string& script) {
        m_dir.WriteFile("home-" + player + "/player-id", player + "\n");
        ScriptOptions options;
        options.server = m_server->Address();
        options.fieldKey = kFieldKey;
        options.arguments = "--offscreen --lang " + language;
        options.home = Home(player);
        return RunScript(script, m_dir.Path(), options);
    }

    // Option n as the settings library reads the store's file; nothing when it is missing.
    std::optional<bool> StoredOption(const std::string& player, int number) {
        const base::SettingsFileRead read =
            base::readSettingsFile(Home(player) + "/" + base::kSettingsFileName);
        const base::JsonValue* value = read.values.find("option_" + std::to_string(number));
        return value ? base::settingAsBool(*value) : std::nullopt;
    }

    TempDir m_dir;
    ScopedEnv m_name{"QUORVANE_PLAYER_NAME", std::string("Tester")};
    ScopedEnv m_signIn{"QUORVANE_SIGNIN", std::nullopt};
    ScopedEnv m_key{"QUORVANE_FIELD_KEY", std::string(kFieldKey)};
    std::unique_ptr<ServerProcess> m_server;
};

// Each switch is stored and takes effect the moment it is made (the volumes with it), the
// back key does nothing while the popup is open, and a restart on the same device reads the
// options back; the ready screen's option button opens the same popup.
TEST_F(SettingsFlowTest, OptionsAreStoredAtOnceAndReadBackAfterARestart) {
    const std::string player = "gOptionsFlow0001";
    CreatePlayer(player, 1);
    const ScriptResult first = Run(player, "en",
                                   FirstStartToRanking("en") +
                                       "tapw bt_option\n"
                                       "until PopupSettings 10\n"
                                       "state\n"
                                       "tapt 10\n"
                                       "state\n"
                                       "tapt 12\n"
                                       "tapt 13\n"
                                       "state\n"
                                       "back\n"
                                       "wait 1\n"
                                       "state\n"
                                       "tapw bt_close\n"
                                       "wait 1\n"
                                       "state\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto lines = first.StateLines();
    ASSERT_EQ(lines.size(), 5u) << first.err;
    EXPECT_TRUE(Has(lines[0], "\"popups\":[{\"name\":\"PopupSettings\",\"kind\":0}]")) << lines[0];
    EXPECT_TRUE(
        Has(lines[0], "\"options\":[true,true,true,true],\"musicVolume\":1,\"effectsVolume\":1"))
        << lines[0];
    EXPECT_TRUE(
        Has(lines[1], "\"options\":[false,true,true,true],\"musicVolume\":0,\"effectsVolume\":1"))
        << lines[1];
    EXPECT_TRUE(
        Has(lines[2], "\"options\":[false,true,false,false],\"musicVolume\":0,\"effectsVolume\":0"))
        << lines[2];
    EXPECT_TRUE(Has(lines[3], "\"popups\":[{\"name\":\"PopupSettings\",\"kind\":0}]")) << lines[3];
    EXPECT_TRUE(Has(lines[4], "\"scene\":\"RankingScene\",\"popups\":[]")) << lines[4];
    EXPECT_EQ(StoredOption(player, 0), std::optional<bool>(false));
    EXPECT_EQ(StoredOption(player, 1), std::optional<bool>(true));
    EXPECT_EQ(StoredOption(player, 2), std::optional<bool>(false));
    EXPECT_EQ(StoredOption(player, 3), std::optional<bool>(false));

    const std::string shot = m_dir.Path() + "/settings-ko.png";
    const ScriptResult again = Run(player, "ko",
                                   LaterStartToRanking("ko") +
                                       "state\n"
                                       "tapw bt_start\n"
                                       "until ReadyGame 20\n"
                                       "wait 1\n"
                                       "tapw bt_option\n"
                                       "until PopupSettings 10\n"
                                       "shot " +
                                       shot +
                                       "\n"
                                       "tapt 10\n"
                                       "tapw bt_close\n"
                                       "wait 1\n"
                                       "state\n"
                                       "back\n"
                                       "until RankingScene 20\n");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const auto later = again.StateLines();
    ASSERT_EQ(later.size(), 2u) << again.err;
    EXPECT_TRUE(
        Has(later[0], "\"options\":[false,true,false,false],\"musicVolume\":0,\"effectsVolume\":0"))
        << later[0];
    EXPECT_TRUE(Has(later[1], "\"scene\":\"ReadyGame\",\"popups\":[]")) << later[1];
    EXPECT_TRUE(Has(later[1], "\"options\":[true,true,false,false],\"musicVolume\":1")) << later[1];
    EXPECT_EQ(StoredOption(player, 0), std::optional<bool>(true));
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
}

}  // namespace
