// The title screen's answer to every refusal of the profile steps: the built application
// under its script driver, signed in by the desktop host, against a small in-test server that
// answers each request code as the case says. Only "9904" on the profile query means a new
// player; every other refusal (and a refused time query after a found profile, and a refused
// creation) opens the network popup and sends nothing more, so nothing can be written over
// the profile the server holds.
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"
#include "support/ProgramRun.h"
#include "support/ScriptRun.h"
#include "support/TestEnvironment.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::IsRunnable;
using quorvane::test::LoopbackServer;
using quorvane::test::RunScript;
using quorvane::test::ScopedEnv;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::TempDir;

// A stored profile: result, second status, stamp, name, then the 30 profile values (50,000
// game money in field 5).
std::string StoredProfile() {
    std::string reply = "0000&0&20261225120000&54455354&0&50000&0&7&1234&9&5&0&3&3&1&&20261225";
    reply += "&0&&";
    for (int i = 0; i < 9; ++i) {
        reply += "0&";
    }
    reply += "0&0&0&0&0&0&";
    return reply;
}

struct Case {
    const char* what;
    std::map<std::string, std::string> replies;  // by request code; "" closes unanswered
    std::vector<std::string> neverSent;          // request codes that must not follow
    const char* line;  // the failure's line on standard error: what failed and why
};

class TitleRefusalTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(IsRunnable(BuiltProgramPath("quorvane"))); }
};

TEST_F(TitleRefusalTest, OnlyTheNoAccountCodeCreatesAProfileAndEveryOtherRefusalStops) {
    const Case cases[] = {
        {"a failing server on the profile query",
         {{"0204", "9909&0&"}},
         {"0202", "0203", "0601"},
         "TitleScene CheckUserInfo failed: network popup (the server answered \"9909\" (a code "
         "this client does not know))"},
        {"a busy server on the profile query",
         {{"0204", "9910"}},
         {"0202", "0203", "0601"},
         "TitleScene CheckUserInfo failed: network popup (the server answered \"9910\""},
        {"no reply to the profile query",
         {{"0204", ""}},
         {"0202", "0203", "0601"},
         "closed the connection without a reply (busy or failing; try again))"},
        {"a refused time query after a found profile",
         {{"0204", StoredProfile()}, {"0299", "9910"}},
         {"0202", "0203", "0601"},
         "TitleScene CheckUserInfo failed: network popup (the server answered \"9910\""},
        {"a refused creation after no account",
         {{"0204", "9904&0&"}, {"0202", "9905&0&"}},
         {"0203", "0601"},
         "TitleScene CheckInsertUserInfo failed: network popup (the server answered \"9905\" "
         "(the profile exists already))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> replies = c.replies;
        replies.emplace("0001", "0000&1&");
        replies.emplace("0299", "0000&0&20261225120000&");
        LoopbackServer server([replies](const std::string& request) {
            const auto reply = replies.find(request.substr(0, 4));
            return reply == replies.end() ? std::string("9902&0&") : reply->second;
        });
        TempDir dir;
        dir.WriteFile("home/player-id", "gRefusal\n");
        ScriptOptions options;
        options.server = "127.0.0.1:" + std::to_string(server.Port());
        options.arguments = "--lang en";
        const ScriptResult run =
            RunScript("until TitleScene 10\nwait 3\ntapw cb_personal\nuntil PopupClass 30\nstate\n",
                      dir.Path(), options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.StateLines().size(), 1u);
        EXPECT_NE(run.StateLines()[0].find("{\"name\":\"PopupClass\",\"kind\":4}"),
                  std::string::npos)
            << run.StateLines()[0];
        std::string sent;
        for (const std::string& request : server.Requests()) {
            sent += request.substr(0, 4) + " ";
        }
        EXPECT_NE(sent.find("0204"), std::string::npos) << sent;
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
        for (const std::string& code : c.neverSent) {
            EXPECT_EQ(sent.find(code), std::string::npos) << code << " in " << sent;
        }
    }
}

}  // namespace
