// The logo and title screens as a player meets them: the built application under its script
// driver, the real Java desktop host signing in, against a quorvane-server this test starts
// on a free port with a database of its own. What the server stored is read back through the
// protocol (quorvane-cli), the statistics from the server's database once it has stopped.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "support/BreakingProxy.h"
#include "support/LoopbackServer.h"
#include "support/RefusingPort.h"
#include "support/TestEnvironment.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::BreakingProxy;
using quorvane::test::Count;
using quorvane::test::Has;
using quorvane::test::JsonText;
using quorvane::test::LoopbackServer;
using quorvane::test::ScopedEnv;
using quorvane::test::ScriptResult;

constexpr const char* kFieldKey = "TitleFlowKey0001";
constexpr const char* kPlayerId = "gTitleFlow000001";
constexpr const char* kPushId = "desktop:00000000000000000042";
constexpr const char* kVersion = "20140926.1";

// From the title's appearance to the attendance popup of a first start (a touch beside its
// button does nothing), its close, the touch prompt and the touch that opens the ranking
// screen. The check box shows once the version check is done, well within 3 s.
constexpr const char* kFirstStart =
    "until TitleScene 10\n"
    "wait 3\n"
    "state\n"
    "tapw cb_personal\n"
    "until PopupClass 20\n"
    "tap 60 60\n"
    "wait 1\n"
    "state\n"
    "tapw bt_ok\n"
    "until-text 10 Screen to touch.\n"
    "state\n"
    "tap 360 640\n"
    "until RankingScene 20\n"
    "state\n";

// The first start up to the popup the failure opens, its close, and a state line that the
// driver cannot print because closing that popup ended the application.
constexpr const char* kFirstStartToFailure =
    "until TitleScene 10\n"
    "wait 3\n"
    "tapw cb_personal\n"
    "until PopupClass 20\n"
    "state\n"
    "tapw bt_ok\n"
    "wait 2\n"
    "state\n";

constexpr const char* kEnded = "the application has ended";

// Each test starts its server with the arguments it needs.
class TitleFlowTest : public FlowFixture {
protected:
    TitleFlowTest() : FlowFixture(kFieldKey, kPlayerId) { m_serverAtSetUp = false; }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FlowFixture::SetUp());
        // The desktop host's device: a known player id and push id in the settings folder.
        m_dir.WriteFile("home/push-id", std::string(kPushId) + "\n");
    }

    // Requests of the code the server answered with "0000", or with any code.
    int Requests(const std::string& code) {
        return Count(m_server->LogText(), "request code(" + code + ") result(0000)");
    }
    int RequestsAnswered(const std::string& code) {
        return Count(m_server->LogText(), "request code(" + code + ")");
    }

    // The texts of the stored statistics of one code, in arrival order.
    std::vector<std::string> StoredStatistics(const std::string& code) {
        return FlowFixture::StoredStatistics(code, "text");
    }
};

