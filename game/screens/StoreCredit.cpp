/*
 * Takes a confirmed purchase through a kept, resendable state until the server holds it.
 * AddToRecord raises the player's record and returns the matching credit, KeepPending writes that
 * credit to the settings store as JSON, DecideAtStart compares it with the server's money, and
 * Resolve erases it. Credits are in shown units while the record holds ten times as much, so
 * amounts are multiplied or divided by ten whenever they cross between the two. The purchase still
 * awaiting an answer is held in memory, apart from the kept credit.
 */
#include "screens/StoreCredit.h"

#include <cstdint>
#include <utility>

#include "base/JsonReader.h"
#include "base/JsonValue.h"
#include "base/JsonWriter.h"
#include "base/Log.h"
#include "engine/platform/UserDefault.h"
#include "net/AccountProcess.h"
#include "net/StatisProcess.h"
#include "state/Globals.h"
#include "state/HostScreens.h"
#include "state/UserData.h"

namespace game::store_credit {

namespace {

// Reads, writes, erasing and flushing of the credit go through this one choice, so they must keep
// agreeing on the same settings object.
engine::UserDefault* Settings() {
    return g_pUserKey ? g_pUserKey : engine::UserDefault::getInstance();
}

// An absent member and one that is not an integer both give no value, which lets the caller tell a
// missing number from a real 0.
std::optional<long long> NumberMember(const base::JsonValue& object, const char* name) {
    const base::JsonValue* value = object.find(name);
    if (!value || !value->isInteger()) {
        return std::nullopt;
    }
    return value->asInt64();
}

int Tenfold(std::int64_t shown) {
    // The product is formed in 64 bits before it is narrowed: 300000000 shown gives 3000000000,
    // which is beyond an int and is held at INT32_MAX rather than wrapping to a negative amount.
    const std::int64_t value = shown * 10;
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

int Clamped(std::int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

// The purchase awaiting the host's answer; touched on the frame loop only.
std::optional<AskedPurchase>& Asked() {
    static std::optional<AskedPurchase> asked;
    return asked;
}

std::optional<StoreCredit> Stored() {
    // No entry is the normal case and returns without a log line; text that is present but
    // unreadable is logged below.
    const std::string text = Settings()->getStringForKey(kSettingsKey, "");
    if (text.empty()) {
        return std::nullopt;
    }
    base::JsonError error;
    std::optional<base::JsonValue> value = base::readJson(text, &error);
    // Failed parsing, a top-level value that is not an object and a missing "player" all end up as
    // a null pointer, so one test covers them.
    const base::JsonValue* player = value && value->isObject() ? value->find("player") : nullptr;
    if (!player || !player->isString()) {
        base::log("StoreCredit the pending credit \"%s\" cannot be read", text.c_str());
        return std::nullopt;
    }
    std::optional<long long> before = NumberMember(*value, "paidBefore");
    std::optional<long long> after = NumberMember(*value, "paidAfter");
    std::optional<long long> count = NumberMember(*value, "countAfter");
    // The three numbers are needed together, since a guessed 0 for one of them would send or
    // compare a wrong total.
    if (!before || !after || !count) {
        base::log("StoreCredit the pending credit \"%s\" lacks a number", text.c_str());
        return std::nullopt;
    }
    // An entry without a price still carries the money: only the statistic lacks its value.
    const long long price = NumberMember(*value, "price").value_or(0);
    return StoreCredit{player->asString(), *before, *after, *count, price};
}

}  // namespace

// A credit of another player is treated as absent here but stays in the settings store.
std::optional<StoreCredit> Pending(const std::string& player) {
    std::optional<StoreCredit> credit = Stored();
    if (credit && credit->player == player) {
        return credit;
    }
    return std::nullopt;
}

bool KeepPending(const StoreCredit& credit) {
    StoreCredit kept = credit;
    if (std::optional<StoreCredit> earlier = Pending(credit.player)) {
        // With 50 -> 80 still pending and a new credit 80 -> 110, the kept entry becomes 50 ->
        // 110. Were "before" 80, a server still holding 50 would match neither value and
        // DecideAtStart would call the credit stale.
        kept.paidBefore = earlier->paidBefore;
    }
    base::JsonValue value = base::JsonValue::makeObject();
    value.set("player", base::JsonValue(kept.player))
        .set("paidBefore", base::JsonValue(kept.paidBefore))
        .set("paidAfter", base::JsonValue(kept.paidAfter))
        .set("countAfter", base::JsonValue(kept.countAfter))
        .set("price", base::JsonValue(kept.price));
    if (!Settings()->setStringForKey(kSettingsKey, base::writeJsonCompact(value))) {
        base::log("StoreCredit the pending credit of %s could not be written", kept.player.c_str());
        return false;
    }
    return true;
}

void ClearPending() {
    Settings()->deleteValueForKey(kSettingsKey);
}

bool WaitUntilKept() {
    if (!Settings()->flush()) {
        base::logAt(base::LogLevel::Warning,
                    "StoreCredit the pending credit could not be kept on disk; its update goes "
                    "out all the same");
    }
    return true;
}

StartDecision DecideAtStart(const StoreCredit& credit, std::int64_t serverPaid) {
    // For a credit 50 -> 80, a server holding 50 gives Send, 80 gives Stored, and 60 gives Stale.
    if (serverPaid == credit.paidBefore) {
        return StartDecision::Send;
    }
    return serverPaid == credit.paidAfter ? StartDecision::Stored : StartDecision::Stale;
}

void Ask(const AskedPurchase& purchase) {
    // A new question replaces the purchase that was awaited before it, as there is room for one.
    Asked() = purchase;
    g_purchaseAnswerWithoutStore = &AnswerWithoutStore;
}

std::optional<AskedPurchase> TakeAsked() {
    std::optional<AskedPurchase> asked = std::move(Asked());
    // Moving from an optional leaves it engaged, so without this reset a second answer would find
    // a purchase here again.
    Asked().reset();
    return asked;
}

// With a record of 500 bought money and a count of 20, a purchase of 30 gives paidBefore 50,
// paidAfter 80 and countAfter 3, and the record then holds 800 and 30.
StoreCredit AddToRecord(UserData& record, const AskedPurchase& purchase) {
    StoreCredit credit;
    credit.player = purchase.player;
    // The "before" values must be read ahead of the setters below, which change the same fields.
    credit.paidBefore = record.GetBuyMoney() / 10;
    credit.countAfter = record.GetBuyCount() / 10 + 1;
    credit.price = purchase.price;
    const std::int64_t amount = Tenfold(purchase.amount);
    record.SetBuyCount(Clamped(static_cast<std::int64_t>(record.GetBuyCount()) + 10));
    record.SetBuyMoney(Clamped(record.GetBuyMoney() + amount));
    record.SetTempBuyMoney(Clamped(record.GetTempBuyMoney() + amount));
    // This is read back from the record instead of computed, so after clamping the credit still
    // names the money the record really holds. ApplyToRecord relies on that match to recognise a
    // credit it already carries.
    credit.paidAfter = record.GetBuyMoney() / 10;
    return credit;
}

void AnswerWithoutStore(bool confirmed) {
    // The purchase is taken before the answer is looked at, so a declined one is forgotten too and
    // a repeated answer ends at the test below.
    std::optional<AskedPurchase> purchase = TakeAsked();
    if (!purchase) {
        return;
    }
    if (!confirmed) {
        base::log("StoreCredit the purchase was declined after the store closed");
        return;
    }
    if (purchase->player != g_pUserData->GetUserID()) {
        // Another player signed in since: crediting this record would pay the wrong account.
        base::logAt(base::LogLevel::Warning,
                    "StoreCredit a purchase of %s was confirmed while %s is signed in",
                    purchase->player.c_str(), g_pUserData->GetUserID().c_str());
        return;
    }
    const StoreCredit credit = AddToRecord(*g_pUserData, *purchase);
    if (!KeepPending(credit)) {
        base::logAt(base::LogLevel::Warning,
                    "StoreCredit the purchase confirmed after the store closed could not be kept");
        return;
    }
    base::log("StoreCredit a purchase confirmed after the store closed is pending (%lld -> %lld)",
              static_cast<long long>(credit.paidBefore), static_cast<long long>(credit.paidAfter));
}

void SetAccountValues(CAccountProcess& account, const StoreCredit& credit) {
    // Clearing comes first so that the update carries just the two values set here and nothing
    // left from an earlier exchange.
    account.Clear();
    account.SetProfileValue(ProfileKey::PaidMoney, std::to_string(credit.paidAfter));
    account.SetProfileValue(ProfileKey::ItemBuyCount, std::to_string(credit.countAfter));
}

void ApplyToRecord(UserData& record, const StoreCredit& credit) {
    if (record.GetBuyMoney() / 10 == credit.paidAfter) {
        // The record carries the credit already (it was added when the purchase was
        // confirmed): setting it again would undo what the working copy spent since.
        return;
    }
    // The credit is added to what the record holds, the working copy included, so money the
    // ready screen spent from the working copy stays spent.
    const std::int64_t added = Tenfold(credit.paidAfter - credit.paidBefore);
    // A record at 500 with a credit 50 -> 80 gains 300 in both fields. A working copy already
    // spent down to 200 becomes 500, not 800.
    record.SetBuyMoney(Clamped(record.GetBuyMoney() + added));
    record.SetTempBuyMoney(Clamped(record.GetTempBuyMoney() + added));
    // The count is set to the credit's total, not raised by one, because a merged credit can stand
    // for several purchases.
    record.SetBuyCount(Tenfold(credit.countAfter));
}

void Resolve(const StoreCredit& credit) {
    // The entry is erased before the statistic goes out. A price of 0, which Stored also uses for
    // an entry without one, sends no statistic.
    ClearPending();
    if (credit.price > 0) {
        g_statisSrv.SendStatis(
            "8005", credit.price > INT32_MAX ? INT32_MAX : static_cast<int>(credit.price), 0);
    }
}

}  // namespace game::store_credit
