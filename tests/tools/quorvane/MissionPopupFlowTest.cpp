// The mission popup as a player meets it: the built application under its script driver, the
// real Java desktop host and a quorvane-server this test starts on a free port. The player's
// mission index is set on the server (through the protocol, quorvane-cli) before the first
// start; the ranking screen's mission button then opens the popup, whose pages, covers,
// blinking cover, decorations and explanation the driver's state line reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FlowFixture.h"
#include "FlowScripts.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::Has;
using quorvane::test::ScriptResult;

// A first start (terms, attendance reward) up to the ranking screen, then the mission popup
// from the ranking screen, or from the ready screen.
std::string ToMissionPopup(const std::string& language, bool fromReadyScreen = false) {
    return flow_script::FirstStartToRanking(language) +
           std::string(fromReadyScreen ? "tapw bt_start\nuntil ReadyGame 20\nwait 2\n" : "") +
           "tapw bt_mission\n"
           "until PopupMission 10\n"
           "state\n";
}

// No notice: the popup order after the sign-in stays the same for every case.
class MissionPopupFlowTest : public FlowFixture {
protected:
    MissionPopupFlowTest() : FlowFixture("MissionFlowKey01") { m_runArguments = "--offscreen"; }

    // A player created on the server with `missionIndex` missions cleared (shown units).
    void CreatePlayer(const std::string& player, int missionIndex) {
        MakePlayer(player, "MISSION_INDEX=" + std::to_string(missionIndex));
    }

    ScriptResult Run(const std::string& player, const std::string& language,
                     const std::string& afterOpening, bool fromReadyScreen = false) {
        return RunAs(player, ToMissionPopup(language, fromReadyScreen) + afterOpening, language);
    }
};