TEST_F(TitleFlowTest, AFirstStartAgreesSignsInCreatesTheProfileAndStoresTheAttendanceReward) {
    StartServer();
    const ScriptResult run = Run(kFirstStart);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 4u);
    // The terms step: nothing signed in, no popup.
    EXPECT_TRUE(Has(run.StateLines()[0], "\"popups\":[],")) << run.StateLines()[0];
    EXPECT_TRUE(Has(run.StateLines()[0], "\"player\":\"\"")) << run.StateLines()[0];
    // The attendance popup, then the prompt with the new player's 1,000 game money.
    EXPECT_TRUE(Has(run.StateLines()[1], "{\"name\":\"PopupClass\",\"kind\":10}"))
        << run.StateLines()[1];
    EXPECT_TRUE(Has(run.StateLines()[2], "\"texts\":[\"Screen to touch.\"]"))
        << run.StateLines()[2];
    EXPECT_TRUE(Has(run.StateLines()[2], std::string("\"player\":\"") + kPlayerId + "\""));
    EXPECT_TRUE(Has(run.StateLines()[2], "\"money\":1000,\"level\":1")) << run.StateLines()[2];
    EXPECT_TRUE(Has(run.StateLines()[3], "\"scene\":\"RankingScene\"")) << run.StateLines()[3];

    const std::string profile = Profile();
    EXPECT_EQ(JsonText(profile, "result_code"), "0000") << profile;
    EXPECT_EQ(JsonText(profile, "FREE_MONEY"), "1000");
    EXPECT_EQ(JsonText(profile, "IL_IS_COMPENSATE"), "1");
    EXPECT_EQ(JsonText(profile, "GCM_ID"), kPushId);
    EXPECT_EQ(JsonText(profile, "USER_LEVEL"), "1");
    EXPECT_EQ(JsonText(profile, "user_name"), "Tester");
    EXPECT_EQ(Requests("0202"), 1);
    EXPECT_EQ(Requests("0203"), 1);
    // The sign-in's statistic, once.
    EXPECT_EQ(StoredStatistics("8001").size(), 1u);
    // The agreement is remembered once the sign-in succeeded.
    EXPECT_TRUE(Has(quorvane::test::ReadFileText(m_dir.Path() + "/home/settings.json"),
                    "\"Used_App\": true"))
        << quorvane::test::ReadFileText(m_dir.Path() + "/home/settings.json");
}

