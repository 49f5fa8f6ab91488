#include "host/JniBridge.h"

#include "host/HostSettings.h"
#include "host/JniCaller.h"
#include "host/ProcessJavaVM.h"

namespace game {

namespace {

std::string HostClass() {
    return CurrentHostSettings().hostClassPath;
}

void CallVoid(const char* method) {
    JniCaller::jniCommonVoidCall(method, HostClass().c_str());
}

}  // namespace

void JniBridge::signIn() {
    CallVoid("GPGSSignIn");
}

void JniBridge::signOut() {
    CallVoid("GPGSSignOut");
}

bool JniBridge::isSignedIn() {
    return JniCaller::jniCommonBoolCall("isSignedIn", HostClass().c_str());
}

void JniBridge::submitScore(const std::string& leaderboardId, int score) {
    JniCaller::jniCommonVoidCall("submitScore", HostClass().c_str(), leaderboardId.c_str(), score);
}

void JniBridge::unlockAchievement(const std::string& achievementId) {
    JniCaller::jniCommonVoidCall("unlockAchievement", HostClass().c_str(), achievementId.c_str());
}

void JniBridge::incrementAchievement(const std::string& achievementId, int steps) {
    JniCaller::jniCommonVoidCall("incrementAchievement", HostClass().c_str(), achievementId.c_str(),
                                 steps);
}

void JniBridge::showLeaderboards() {
    CallVoid("showLeaderboards");
}

void JniBridge::showLeaderboard(const std::string& leaderboardId) {
    JniCaller::jniCommonVoidCall("showLeaderboard", HostClass().c_str(), leaderboardId.c_str());
}

void JniBridge::showAchievements() {
    CallVoid("showAchievements");
}

void JniBridge::shareSendMsg(const std::string& text) {
    JniCaller::jniCommonVoidCall("shareSendMsg", HostClass().c_str(), text.c_str());
}

int JniBridge::InAppBuyItem(const std::string& productId) {
    JniCaller::jniCommonBoolCall("InAppBuyItem", HostClass().c_str(), productId.c_str());
    return 0;
}

void JniBridge::KeepScreen(bool on) {
    JniCaller::jniCommonVoidCall("KeepScreen", HostClass().c_str(), on);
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
    JniCaller::jniCommonVoidCall("SetNotify", HostClass().c_str(), on);
}

std::string JniBridge::LeaderboardID() {
    return CurrentHostSettings().leaderboardId;
}

std::string JniBridge::AchievementID(size_t index) {
    const HostSettings settings = CurrentHostSettings();
    return index < settings.achievementIds.size() ? settings.achievementIds[index] : std::string();
}

}  // namespace game
