#pragma once

namespace game {

// Every overlay (the message popup, the store, the result screen and the small popups) tells
// the screen beneath it what happened through one notification named after the overlay's
// class, whose payload is a decimal code written as "%d": ten times the overlay's number plus
// an event digit (1 opened, 2 the main button, 3 the second button, 4 and 5 the store's
// further outcomes). The screen observes the names of the overlays it hosts and acts on the
// codes. This is the one table of those names and codes: the posting overlay and the
// observing screens both use it.
namespace popup_notification {

// The result screen laid over the game screen.
inline constexpr const char* kGameResultPopup = "GameResultPopup";
inline constexpr int kGameResultOpened = 1;
inline constexpr int kGameResultClosed = 2;

inline constexpr const char* kPopupSettings = "PopupSettings";
inline constexpr int kSettingsClosed = 12;

inline constexpr const char* kPopupPause = "PopupPause";
inline constexpr int kPauseOpened = 21;
inline constexpr int kPauseToMain = 22;
inline constexpr int kPauseResume = 23;

inline constexpr const char* kPopupExit = "PopupExit";
inline constexpr int kExitQuit = 32;
inline constexpr int kExitStay = 33;

inline constexpr const char* kItemStore = "ItemStore";
inline constexpr int kStorePurchaseStarted = 41;
inline constexpr int kStoreClosed = 42;
inline constexpr int kStorePurchaseAnswered = 44;
inline constexpr int kStoreAccountUpdated = 45;

inline constexpr const char* kPopupReview = "PopupReview";
inline constexpr int kReviewNow = 52;
inline constexpr int kReviewNotNow = 53;

inline constexpr const char* kPopupMission = "PopupMission";
inline constexpr int kMissionClosed = 62;

// The message popup: its number is 100 + kind - 1 for kinds 1 to 10, and 120 for kind 12.
inline constexpr const char* kPopupClass = "PopupClass";
inline constexpr int kUpdateConfirmed = 1002;   // kind 1, update required
inline constexpr int kRewardClosed = 1022;      // kind 3, reward received
inline constexpr int kNetworkClosed = 1032;     // kind 4, network error
inline constexpr int kMoneyToStore = 1042;      // kind 5, not enough game money: the store
inline constexpr int kMoneyCancelled = 1043;    // kind 5: stay
inline constexpr int kTermsClosed = 1062;       // kind 7, personal-information terms
inline constexpr int kLevelUpClosed = 1072;     // kind 8, level up
inline constexpr int kNoticeClosed = 1082;      // kind 9, notice
inline constexpr int kAttendanceClosed = 1092;  // kind 10, daily attendance reward
inline constexpr int kHelpClosed = 1202;        // kind 12, help

}  // namespace popup_notification

}  // namespace game