// The terms button opens the terms popup over the terms step; its close gives the step back,
// and the agreement then goes on as usual. Nothing reaches the server before the agreement.
TEST_F(TitleFlowTest, TheTermsPopupOpensFromTheTermsStepAndItsCloseGivesTheStepBack) {
    StartServer();
    const ScriptResult run =
        Run("until TitleScene 10\nwait 3\ntapw bt_view_personal\nuntil PopupClass 10\nstate\n"
            "tapw bt_ok\nwait 1\nstate\ntapw cb_personal\nuntil PopupClass 20\nstate\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 3u);
    EXPECT_TRUE(Has(run.StateLines()[0], "{\"name\":\"PopupClass\",\"kind\":7}"))
        << run.StateLines()[0];
    EXPECT_TRUE(Has(run.StateLines()[1], "\"popups\":[],\"texts\":[],\"player\":\"\""))
        << run.StateLines()[1];
    EXPECT_TRUE(Has(run.StateLines()[2], "\"kind\":10}")) << run.StateLines()[2];
    EXPECT_EQ(Requests("0202"), 1);
}

TEST_F(TitleFlowTest, AReturningPlayerTheSameDayGoesStraightToThePromptWithNoChange) {
    StartServer();
    const ScriptResult first = Run(kFirstStart);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const ScriptResult again = Run("until-text 20 Screen to touch.\nstate\n");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(Has(again.StateLines()[0], "\"popups\":[],")) << again.StateLines()[0];
    EXPECT_TRUE(Has(again.StateLines()[0], "\"money\":1000,")) << again.StateLines()[0];
    // One profile query per start, one creation and one change in all: the first start's.
    EXPECT_EQ(RequestsAnswered("0204"), 2);
    EXPECT_EQ(Requests("0202"), 1);
    EXPECT_EQ(Requests("0203"), 1);
    // No terms step: the check box is never on the screen.
    const ScriptResult terms = Run("until TitleScene 10\nwait 3\ntapw cb_personal\n");
    EXPECT_EQ(terms.exitCode, 4);
    EXPECT_TRUE(Has(terms.err, "tapw: widget \"cb_personal\" is not on the screen")) << terms.err;
    EXPECT_EQ(JsonText(Profile(), "FREE_MONEY"), "1000");
}

TEST_F(TitleFlowTest, ANoticeWithItemsAndThreeRewardsAreStoredOnceAcknowledgedAndShownInOrder) {
    StartServer();
    const ScriptResult first = Run(kFirstStart);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    Admin("notice set --id 77 --type 11 --item 3 --amount 2 --ko 이벤트 --en Event");
    // The server numbers each reward it grants ("reward 5 granted to ..."): the order of the
    // acknowledgements is read back through these numbers.
    std::vector<std::string> sequences;
    for (const char* grant : {" --money 100 --message one", " --item 2 --count 1 --message two",
                              " --money 200 --message three"}) {
        const std::string granted = Admin(std::string("reward grant ") + kPlayerId + grant);
        ASSERT_EQ(granted.rfind("reward ", 0), 0u) << granted;
        sequences.push_back(granted.substr(7, granted.find(' ', 7) - 7));
    }

    std::string script;
    for (int popup = 0; popup < 4; ++popup) {
        script += "until PopupClass 20\nstate\ntapw bt_ok\n";
    }
    script += "until-text 10 Screen to touch.\nstate\n";
    const ScriptResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 5u);
    const int kinds[] = {9, 3, 3, 3};
    for (int popup = 0; popup < 4; ++popup) {
        EXPECT_TRUE(Has(run.StateLines()[popup], "\"popups\":[{\"name\":\"PopupClass\",\"kind\":" +
                                                     std::to_string(kinds[popup]) + "}]"))
            << popup << ": " << run.StateLines()[popup];
    }
    // The three reward popups in the order of the grants, each with its message.
    const char* messages[] = {"\"one\\n", "\"two\\n", "\"three\\n"};
    for (int reward = 0; reward < 3; ++reward) {
        EXPECT_TRUE(Has(run.StateLines()[reward + 1], messages[reward]))
            << reward << ": " << run.StateLines()[reward + 1];
    }
    EXPECT_TRUE(Has(run.StateLines()[4], "\"money\":1300,")) << run.StateLines()[4];

    // One change for the whole grant and one acknowledgement per reward.
    EXPECT_EQ(Requests("0203"), 2);
    EXPECT_EQ(Requests("0504"), 3);
    const std::string profile = Profile();
    EXPECT_EQ(JsonText(profile, "FREE_MONEY"), "1300");
    EXPECT_EQ(JsonText(profile, "ITEM3"), "2");
    EXPECT_EQ(JsonText(profile, "ITEM2"), "1");
    // Nothing is pending any more, and the notice's reward is not given twice.
    EXPECT_EQ(JsonText(Cli(std::string("rewards --player ") + kPlayerId), "result_code"), "9907");
    const ScriptResult third =
        Run("until PopupClass 20\ntapw bt_ok\nuntil-text 10 Screen to touch.\n");
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_EQ(JsonText(Profile(), "ITEM3"), "2");
    EXPECT_EQ(Requests("0203"), 2);

    const std::vector<std::string> texts = StoredStatistics("8101");
    ASSERT_EQ(texts.size(), 4u);
    // Each stored text is the transaction's kind and its text.
    EXPECT_EQ(texts[0], "0001&Daily Compensate Complete SEQ(77)");
    // One per acknowledgement, in the order the rewards were granted.
    for (int reward = 1; reward < 4; ++reward) {
        EXPECT_EQ(texts[reward], "0001&Compensate Complete SEQ(" + sequences[reward - 1] + ")");
    }
}

TEST_F(TitleFlowTest, ARefusedVersionOpensTheUpdatePopupWhichOpensTheStorePageAndEnds) {
    StartServer();
    Admin(std::string("version refuse ") + kVersion);
    const ScriptResult run = Run("until PopupClass 20\nstate\ntapw bt_update\nwait 2\nstate\n");
    EXPECT_EQ(run.exitCode, 4);
    ASSERT_EQ(run.StateLines().size(), 1u) << run.err;
    EXPECT_TRUE(Has(run.StateLines()[0], "\"kind\":1}")) << run.StateLines()[0];
    EXPECT_TRUE(Has(run.err, "DesktopHost showReview")) << run.err;
    EXPECT_TRUE(Has(run.err, kEnded)) << run.err;
    EXPECT_EQ(Requests("0202"), 0);
}

