#pragma once

#include <cstddef>
#include <string>

namespace game {

// The host contract seen from the screens: one static operation per host method, each a
// static method of the host activity class (the host class setting of host/HostSettings.h).
// Screens call only these. With no host (no JVM, or the method missing) an operation does
// nothing and isSignedIn answers false. Called on the frame-loop thread; while a host call
// thread is installed (host/HostCallThread.h) the operations run there in the order they were
// made, and isSignedIn waits for its answer.
class JniBridge {
public:
    // "GPGSSignIn" "()V": starts the sign-in; the answer comes through LoginSuccess.
    static void signIn();
    // "GPGSSignOut" "()V"
    static void signOut();
    // "isSignedIn" "()Z": the host's answer, false when there is none.
    static bool isSignedIn();
    // "submitScore" "(Ljava/lang/String;I)V": the score in display units.
    static void submitScore(const std::string& leaderboardId, int score);
    // "unlockAchievement" "(Ljava/lang/String;)V"
    static void unlockAchievement(const std::string& achievementId);
    // "incrementAchievement" "(Ljava/lang/String;I)V"
    static void incrementAchievement(const std::string& achievementId, int steps);
    // "showLeaderboards" "()V"
    static void showLeaderboards();
    // "showLeaderboard" "(Ljava/lang/String;)V"
    static void showLeaderboard(const std::string& leaderboardId);
    // "showAchievements" "()V"
    static void showAchievements();
    // "shareSendMsg" "(Ljava/lang/String;)V"
    static void shareSendMsg(const std::string& text);
    // "InAppBuyItem" "(Ljava/lang/String;)Z": starts the billing flow. Always 0: the host's
    // answer is ignored, the outcome comes through SendReceiptNumber and SendResult.
    static int InAppBuyItem(const std::string& productId);
    // "KeepScreen" "(Z)V"
    static void KeepScreen(bool on);
    // "setVibrate" "()V"
    static void setVibrate();
    // "showReview" "()V"
    static void showReview();
    // "showAd", "hideAd", "showFullAds" "()V"
    static void showAd();
    static void hideAd();
    static void showFullAds();
    // "SetNotify" "(Z)V": switches push notifications.
    static void setNotify(bool on);

    // A host activity runs in this process (its JVM is up), so a host method that answers
    // later through a callback (SetButtonEnable 11000 after showReview) can be awaited.
    static bool IsHostRunning();

    // The configured identifiers (host/HostSettings.h).
    static std::string LeaderboardID();
    static std::string AchievementID(size_t index);  // 0 to 4; empty outside
};

}  // namespace game
