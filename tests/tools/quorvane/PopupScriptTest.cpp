// The message popup as a player meets it at a first start, through the built application
// under its script driver, the Java desktop host and a quorvane-server started on a free
// port: the terms button opens the notice of personal information (kind 7), whose pages turn
// and which gives the terms step back when closed; agreeing then leads to the attendance
// popup (kind 10) and the notice (kind 9), which write their texts in the player's language,
// and then the touch prompt. Offscreen, in both languages, with a screenshot of a turned page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FlowFixture.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::Has;
using quorvane::test::ScriptResult;

// The catalogue's notice stays: its popup is one of those tested. Each language starts on a
// new device of its own.
class PopupScriptTest : public FlowFixture {
protected:
    PopupScriptTest() : FlowFixture("PopupScriptKey01", "gPopupScript0001") {
        m_keepNotice = true;
        m_runArguments = "--offscreen";
    }

    ScriptResult Run(const std::string& script, const std::string& language) {
        return RunScriptOn(script, m_server->Address(), language,
                           m_dir.Path() + "/home-" + language);
    }
};

TEST_F(PopupScriptTest, TheTermsPopupTurnsItsPagesAndTheAttendancePopupWritesItsReward) {
    const struct {
        const char* language;
        const char* attendance;
        const char* notice;
        const char* prompt;
    } cases[] = {
        {"en", "Daily Compensate 1,000p", "Welcome to the star puzzle!", "Screen to touch."},
        {"ko", "출석선물 1,000 게임머니 지급", "별자리 퍼즐에 오신 것을 환영합니다!",
         "화면을 터치해 주세요."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const std::string shot = m_dir.Path() + "/terms-page2-" + c.language + ".png";
        const ScriptResult run =
            Run("until TitleScene 10\n"
                "wait 3\n"
                "tapw bt_view_personal\n"
                "until PopupClass 10\n"
                "state\n"
                "tapt 702\n"
                "wait 0.5\n"
                "tapt 702\n"
                "wait 0.5\n"
                "shot " +
                    shot +
                    "\n"
                    "tapt 700\n"
                    "wait 1\n"
                    "state\n"
                    "tapw cb_personal\n"
                    "until PopupClass 20\n"
                    "state\n"
                    "tapt 1000\n"
                    "until PopupClass 10\n"
                    "state\n"
                    "tapt 900\n"
                    "wait 1\n"
                    "state\n",
                c.language);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.StateLines().size(), 5u) << run.err;
        EXPECT_TRUE(Has(run.StateLines()[0], "\"popups\":[{\"name\":\"PopupClass\",\"kind\":7}]"))
            << run.StateLines()[0];
        // Closed: the terms step is back and can be answered.
        EXPECT_TRUE(Has(run.StateLines()[1], "\"popups\":[]")) << run.StateLines()[1];
        EXPECT_TRUE(Has(run.StateLines()[2], "\"popups\":[{\"name\":\"PopupClass\",\"kind\":10}]"))
            << run.StateLines()[2];
        EXPECT_TRUE(Has(run.StateLines()[2], c.attendance)) << run.StateLines()[2];
        // The notice follows, with the catalogue's notice text in the player's language.
        EXPECT_TRUE(Has(run.StateLines()[3], "\"popups\":[{\"name\":\"PopupClass\",\"kind\":9}]"))
            << run.StateLines()[3];
        EXPECT_TRUE(Has(run.StateLines()[3], c.notice)) << run.StateLines()[3];
        // Closed: the title goes on to its touch prompt.
        EXPECT_TRUE(Has(run.StateLines()[4], "\"popups\":[]")) << run.StateLines()[4];
        EXPECT_TRUE(Has(run.StateLines()[4], c.prompt)) << run.StateLines()[4];
        EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    }
}

}  // namespace