TEST_F(TitleFlowTest, NoServerOpensTheNetworkPopupWhoseCloseEndsTheApplication) {
    quorvane::test::RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    StartServer();
    const ScriptResult run = RunFrom("until PopupClass 30\nstate\ntapw bt_ok\nwait 2\nstate\n",
                                     "127.0.0.1:" + std::to_string(refusing.Port()), "en");
    EXPECT_EQ(run.exitCode, 4);
    ASSERT_EQ(run.StateLines().size(), 1u) << run.err;
    EXPECT_TRUE(Has(run.StateLines()[0], "\"kind\":4}")) << run.StateLines()[0];
    EXPECT_TRUE(Has(run.err, kEnded)) << run.err;
    // The terminal says what a player can act on: nothing answers at that address.
    EXPECT_TRUE(Has(run.err,
                    "TitleScene CheckVersion failed: network popup (no server answers at "
                    "127.0.0.1:" +
                        std::to_string(refusing.Port()) + " (Connection refused))"))
        << run.err;
}

TEST_F(TitleFlowTest, ASignInThatFailsTwiceOrAnswersTooLateOpensTheNetworkPopup) {
    struct Case {
        const char* mode;
        int attempts;
    };
    for (const Case& c : {Case{"fail", 2}, Case{"slow", 1}}) {
        SCOPED_TRACE(c.mode);
        ScopedEnv mode("QUORVANE_SIGNIN", std::string(c.mode));
        StartServer();
        const ScriptResult run = Run(kFirstStartToFailure);
        EXPECT_EQ(run.exitCode, 4);
        ASSERT_EQ(run.StateLines().size(), 1u) << run.err;
        EXPECT_TRUE(Has(run.StateLines()[0], "\"kind\":4}")) << run.StateLines()[0];
        EXPECT_TRUE(Has(run.StateLines()[0], "\"player\":\"\"")) << run.StateLines()[0];
        EXPECT_EQ(Count(run.err, "DesktopHost GPGSSignIn"), c.attempts) << run.err;
        EXPECT_TRUE(Has(run.err, kEnded)) << run.err;
        EXPECT_EQ(RequestsAnswered("0204"), 0);
        m_server->Terminate();
    }
}

// A server that is full closes the connection without a reply: the game meets a lost
// connection (its network popup), never a "new player", and the stored profile is neither
// created over nor changed.
TEST_F(TitleFlowTest, AServerRefusingForLoadNeverOverwritesTheStoredProfile) {
    // The idle connection below must hold the place however long the game takes to reach
    // its first request (a loaded machine, a sanitizer build): the server keeps a silent
    // connection 10 minutes here instead of 2 s.
    StartServer({"--max-connections", "1", "--silent-ms", "600000"});
    // A stored profile of 50,000 game money.
    ASSERT_NO_FATAL_FAILURE(MakePlayer(kPlayerId, "FREE_MONEY=50000"));

    // One idle connection fills the server's only place while the game starts.
    const int hold = quorvane::test::ConnectToLoopback(m_server->Port());
    ASSERT_GE(hold, 0);
    // The version check, the first request, already finds the server full.
    const ScriptResult run = Run("until PopupClass 30\nstate\ntapw bt_ok\nwait 2\nstate\n");
    ::close(hold);

    EXPECT_EQ(run.exitCode, 4);
    ASSERT_EQ(run.StateLines().size(), 1u) << run.err;
    EXPECT_TRUE(Has(run.StateLines()[0], "\"kind\":4}")) << run.StateLines()[0];
    EXPECT_TRUE(Has(run.err, kEnded)) << run.err;
    EXPECT_TRUE(Has(run.err, "CheckVersion failed: network popup")) << run.err;
    const std::string profile = Profile();
    EXPECT_EQ(JsonText(profile, "FREE_MONEY"), "50000") << profile;
    EXPECT_EQ(Requests("0202"), 1);  // the test's own creation only
    EXPECT_EQ(Requests("0203"), 1);  // the test's own change only
}

