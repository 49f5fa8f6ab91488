/*
 * Turns the operations that screens call into named static calls on the host activity class. An
 * operation reads the class path from the current settings, packs it with its arguments into a
 * closure, and hands that to PostHostCall; only isSignedIn uses RunHostCallAndWait, as it needs
 * the answer. The closure then picks the JniCaller overload whose parameter types match the Java
 * signature. IsHostRunning and the two identifier getters make no Java call.
 */
#include "host/JniBridge.h"

#include "host/HostCallThread.h"
#include "host/HostSettings.h"
#include "host/JniCaller.h"
#include "host/ProcessJavaVM.h"

namespace game {

namespace {

// Returned by value, so each closure owns its class path and a later settings change cannot touch
// a call already made.
std::string HostClass() {
    return CurrentHostSettings().hostClassPath;
}

// The calls whose answer nobody reads go to the host call thread (host/HostCallThread.h),
// in order. The host class is taken when the call is made, as a direct call takes it.
void CallVoid(const char* method) {
    // The method name is captured as a bare pointer and must outlive the posted call; the callers
    // here pass string literals.
    PostHostCall(
        [method, cls = HostClass()] { JniCaller::jniCommonVoidCall(method, cls.c_str()); });
}

void CallVoidWithText(const char* method, const std::string& text) {
    // The text is copied, since c_str() is taken only when the closure runs, when the caller's
    // string may be gone.
    PostHostCall([method, cls = HostClass(), text] {
        JniCaller::jniCommonVoidCall(method, cls.c_str(), text.c_str());
    });
}

}  // namespace

void JniBridge::signIn() {
    CallVoid("GPGSSignIn");
}

void JniBridge::signOut() {
    CallVoid("GPGSSignOut");
}

bool JniBridge::isSignedIn() {
    bool signedIn = false;
    // Capturing the local by reference works only because this call waits; with PostHostCall the
    // closure could write to a dead stack slot.
    RunHostCallAndWait([&signedIn, cls = HostClass()] {
        signedIn = JniCaller::jniCommonBoolCall("isSignedIn", cls.c_str());
    });
    return signedIn;
}

void JniBridge::submitScore(const std::string& leaderboardId, int score) {
    PostHostCall([cls = HostClass(), leaderboardId, score] {
        JniCaller::jniCommonVoidCall("submitScore", cls.c_str(), leaderboardId.c_str(), score);
    });
}

void JniBridge::unlockAchievement(const std::string& achievementId) {
    CallVoidWithText("unlockAchievement", achievementId);
}

void JniBridge::incrementAchievement(const std::string& achievementId, int steps) {
    PostHostCall([cls = HostClass(), achievementId, steps] {
        JniCaller::jniCommonVoidCall("incrementAchievement", cls.c_str(), achievementId.c_str(),
                                     steps);
    });
}

void JniBridge::showLeaderboards() {
    CallVoid("showLeaderboards");
}

void JniBridge::showLeaderboard(const std::string& leaderboardId) {
    CallVoidWithText("showLeaderboard", leaderboardId);
}

void JniBridge::showAchievements() {
    CallVoid("showAchievements");
}

void JniBridge::shareSendMsg(const std::string& text) {
    CallVoidWithText("shareSendMsg", text);
}

int JniBridge::InAppBuyItem(const std::string& productId) {
    // The host's answer is not read: the outcome comes through the callbacks.
    PostHostCall([cls = HostClass(), productId] {
        JniCaller::jniCommonBoolCall("InAppBuyItem", cls.c_str(), productId.c_str());
    });
    return 0;
}

void JniBridge::KeepScreen(bool on) {
    PostHostCall(
        [cls = HostClass(), on] { JniCaller::jniCommonVoidCall("KeepScreen", cls.c_str(), on); });
}

void JniBridge::setVibrate() {
    CallVoid("setVibrate");
}

void JniBridge::showReview() {
    CallVoid("showReview");
}

bool JniBridge::IsHostRunning() {
    return GetProcessJavaVM() != nullptr;
}

void JniBridge::showAd() {
    CallVoid("showAd");
}

void JniBridge::hideAd() {
    CallVoid("hideAd");
}

void JniBridge::showFullAds() {
    CallVoid("showFullAds");
}

void JniBridge::setNotify(bool on) {
    // The host's method name starts with a capital S, unlike this member's.
    PostHostCall(
        [cls = HostClass(), on] { JniCaller::jniCommonVoidCall("SetNotify", cls.c_str(), on); });
}

std::string JniBridge::LeaderboardID() {
    return CurrentHostSettings().leaderboardId;
}

std::string JniBridge::AchievementID(size_t index) {
    // One copy of the settings serves both the bounds check and the read, so the two cannot
    // disagree.
    const HostSettings settings = CurrentHostSettings();
    return index < settings.achievementIds.size() ? settings.achievementIds[index] : std::string();
}

}  // namespace game
