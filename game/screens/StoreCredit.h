#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

class CAccountProcess;
class UserData;

// A store purchase the billing confirmed and the server has not stored yet. It is written to
// the settings store before the account update goes out and erased only once the server has
// answered "0000", so no confirmed purchase is ever lost to a failed update or a crash.
//
// The values are absolute (shown units): the bought money and the purchase count the
// server held before the credit, and the ones it must hold after it. Sending the "after"
// values again is harmless, and the "before" value tells at the next start whether the
// server still lacks the credit (it holds "before") or stored it after all (a lost reply).
struct StoreCredit {
    std::string player;
    std::int64_t paidBefore = 0;
    std::int64_t paidAfter = 0;
    std::int64_t countAfter = 0;
    // The pack's price, reported in the purchase statistic once the server holds the credit.
    std::int64_t price = 0;
};

namespace store_credit {

// The settings-store key of the pending credit.
inline constexpr const char* kSettingsKey = "store_pending_credit";

// The pending credit of this player, if any (a malformed entry counts as none and is logged).
std::optional<StoreCredit> Pending(const std::string& player);
// Keeps the credit as pending. A credit still pending for the same player is merged: its
// "before" stays, the new "after" values take over (they were computed on top of it).
// False when the settings store could not write it.
bool KeepPending(const StoreCredit& credit);
// The server has stored it.
void ClearPending();

// What is done with a pending credit once the server's profile is read (at the start of the
// application, and in the store before it sends a credit again): Send when the server still holds
// the money the credit was added to; Stored when it holds the credited money (the earlier update
// reached it); Stale when it holds neither (a later save of the record that carried the credit
// changed it): nothing is sent then, as sending would credit twice.
enum class StartDecision { Send, Stored, Stale };
StartDecision DecideAtStart(const StoreCredit& credit, std::int64_t serverPaid);

// Clears the account object and sets the credit's values on it, for ChangeUserInfo.
void SetAccountValues(CAccountProcess& account, const StoreCredit& credit);
// The player's record takes the credit's values (tenfold, as the record stores them).
void ApplyToRecord(UserData& record, const StoreCredit& credit);
// The server holds the credit (or a later save carried it): the pending entry is erased and
// the purchase statistic "8005" goes out with the pack's price, once per purchase.
void Resolve(const StoreCredit& credit);

}  // namespace store_credit

}  // namespace game