// A reward naming an item the catalogue does not have (the catalogue holds nine) grants
// nothing and sets no item value; the other rewards of the list are granted as usual. The
// rewards come from a relay in front of the real server, since the server itself never hands
// out such a reward.
TEST_F(TitleFlowTest, ARewardForAnItemOutsideTheCatalogueGrantsNothing) {
    StartServer();
    const ScriptResult first = Run(kFirstStart);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const int port = m_server->Port();
    LoopbackServer relay([port](const std::string& request) {
        const std::string code = request.substr(0, 4);
        if (code == "0501") {
            return std::string(
                "0000&0&3&901^20261225^0^02^10^5^far&902^20261225^0^02^0^4^none&"
                "903^20261225^0^01^^300^money&");
        }
        if (code == "0504") {
            return std::string("0000&0&");
        }
        return BreakingProxy::Forward(port, request);
    });
    std::string script;
    for (int popup = 0; popup < 3; ++popup) {
        script += "until PopupClass 20\nstate\ntapw bt_ok\n";
    }
    script += "until-text 10 Screen to touch.\nstate\n";
    const ScriptResult run = RunFrom(script, "127.0.0.1:" + std::to_string(relay.Port()), "en");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 4u);
    for (int popup = 0; popup < 3; ++popup) {
        EXPECT_TRUE(Has(run.StateLines()[popup], "\"kind\":3}")) << run.StateLines()[popup];
    }
    EXPECT_TRUE(Has(run.StateLines()[3], "\"money\":1300,")) << run.StateLines()[3];
    const std::string profile = Profile();
    EXPECT_EQ(JsonText(profile, "FREE_MONEY"), "1300") << profile;
    for (int item = 1; item <= 9; ++item) {
        EXPECT_EQ(JsonText(profile, "ITEM" + std::to_string(item)), "0") << item;
    }
    EXPECT_EQ(Count(run.err, "is not in the catalogue"), 2) << run.err;
}

}  // namespace

namespace {

// The fault as a player met it: a stored profile of 50,000 game money, and a profile query
// that a busy server refuses (its busy code, or a close without a reply) while every other
// request reaches the real server through a relay. Taking the refusal for a new player would
// send a creation (refused as a duplicate), play on with a new player's values and store the
// attendance change over the profile: 1,000 game money. Nothing of that reaches the server.
TEST_F(TitleFlowTest, ARefusedProfileQueryNeverCreatesOverNorChangesTheStoredProfile) {
    StartServer();
    // A stored profile of 50,000 game money.
    ASSERT_NO_FATAL_FAILURE(MakePlayer(kPlayerId, "FREE_MONEY=50000"));
    for (const char* refusal : {"9910", ""}) {
        SCOPED_TRACE(std::string("profile query answered \"") + refusal + "\"");
        // Each start is this device's first: the terms step, then the sign-in.
        std::remove((m_dir.Path() + "/home/settings.json").c_str());
        const int port = m_server->Port();
        const std::string answer = refusal;
        LoopbackServer relay([port, answer](const std::string& request) {
            return request.compare(0, 4, "0204") == 0 ? answer
                                                      : BreakingProxy::Forward(port, request);
        });
        const ScriptResult run =
            RunFrom(kFirstStartToFailure, "127.0.0.1:" + std::to_string(relay.Port()), "en");
        EXPECT_EQ(run.exitCode, 4);
        ASSERT_EQ(run.StateLines().size(), 1u) << run.err;
        EXPECT_TRUE(Has(run.StateLines()[0], "\"kind\":4}")) << run.StateLines()[0];
        EXPECT_TRUE(Has(run.err, "CheckUserInfo failed: network popup")) << run.err;
        EXPECT_EQ(JsonText(Profile(), "FREE_MONEY"), "50000");
        EXPECT_EQ(Requests("0202"), 1);  // the test's own creation only
        EXPECT_EQ(RequestsAnswered("0202"), 1);
        EXPECT_EQ(Requests("0203"), 1);  // the test's own change only
    }
}

}  // namespace
