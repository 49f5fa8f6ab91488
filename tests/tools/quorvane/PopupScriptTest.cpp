// The message popup as a player meets it at a first start, through the built application
// under its script driver, the Java desktop host and a quorvane-server started on a free
// port: the terms button opens the notice of personal information (kind 7), whose pages turn
// and which gives the terms step back when closed; agreeing then leads to the attendance
// popup (kind 10) and the notice (kind 9), which write their texts in the player's language,
// and then the touch prompt. Offscreen, in both languages, with a screenshot of a turned page.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/ProgramRun.h"
#include "support/ScriptRun.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::Has;
using quorvane::test::IsRunnable;
using quorvane::test::RunScript;
using quorvane::test::ScopedEnv;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::ServerProcess;
using quorvane::test::TempDir;

constexpr const char* kFieldKey = "PopupScriptKey01";

class PopupScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IsRunnable(BuiltProgramPath("quorvane")));
        m_dir.WriteFile("home/player-id", "gPopupScript0001\n");
        m_server = std::make_unique<ServerProcess>(m_dir.Path() + "/server.db", kFieldKey,
                                                   std::vector<std::string>{});
        ASSERT_NE(m_server->Port(), 0) << m_server->LogText();
    }

    ScriptResult Run(const std::string& script, const std::string& language) {
        ScriptOptions options;
        options.server = m_server->Address();
        options.fieldKey = kFieldKey;
        options.arguments = "--offscreen --lang " + language;
        options.home = m_dir.Path() + "/home-" + language;
        return RunScript(script, m_dir.Path(), options);
    }

    TempDir m_dir;
    ScopedEnv m_name{"QUORVANE_PLAYER_NAME", std::string("Tester")};
    ScopedEnv m_signIn{"QUORVANE_SIGNIN", std::nullopt};
    std::unique_ptr<ServerProcess> m_server;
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
