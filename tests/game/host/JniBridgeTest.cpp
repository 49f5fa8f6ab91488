#include "host/JniBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/HostSettings.h"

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
        HostSettings settings = m_saved;
        settings.hostClassPath = host_test::kRecordingHost;
        settings.leaderboardId = "CgkIboardTEST00AAA";
        settings.achievementIds = {"CgkIach1", "CgkIach2", "CgkIach3", "CgkIach4", "CgkIach5"};
        SetHostSettings(settings);
        ClearRecordedCalls();
    }
    void TearDown() override { SetHostSettings(m_saved); }

    HostSettings m_saved;
};

TEST_F(JniBridgeTest, EveryOperationReachesItsHostMethodWithItsArguments) {
    const struct {
        std::function<void()> operation;
        const char* recorded;
    } cases[] = {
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
    Calls expected;
    for (const auto& c : cases) {
        c.operation();
        expected.push_back(c.recorded);
    }
    EXPECT_EQ(RecordedCalls(), expected);
}

TEST_F(JniBridgeTest, FiveAchievementsUnlockInOrder) {
    for (size_t i = 0; i < kAchievementCount; ++i) {
        JniBridge::unlockAchievement(JniBridge::AchievementID(i));
    }
    EXPECT_EQ(RecordedCalls(), (Calls{"unlockAchievement(CgkIach1)", "unlockAchievement(CgkIach2)",
                                      "unlockAchievement(CgkIach3)", "unlockAchievement(CgkIach4)",
                                      "unlockAchievement(CgkIach5)"}));
    EXPECT_EQ(JniBridge::AchievementID(kAchievementCount), "");
}

// The recording host answers true; the operation ignores it.
TEST_F(JniBridgeTest, PurchaseReturnsZeroWhateverTheHostAnswers) {
    EXPECT_EQ(JniBridge::InAppBuyItem("quorvane.coins.100"), 0);
    EXPECT_EQ(RecordedCalls(), Calls{"InAppBuyItem(quorvane.coins.100)"});
}

TEST_F(JniBridgeTest, SignedInIsTheHostsAnswer) {
    host_test::CallStaticVoid(host_test::kRecordingHost, "clear");
    EXPECT_FALSE(JniBridge::isSignedIn());
    HostSettings settings = CurrentHostSettings();
    settings.hostClassPath = host_test::kMinimalHost;  // has no isSignedIn
    SetHostSettings(settings);
    EXPECT_FALSE(JniBridge::isSignedIn());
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
    EXPECT_EQ(RecordedCalls(), Calls{"MinimalHost.setVibrate()"});
}

}  // namespace
