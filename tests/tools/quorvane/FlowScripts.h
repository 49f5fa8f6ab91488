#pragma once

#include <string>

// The script driver's way through the first screens as a player takes it, shared by the
// driver tests so that a change of the start (one more popup, a slower check) is made once.
// Each part ends on the screen it names, settled: the ranking screen has read its lists, the
// ready screen has slid in.
namespace flow_script {

// The prompt the title shows once the sign-in is done, in "en" or "ko".
inline std::string TouchPrompt(const std::string& language) {
    return language == "ko" ? "화면을 터치해 주세요." : "Screen to touch.";
}

// From the title's touch prompt to the ranking screen.
inline std::string PromptToRanking(const std::string& language) {
    return "until-text 20 " + TouchPrompt(language) +
           "\n"
           "tap 360 640\n"
           "until RankingScene 20\n"
           "wait 2\n";
}

// From the attendance popup of the day's first start (1,000 free game money) to the ranking
// screen.
inline std::string AttendanceToRanking(const std::string& language) {
    return "until PopupClass 20\n"
           "tapw bt_ok\n" +
           PromptToRanking(language);
}

// A first start on a new device: the terms are agreed to (the check box shows once the
// version check is done, well within 3 s), then the attendance popup and the prompt.
inline std::string FirstStartToRanking(const std::string& language = "en") {
    return "until TitleScene 10\n"
           "wait 3\n"
           "tapw cb_personal\n" +
           AttendanceToRanking(language);
}

// A first start of a new account on a device that has run the game before: the terms were
// agreed to then.
inline std::string UsedDeviceFirstStartToRanking(const std::string& language = "en") {
    return "until TitleScene 10\n" + AttendanceToRanking(language);
}

// A later start of the same device the same day: no terms, no attendance popup.
inline std::string LaterStartToRanking(const std::string& language = "en") {
    return "until TitleScene 10\n" + PromptToRanking(language);
}

// From the ranking screen's start button to the ready screen.
inline std::string RankingToReady() {
    return "tapw bt_start\n"
           "until ReadyGame 20\n"
           "wait 1\n";
}

// From the ready screen back to the ranking screen and in again: the second visit of a run.
inline std::string ReadyAgain() {
    return "back\n"
           "until RankingScene 20\n"
           "wait 2\n" +
           RankingToReady();
}

}  // namespace flow_script