// What the popup shows as it opens, for a player who has cleared none, twelve, all eighteen
// missions, and for an index above 18 from the server, which is shown as all cleared instead
// of naming a page and cells the popup does not have.
TEST_F(MissionPopupFlowTest, TheOpeningPageFollowsTheMissionsCleared) {
    const struct {
        const char* player;
        int missionIndex;
        const char* language;
        const char* mission;
        const char* text;
    } cases[] = {
        {"gMissionFlow0000", 0, "en",
         "\"mission\":{\"shownPage\":0,\"covers\":[true,true,true,true,true,true,true,true,true],"
         "\"blinking\":0,\"decorations\":[500,1000],\"left\":false,\"right\":false}",
         "\"Connect a combo of 15 or more.\""},
        {"gMissionFlow0012", 12, "ko",
         "\"mission\":{\"shownPage\":1,\"covers\":[false,false,false,true,true,true,true,true,"
         "true],\"blinking\":3,\"decorations\":[501,1001],\"left\":true,\"right\":false}",
         "\"28 콤보 이상 연결하세요.\""},
        {"gMissionFlow0018", 18, "en",
         "\"mission\":{\"shownPage\":1,\"covers\":[false,false,false,false,false,false,false,"
         "false,false],\"blinking\":-1,\"decorations\":[501,1001],\"left\":true,\"right\":false}",
         "\"Missions cleared.\\nAn extra 2% is added to your score.\""},
        {"gMissionFlow0025", 25, "ko",
         "\"mission\":{\"shownPage\":1,\"covers\":[false,false,false,false,false,false,false,"
         "false,false],\"blinking\":-1,\"decorations\":[501,1001],\"left\":true,\"right\":false}",
         "\"미션을 클리어 했습니다.\\n추가 점수 2%가 적용됩니다.\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        CreatePlayer(c.player, c.missionIndex);
        const std::string shot = m_dir.Path() + "/" + c.player + ".png";
        const ScriptResult run = Run(c.player, c.language, "shot " + shot + "\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.StateLines().size(), 1u) << run.err;
        const std::string state = run.StateLines()[0];
        EXPECT_TRUE(Has(state, "\"popups\":[{\"name\":\"PopupMission\",\"kind\":0}]")) << state;
        EXPECT_TRUE(Has(state, c.mission)) << state;
        EXPECT_TRUE(Has(state, c.text)) << state;
        EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    }
}

// Twelve cleared: page 1 opens; the left button goes to page 0 (every mission there cleared,
// the bonus text), a cell explains its mission on either page, also one not reached yet; the
// back key does nothing while the popup is open; its close gives the ranking screen its
// buttons and its back key again.
TEST_F(MissionPopupFlowTest, PagesTurnCellsExplainAndTheCloseGivesTheScreenBack) {
    CreatePlayer("gMissionFlowPage", 12);
    const ScriptResult run = Run("gMissionFlowPage", "en",
                                 "tapw bt_left\n"
                                 "wait 0.5\n"
                                 "state\n"
                                 "until PopupMission 5\n"
                                 "state\n"
                                 "tapw bt_mission_cell_7\n"
                                 "state\n"
                                 "tapw bt_right\n"
                                 "until PopupMission 5\n"
                                 "wait 0.1\n"
                                 "tapw bt_mission_cell_8\n"
                                 "state\n"
                                 "back\n"
                                 "wait 1\n"
                                 "state\n"
                                 "tapw bt_close\n"
                                 "wait 1\n"
                                 "state\n"
                                 "back\n"
                                 "until PopupExit 5\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = run.StateLines();
    ASSERT_EQ(lines.size(), 7u) << run.err;
    // Halfway through the fade to black the page is not ready for touches.
    EXPECT_TRUE(Has(lines[1], "\"shownPage\":0")) << lines[1];
    EXPECT_TRUE(Has(lines[2],
                    "\"mission\":{\"shownPage\":0,\"covers\":[false,false,false,false,false,false,"
                    "false,false,false],\"blinking\":-1,\"decorations\":[500,1000],\"left\":false,"
                    "\"right\":true}"))
        << lines[2];
    EXPECT_TRUE(Has(lines[2], "\"Missions cleared.\\nAn extra 1% is added to your score.\""))
        << lines[2];
    EXPECT_TRUE(Has(lines[3], "\"Connect a combo of 25 or more.\"")) << lines[3];
    // Page 1 again, with the current mission blinking; cell 8 is mission 17.
    EXPECT_TRUE(Has(lines[4],
                    "\"shownPage\":1,\"covers\":[false,false,false,true,true,true,true,"
                    "true,true],\"blinking\":3,\"decorations\":[501,1001]"))
        << lines[4];
    EXPECT_TRUE(Has(lines[4], "\"Beat your best score.\"")) << lines[4];
    EXPECT_TRUE(Has(lines[5], "\"popups\":[{\"name\":\"PopupMission\",\"kind\":0}]")) << lines[5];
    EXPECT_TRUE(Has(lines[6], "\"popups\":[]")) << lines[6];
    EXPECT_FALSE(Has(lines[6], "\"mission\":")) << lines[6];
}

// The ready screen's mission button opens the same popup; its close gives the ready screen
// its buttons and back key again.
TEST_F(MissionPopupFlowTest, TheReadyScreensMissionButtonOpensItToo) {
    CreatePlayer("gMissionFlowRdy", 4);
    const ScriptResult run = Run("gMissionFlowRdy", "en",
                                 "tapw bt_mission_cell_0\n"
                                 "state\n"
                                 "tapw bt_close\n"
                                 "wait 1\n"
                                 "state\n"
                                 "back\n"
                                 "until RankingScene 20\n",
                                 true);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = run.StateLines();
    ASSERT_EQ(lines.size(), 3u) << run.err;
    EXPECT_TRUE(Has(lines[0], "\"scene\":\"ReadyGame\",\"popups\":[{\"name\":\"PopupMission\""))
        << lines[0];
    EXPECT_TRUE(Has(lines[0], "\"blinking\":4")) << lines[0];
    EXPECT_TRUE(Has(lines[1], "\"Connect a combo of 15 or more.\"")) << lines[1];
    EXPECT_TRUE(Has(lines[2], "\"scene\":\"ReadyGame\",\"popups\":[]")) << lines[2];
}

}  // namespace
