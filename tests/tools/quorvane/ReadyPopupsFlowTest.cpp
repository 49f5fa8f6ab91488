// The popups the ready screen opens (missions, settings, help) as a player meets them, on an
// account the test prepared on the real server: each holds the screen beneath it, the back
// key included, and its close gives back every button and the back key.
#include <string>
#include <vector>

#include "ReadyFlowFixture.h"

namespace {

using quorvane::test::ScriptResult;

using ReadyPopupsFlow = ReadyFlowFixture;

TEST_F(ReadyPopupsFlow, EachPopupHoldsTheScreenAndItsCloseGivesItBack) {
    ASSERT_NO_FATAL_FAILURE(Prepare(""));
    const struct {
        const char* button;
        const char* popup;
        const char* close;
    } cases[] = {{"bt_mission", "PopupMission", "bt_close"},
                 {"bt_option", "PopupSettings", "bt_close"},
                 {"bt_help", "PopupClass", "bt_ok"}};
    std::string script;
    for (const auto& c : cases) {
        script += std::string("tapw ") + c.button + "\nuntil " + c.popup +
                  " 10\nwait 1\nback\nwait 1\nstate\ntapw " + c.close +
                  "\nwait 1\nstate\ntapw bt_item_1\nstate\ntapw bt_item_1\n";
    }
    const ScriptResult run = Run(script + "back\nuntil RankingScene 20\nstate\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 3 * std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].popup);
        const std::string& held = states[3 * i];
        EXPECT_TRUE(Has(held, "\"scene\":\"ReadyGame\"")) << held;
        EXPECT_TRUE(Has(held, std::string("{\"name\":\"") + cases[i].popup + "\"")) << held;
        EXPECT_TRUE(Has(states[3 * i + 1], "\"popups\":[]")) << states[3 * i + 1];
        EXPECT_TRUE(Has(states[3 * i + 2], "\"slots\":[1,-1,-1],\"workingMoney\":700"))
            << states[3 * i + 2];
    }
    EXPECT_TRUE(Has(states.back(), "\"scene\":\"RankingScene\"")) << states.back();
    EXPECT_EQ(Stored("FREE_MONEY"), "1000");
}

}  // namespace
