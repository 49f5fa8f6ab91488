#pragma once

#include <string>

namespace game {

// What the host's six native entry points do, as plain functions (host/NativeEntryPoints.h
// holds the JNI wrappers, which copy the host's byte arrays into zero-terminated texts and
// call these). Every one may be called from any thread:
// - SetData stores device facts into the thread-safe server environment record at once;
//   g_bGCMIDResult is stored (release) after the push id it announces.
// - The others touch screens, the player record or the statistics sender, which belong to
//   the frame loop, so they hand their work to it (Director::runOnFrameLoop) and it runs at
//   the start of the next tick, in call order. LoginSuccess's work stores the player id and
//   name (player record and statistics sender) first and then g_bFuncResult and
//   g_bLoginSuccess, in this order, so a poll that sees the flags also sees the strings.
namespace HostCallbacks {

// The sign-in text's separator between the player id, the name and an ignored tail.
inline constexpr const char* kSignInSeparator = "#@!";

// SetButtonEnable codes: 10000 to 10004 restore the buttons of the ready, ranking and result
// screens that exist; 11000 re-registers the ready screen's touch and key handling.
inline constexpr int kFirstButtonCode = 10000;
inline constexpr int kLastButtonCode = 10004;
inline constexpr int kReadyTouchKeyCode = 11000;

// Stores one device fact; an unknown key (the comparison is exact and case-sensitive) is
// ignored. Fixed fields keep at most their width less one byte. A null text counts as empty.
void SetData(const char* key, const char* value);

// The player id is the text before the first separator; the name is what follows it, up to a
// second separator if there is one. A text without a separator is all id, with an empty name.
void LoginSuccess(bool finished, bool success, const char* text);

void SetButtonEnable(int code);

// The store's purchase outcome: SuccessResult or FailedResult; when no store shows it goes
// to g_purchaseAnswerWithoutStore (state/HostScreens.h), if set.
void SendResult(bool ok);

// Sends the receipt transaction through the statistics sender.
void SendReceiptNumber(const char* receipt);

// Reports one advertisement view through the statistics sender.
void SendViewAdUDP();

// The desktop host's notice over the game (host/HostNotice.h), shown at the next frame.
void ShowNotice(const char* text);
// The desktop host's billing dialog for the product (host/HostBilling.h), shown at the next
// frame.
void ShowBillingDialog(const char* productId);

// The player id and name of a sign-in text.
struct SignInName {
    std::string id;
    std::string name;
};
SignInName SplitSignInText(const std::string& text);

}  // namespace HostCallbacks

}  // namespace game
