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

// The purchase the store asked the host's billing for, with what it credits. It is kept
// here, apart from the store, because the host's answer may come after the store is gone.
struct AskedPurchase {
    std::string player;
    // The pack's game money and price (shown units).
    std::int64_t amount = 0;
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
// The credit's update's step before it is sent (on the request thread): waits until the
// settings store has written the pending credit. A store that cannot write is logged and the
// update goes out all the same (true): the billing has taken the money, and the server storing
// the credit is then its only keeping.
bool WaitUntilKept();

// What is done with a pending credit once the server's profile is read (at the start of the
// application, and in the store before it sends a credit again): Send when the server still holds
// the money the credit was added to; Stored when it holds the credited money (the earlier update
// reached it); Stale when it holds neither (a later save of the record that carried the credit
// changed it): nothing is sent then, as sending would credit twice.
enum class StartDecision { Send, Stored, Stale };
StartDecision DecideAtStart(const StoreCredit& credit, std::int64_t serverPaid);

// Clears the account object and sets the credit's values on it, for ChangeUserInfo.
void SetAccountValues(CAccountProcess& account, const StoreCredit& credit);
// The player's record takes the credit (tenfold, as the record stores them): the credited
// amount is added to the bought money and its working copy, unless the record holds the
// credited money already.
void ApplyToRecord(UserData& record, const StoreCredit& credit);
// The store asks the host's billing for the purchase: it is awaited until the answer comes,
// whether or not the store still shows then (the answer without a store goes to
// AnswerWithoutStore, which this installs for the host callbacks).
void Ask(const AskedPurchase& purchase);
// The host's answer came: the awaited purchase, now no longer awaited (none when nothing was
// asked or the answer was taken already, so one purchase is credited once).
std::optional<AskedPurchase> TakeAsked();
// Credits the purchase to the record (the bought money, its working copy and the purchase
// count) and returns the credit that the server must store.
StoreCredit AddToRecord(UserData& record, const AskedPurchase& purchase);
// The billing's answer with no store to take it. A confirmed purchase is added to the record
// and kept as pending, to be stored at the next store visit or the next start; a declined one
// is forgotten.
void AnswerWithoutStore(bool confirmed);

// The server holds the credit (or a later save carried it): the pending entry is erased and
// the purchase statistic "8005" goes out with the pack's price, once per purchase.
void Resolve(const StoreCredit& credit);

}  // namespace store_credit

}  // namespace game
