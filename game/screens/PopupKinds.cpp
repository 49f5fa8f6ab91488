/*
 * Holds the fixed table that ties each popup kind to its layout, button codes and page count, and
 * looks entries up by kind number.
 */
#include "screens/PopupKinds.h"

#include "screens/PopupNotifications.h"

namespace game {

namespace {

namespace pn = popup_notification;

// Only the money kind has a second code, and only the terms and help kinds have pages, 13 and 8.
constexpr PopupKind kKinds[] = {
    {popup_kind::kUpdate, "android/json/update.json", pn::kUpdateConfirmed, 0, 0},
    {popup_kind::kReward, "android/json/reward.json", pn::kRewardClosed, 0, 0},
    {popup_kind::kNetwork, "android/json/network.json", pn::kNetworkClosed, 0, 0},
    {popup_kind::kMoney, "android/json/money.json", pn::kMoneyToStore, pn::kMoneyCancelled, 0},
    {popup_kind::kTerms, "android/json/personal.json", pn::kTermsClosed, 0, 13},
    {popup_kind::kLevelUp, "android/json/levelup.json", pn::kLevelUpClosed, 0, 0},
    {popup_kind::kNotice, "android/json/notice.json", pn::kNoticeClosed, 0, 0},
    {popup_kind::kDaily, "android/json/daily.json", pn::kAttendanceClosed, 0, 0},
    {popup_kind::kHelp, "android/json/help.json", pn::kHelpClosed, 0, 8},
};

}  // namespace

// The kind numbers have gaps, so entries are matched by value and not by position: 2 finds nothing
// and gives null. The returned pointer refers to the static table, stays valid and must not be
// freed.
const PopupKind* FindPopupKind(int kind) {
    for (const PopupKind& entry : kKinds) {
        if (entry.kind == kind) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace game
