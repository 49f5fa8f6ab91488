// The settings popup as a player meets it: the built application under its script driver,
// the real Java desktop host and a quorvane-server this test starts on a free port. The
// options are read back from the settings file through the settings library and by starting
// the application again on the same settings folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "FlowFixture.h"
#include "FlowScripts.h"
#include "base/SettingsFile.h"
#include "support/TextSearch.h"

namespace {

using flow_script::FirstStartToRanking;
using flow_script::LaterStartToRanking;
using quorvane::test::Has;
using quorvane::test::ScriptResult;

class SettingsFlowTest : public FlowFixture {
protected:
    SettingsFlowTest() : FlowFixture("OptionsFlowKey01") { m_runArguments = "--offscreen"; }

    // A player created on the server who has played `games` games (not three: no review
    // request comes between the screens).
    void CreatePlayer(const std::string& player, int games) {
        MakePlayer(player, "PLAY_COUNT=" + std::to_string(games));
    }

    // Option n as the settings library reads the store's file; nothing when it is missing.
    std::optional<bool> StoredOption(const std::string& player, int number) {
        const base::SettingsFileRead read =
            base::readSettingsFile(HomeOf(player) + "/" + base::kSettingsFileName);
        const base::JsonValue* value = read.values.find("option_" + std::to_string(number));
        return value ? base::settingAsBool(*value) : std::nullopt;
    }
};

// Each switch is stored and takes effect the moment it is made (the volumes with it), the
// back key does nothing while the popup is open, and a restart on the same device reads the
// options back; the ready screen's option button opens the same popup.
TEST_F(SettingsFlowTest, OptionsAreStoredAtOnceAndReadBackAfterARestart) {
    const std::string player = "gOptionsFlow0001";
    CreatePlayer(player, 1);
    const ScriptResult first = RunAs(player,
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
                                         "state\n",
                                     "en");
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
    const ScriptResult again = RunAs(player,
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
                                         "until RankingScene 20\n",
                                     "ko");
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
