#include "host/JniBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/HostCallThread.h"
#include "host/HostSettings.h"
#include "host/JavaHost.h"
#include "host/JniCaller.h"

using namespace game;

namespace {

using host_test::ClearRecordedCalls;
using host_test::RecordedCalls;
using Calls = std::vector<std::string>;

// Runs each test against the recording host with its own identifiers.
class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = CurrentHostSettings();
        // Starts from a copy of the current settings, so fields not set below keep their values.
        HostSettings settings = m_saved;
        settings.hostClassPath = host_test::kRecordingHost;
        settings.leaderboardId = "CgkIboardTEST00AAA";
        settings.achievementIds = {"CgkIach1", "CgkIach2", "CgkIach3", "CgkIach4", "CgkIach5"};
        SetHostSettings(settings);
        // The log outlasts a test; clearing it last gives each test an empty one.
        ClearRecordedCalls();
    }
    void TearDown() override { SetHostSettings(m_saved); }

    // The settings are shared by the whole test program, so the original values must come back
    // even after a failed test; gtest runs TearDown in that case too.
    HostSettings m_saved;
};

struct OperationCase {
    std::function<void()> operation;
    const char* recorded;
};

// Every operation and the line the recording host writes for it.
std::vector<OperationCase> EveryOperation() {
    return {
        {[] { JniBridge::signIn(); }, "GPGSSignIn()"},
        {[] { JniBridge::signOut(); }, "GPGSSignOut()"},
        {[] { JniBridge::submitScore(JniBridge::LeaderboardID(), 1234); },
         "submitScore(CgkIboardTEST00AAA,1234)"},
        {[] { JniBridge::unlockAchievement("CgkIx"); }, "unlockAchievement(CgkIx)"},
        {[] { JniBridge::incrementAchievement("CgkIy", 3); }, "incrementAchievement(CgkIy,3)"},
        {[] { JniBridge::showLeaderboards(); }, "showLeaderboards()"},
        {[] { JniBridge::showLeaderboard("CgkIz"); }, "showLeaderboard(CgkIz)"},
        {[] { JniBridge::showAchievements(); }, "showAchievements()"},
        {[] { JniBridge::shareSendMsg("\xEC\xA0\x90\xEC\x88\x98 12,340 \xF0\x9F\x8E\x89"); },
         "shareSendMsg(\xEC\xA0\x90\xEC\x88\x98 12,340 \xF0\x9F\x8E\x89)"},
        {[] { JniBridge::KeepScreen(false); }, "KeepScreen(false)"},
        {[] { JniBridge::setVibrate(); }, "setVibrate()"},
        {[] { JniBridge::showReview(); }, "showReview()"},
        {[] { JniBridge::showAd(); }, "showAd()"},
        {[] { JniBridge::hideAd(); }, "hideAd()"},
        {[] { JniBridge::showFullAds(); }, "showFullAds()"},
        {[] { JniBridge::setNotify(true); }, "SetNotify(true)"},
    };
}

TEST_F(JniBridgeTest, EveryOperationReachesItsHostMethodWithItsArguments) {
    Calls expected;
    for (const auto& c : EveryOperation()) {
        c.operation();
        expected.push_back(c.recorded);
    }
    EXPECT_EQ(RecordedCalls(), expected);
}

// With a host call thread the operations return before the host has run them, and every one
// still reaches its host method with its arguments, in the order they were made.
TEST_F(JniBridgeTest, OnTheHostCallThreadEveryOperationReachesTheHostInOrder) {
    HostCallThread thread(host_test::TestHost()->GetJavaVM());
    std::promise<void> release;
    PostHostCall([held = release.get_future().share()] { held.wait(); });
    Calls expected;
    for (const auto& c : EveryOperation()) {
        c.operation();
        expected.push_back(c.recorded);
    }
    EXPECT_TRUE(RecordedCalls().empty()) << "an operation waited for the host";
    release.set_value();
    DrainHostCalls();
    EXPECT_EQ(RecordedCalls(), expected);
}

// isSignedIn reads the host's answer, so it waits for it, after the calls made before it.
TEST_F(JniBridgeTest, OnTheHostCallThreadSignedInWaitsForTheAnswerAfterTheEarlierCalls) {
    HostCallThread thread(host_test::TestHost()->GetJavaVM());
    const struct { bool answer; } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        ClearRecordedCalls();
        JniCaller::jniCommonVoidCall("setSignedInAnswer", host_test::kRecordingHost, c.answer);
        JniBridge::signIn();
        JniBridge::KeepScreen(false);
        EXPECT_EQ(JniBridge::isSignedIn(), c.answer);
        EXPECT_EQ(RecordedCalls(), (Calls{"GPGSSignIn()", "KeepScreen(false)", "isSignedIn()"}));
    }
}

TEST_F(JniBridgeTest, FiveAchievementsUnlockInOrder) {
    for (size_t i = 0; i < kAchievementCount; ++i) {
        JniBridge::unlockAchievement(JniBridge::AchievementID(i));
    }
    EXPECT_EQ(RecordedCalls(), (Calls{"unlockAchievement(CgkIach1)", "unlockAchievement(CgkIach2)",
                                      "unlockAchievement(CgkIach3)", "unlockAchievement(CgkIach4)",
                                      "unlockAchievement(CgkIach5)"}));
    // Valid indexes are 0 to 4; index 5 gives an empty id instead of reading past the list.
    EXPECT_EQ(JniBridge::AchievementID(kAchievementCount), "");
}

// The recording host answers true; the operation ignores it.
TEST_F(JniBridgeTest, PurchaseReturnsZeroWhateverTheHostAnswers) {
    EXPECT_EQ(JniBridge::InAppBuyItem("quorvane.coins.100"), 0);
    // The result 0 alone could also mean that no call was made, so the log has to show that the
    // request arrived.
    EXPECT_EQ(RecordedCalls(), Calls{"InAppBuyItem(quorvane.coins.100)"});
}

TEST_F(JniBridgeTest, SignedInIsTheHostsAnswer) {
    host_test::CallStaticVoid(host_test::kRecordingHost, "clear");
    EXPECT_FALSE(JniBridge::isSignedIn());
    HostSettings settings = CurrentHostSettings();
    settings.hostClassPath = host_test::kMinimalHost;  // has no isSignedIn
    SetHostSettings(settings);
    EXPECT_FALSE(JniBridge::isSignedIn());
    // Both answers were false for different reasons: the first came from the host, the second from
    // a missing method. One log line for two calls tells them apart.
    EXPECT_EQ(RecordedCalls(), Calls{"isSignedIn()"});
}

// A host class that lacks "showReview" is not called and the operation returns normally;
// the next operation on that host still works.
TEST_F(JniBridgeTest, MissingShowReviewDoesNothing) {
    HostSettings settings = CurrentHostSettings();
    settings.hostClassPath = host_test::kMinimalHost;
    SetHostSettings(settings);
    JniBridge::showReview();
    JniBridge::setVibrate();
    // MinimalHost writes to the same log with its class name in front, so this single line shows
    // that showReview left no trace.
    EXPECT_EQ(RecordedCalls(), Calls{"MinimalHost.setVibrate()"});
}

}  // namespace
