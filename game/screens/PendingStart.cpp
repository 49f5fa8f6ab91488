/*
 * Carries one start save through its life as a small JSON entry in the settings store.
 * FromWorkingCopies builds it from the record, Keep writes it, Pending reads it back for the same
 * player, and Decide compares it with the server's values. A refund then goes out through
 * SetAccountValues and reaches the record through ApplyBeforeToRecord. Entries hold shown units
 * while the record holds ten times as much, so each crossing between the two divides or multiplies
 * by ten here.
 */
#include "screens/PendingStart.h"

#include <cstdint>
#include <string>
#include <utility>

#include "base/JsonReader.h"
#include "base/JsonValue.h"
#include "base/JsonWriter.h"
#include "base/Log.h"
#include "engine/platform/UserDefault.h"
#include "state/Globals.h"
#include "state/UserData.h"

namespace game::pending_start {

namespace {

// Keep, Pending and Clear all come through here, so an entry is looked for where it was written as
// long as g_pUserKey stays the same between them.
engine::UserDefault* Settings() {
    return g_pUserKey ? g_pUserKey : engine::UserDefault::getInstance();
}

// Relies on Item1 to Item9 standing next to each other in the enum, as ItemIndexOf does.
bool IsItemKey(ProfileKey key) {
    return key >= ProfileKey::Item1 && key <= ProfileKey::Item9;
}

// Only the keys the start save writes can be held or handed back.
bool IsStartKey(ProfileKey key) {
    return key == ProfileKey::FreeMoney || key == ProfileKey::PaidMoney || IsItemKey(key);
}

// Zero-based: Item1 gives 0 and Item9 gives 8. The key must be an item key, since nothing is
// checked here.
int ItemIndexOf(ProfileKey key) {
    return static_cast<int>(key) - static_cast<int>(ProfileKey::Item1);
}

// The key's name in the settings entry: the change request's key without its "=".
std::string NameOf(ProfileKey key) {
    // The table is indexed by the enum's value, so its rows must stay in the enum's order.
    std::string name = GetProfileKeyTable()[static_cast<std::size_t>(key)].name;
    if (!name.empty() && name.back() == '=') {
        name.pop_back();
    }
    return name;
}

// A profile key that exists but is no start key counts as unknown, which makes Read refuse the
// whole entry.
std::optional<ProfileKey> KeyNamed(const std::string& name) {
    for (const ProfileKeyRow& row : GetProfileKeyTable()) {
        if (IsStartKey(row.key) && NameOf(row.key) == name) {
            return row.key;
        }
    }
    return std::nullopt;
}

// The record's value for the key in shown units (the record keeps ten times it).
std::int64_t ShownValueOf(const UserData& record, ProfileKey key) {
    // The integer division drops a remainder, just as FromWorkingCopies does, so both sides of
    // Decide's comparison are rounded alike.
    if (key == ProfileKey::FreeMoney) {
        return record.GetMoney() / 10;
    }
    if (key == ProfileKey::PaidMoney) {
        return record.GetBuyMoney() / 10;
    }
    return record.GetItemCount(ItemIndexOf(key)) / 10;
}

int Tenfold(std::int64_t shown) {
    // Works in 64 bits and caps the result: 300,000,000 shown would be 3,000,000,000, which does
    // not fit an int and becomes INT32_MAX.
    const std::int64_t value = shown * 10;
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

// A missing member and one that is no integer both give nullopt, so a stored 0 remains a real
// value.
std::optional<std::int64_t> NumberMember(const base::JsonValue& object, const char* name) {
    const base::JsonValue* value = object.find(name);
    if (!value || !value->isInteger()) {
        return std::nullopt;
    }
    return value->asInt64();
}

// An empty values array is accepted; Decide then finds nothing spent and drops the entry.
std::optional<PendingStart> Read(const std::string& text) {
    base::JsonError error;
    std::optional<base::JsonValue> value = base::readJson(text, &error);
    const base::JsonValue* player = value && value->isObject() ? value->find("player") : nullptr;
    const base::JsonValue* values = value && value->isObject() ? value->find("values") : nullptr;
    if (!player || !player->isString() || !values || !values->isArray()) {
        return std::nullopt;
    }
    PendingStart start;
    start.player = player->asString();
    for (const base::JsonValue& entry : values->asArray()) {
        const base::JsonValue* name = entry.isObject() ? entry.find("key") : nullptr;
        std::optional<ProfileKey> key =
            name && name->isString() ? KeyNamed(name->asString()) : std::nullopt;
        std::optional<std::int64_t> before =
            entry.isObject() ? NumberMember(entry, "before") : std::nullopt;
        std::optional<std::int64_t> after =
            entry.isObject() ? NumberMember(entry, "after") : std::nullopt;
        if (!key || !before || !after) {
            // Half an entry cannot say whether the server holds the save: none at all is safer.
            return std::nullopt;
        }
        start.values.push_back({*key, *before, *after});
    }
    return start;
}

}  // namespace

// Both moneys are listed even when unchanged, so Decide checks them too. Stored money of 5000 with
// a working copy of 4200 gives before 500 and after 420.
PendingStart FromWorkingCopies(const UserData& record, const std::string& player,
                               const std::array<int, 3>& stockItems) {
    PendingStart start;
    start.player = player;
    start.values.push_back(
        {ProfileKey::FreeMoney, record.GetMoney() / 10, record.GetTempMoney() / 10});
    start.values.push_back(
        {ProfileKey::PaidMoney, record.GetBuyMoney() / 10, record.GetTempBuyMoney() / 10});
    for (int item : stockItems) {
        // Skips the -1 of a slot that takes nothing from the stock. Item indices start at 0 while
        // ItemStockKey counts from 1.
        if (item >= 0 && item < UserData::kItemKinds) {
            start.values.push_back({ItemStockKey(item + 1), record.GetItemCount(item) / 10,
                                    record.GetTempItemCount(item) / 10});
        }
    }
    return start;
}

// Reads without erasing: an unreadable entry or another player's stays in the store until Clear or
// the next Keep.
std::optional<PendingStart> Pending(const std::string& player) {
    const std::string text = Settings()->getStringForKey(kSettingsKey, "");
    if (text.empty()) {
        return std::nullopt;
    }
    std::optional<PendingStart> start = Read(text);
    if (!start) {
        base::log("PendingStart the awaited start save \"%s\" cannot be read", text.c_str());
        return std::nullopt;
    }
    if (start->player != player) {
        return std::nullopt;
    }
    return start;
}

// There is a single settings key, so a new entry takes the place of the earlier one, whichever
// player it belonged to.
bool Keep(const PendingStart& start) {
    base::JsonValue values = base::JsonValue::makeArray();
    for (const PendingStart::Value& value : start.values) {
        base::JsonValue entry = base::JsonValue::makeObject();
        entry.set("key", base::JsonValue(NameOf(value.key)))
            .set("before", base::JsonValue(value.before))
            .set("after", base::JsonValue(value.after));
        values.push(std::move(entry));
    }
    base::JsonValue object = base::JsonValue::makeObject();
    object.set("player", base::JsonValue(start.player)).set("values", std::move(values));
    if (!Settings()->setStringForKey(kSettingsKey, base::writeJsonCompact(object))) {
        base::log("PendingStart the start save of %s could not be kept", start.player.c_str());
        return false;
    }
    return true;
}

void Clear() {
    Settings()->deleteValueForKey(kSettingsKey);
}

// One differing value is enough to drop the entry. With before 500 and after 420, a server holding
// 420 leads to a refund, and one holding 500 to a drop.
Decision Decide(const PendingStart& start, const UserData& serverRecord) {
    bool spent = false;
    for (const PendingStart::Value& value : start.values) {
        if (ShownValueOf(serverRecord, value.key) != value.after) {
            return Decision::Drop;
        }
        spent = spent || value.before != value.after;
    }
    return spent ? Decision::Refund : Decision::Drop;
}

void SetAccountValues(CAccountProcess& account, const PendingStart& start, Side side) {
    // Values left from an earlier request would otherwise go out with this one.
    account.Clear();
    for (const PendingStart::Value& value : start.values) {
        account.SetProfileValue(value.key,
                                std::to_string(side == Side::Before ? value.before : value.after));
    }
}

void ApplyBeforeToRecord(UserData& record, const PendingStart& start) {
    for (const PendingStart::Value& value : start.values) {
        const int tenfold = Tenfold(value.before);
        if (value.key == ProfileKey::FreeMoney) {
            record.SetMoney(tenfold);
        } else if (value.key == ProfileKey::PaidMoney) {
            record.SetBuyMoney(tenfold);
        } else {
            record.ChangeItemCount(ItemIndexOf(value.key), tenfold);
        }
    }
}

}  // namespace game::pending_start
