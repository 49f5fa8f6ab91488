/*
 * Holds a profile save as a list of keys with the value before and after it, so that a save whose
 * answer is awaited can later be compared with the server's record. A save is built from the
 * record's working copies or from the values of an account request, written as JSON by Keep under
 * the caller's settings key and read back by Pending. Holds then tells which side a server record
 * matches, SetAccountValues turns a side into a request and ApplyToRecord writes it into a record.
 * Values in a save are in shown units, while the record keeps ten times as much; the conversions
 * sit in ShownValueOf, Tenfold and StartFromWorkingCopies.
 */
#include "screens/PendingSave.h"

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

namespace game::pending_save {

namespace {

engine::UserDefault* Settings() {
    return g_pUserKey ? g_pUserKey : engine::UserDefault::getInstance();
}

// The record's value behind each key the two saves write (tenfold in the record).
struct RecordField {
    ProfileKey key;
    int (UserData::*get)() const;
    void (UserData::*set)(int);
};

// Item stocks have no row here because the record reaches them by index. A key that is neither an
// item nor in this table cannot be read back from a settings entry.
constexpr RecordField kFields[] = {
    {ProfileKey::FreeMoney, &UserData::GetMoney, &UserData::SetMoney},
    {ProfileKey::PaidMoney, &UserData::GetBuyMoney, &UserData::SetBuyMoney},
    {ProfileKey::UserLevel, &UserData::GetLevel, &UserData::SetLevel},
    {ProfileKey::NowExp, &UserData::GetExp, &UserData::SetExp},
    {ProfileKey::PlayCount, &UserData::GetPlayCount, &UserData::SetPlayCount},
    {ProfileKey::HighScore, &UserData::GetScore, &UserData::SetScore},
    {ProfileKey::MaxCombo, &UserData::GetCombo, &UserData::SetCombo},
    {ProfileKey::MaxObtainMoney, &UserData::GetObtainMoney, &UserData::SetObtainMoney},
    {ProfileKey::MaxMakeBomb, &UserData::GetMakeBombCount, &UserData::SetMakeBombCount},
    {ProfileKey::MissionIndex, &UserData::GetMissionIndex, &UserData::SetMissionIndex},
    {ProfileKey::AddLv1, &UserData::GetUserLevelPlusTimeLevel,
     &UserData::SetUserLevelPlusTimeLevel},
    {ProfileKey::AddLv2, &UserData::GetUserLevelPlusDefaultScoreLevel,
     &UserData::SetUserLevelPlusDefaultScoreLevel},
    {ProfileKey::AddLv3, &UserData::GetUserLevelPlusScoreLevel,
     &UserData::SetUserLevelPlusScoreLevel},
};

// The keys of the result screen's save, in the table's order.
constexpr ProfileKey kResultKeys[] = {
    ProfileKey::UserLevel,      ProfileKey::FreeMoney,   ProfileKey::NowExp,
    ProfileKey::PlayCount,      ProfileKey::HighScore,   ProfileKey::MaxCombo,
    ProfileKey::MaxObtainMoney, ProfileKey::MaxMakeBomb, ProfileKey::MissionIndex,
};

// Relies on Item1 to Item9 standing together and in order in the enum, as does ItemIndexOf.
bool IsItemKey(ProfileKey key) {
    return key >= ProfileKey::Item1 && key <= ProfileKey::Item9;
}

// The record counts items from 0, the keys from 1: Item3 gives index 2. Meaningful only for keys
// that pass IsItemKey.
int ItemIndexOf(ProfileKey key) {
    return static_cast<int>(key) - static_cast<int>(ProfileKey::Item1);
}

// Null for item keys too, so callers test IsItemKey first or handle the null.
const RecordField* FieldOf(ProfileKey key) {
    for (const RecordField& field : kFields) {
        if (field.key == key) {
            return &field;
        }
    }
    return nullptr;
}

// Only the keys the two saves write can be held, handed back or sent.
bool IsSavedKey(ProfileKey key) {
    return IsItemKey(key) || FieldOf(key) != nullptr;
}

// The key's name in the settings entry: the change request's key without its "=".
std::string NameOf(ProfileKey key) {
    // The table is indexed by the enum's value, so its rows must stand in enum order. Entries are
    // stored by name, so renumbering the enum leaves kept saves readable, while renaming a key
    // makes them unreadable.
    std::string name = GetProfileKeyTable()[static_cast<std::size_t>(key)].name;
    if (!name.empty() && name.back() == '=') {
        name.pop_back();
    }
    return name;
}

std::optional<ProfileKey> KeyNamed(const std::string& name) {
    for (const ProfileKeyRow& row : GetProfileKeyTable()) {
        // Table rows the saves never write are passed over, so an entry that names one counts as
        // unknown and Read rejects the whole save.
        if (IsSavedKey(row.key) && NameOf(row.key) == name) {
            return row.key;
        }
    }
    return std::nullopt;
}

// The record's value for the key in shown units (the record keeps ten times it).
std::int64_t ShownValueOf(const UserData& record, ProfileKey key) {
    if (IsItemKey(key)) {
        return record.GetItemCount(ItemIndexOf(key)) / 10;
    }
    const RecordField* field = FieldOf(key);
    return field ? (record.*(field->get))() / 10 : 0;
}

// The product is taken in 64 bits and then clamped to the record's int: 300,000,000 shown becomes
// INT32_MAX instead of wrapping to a negative number.
int Tenfold(std::int64_t shown) {
    const std::int64_t value = shown * 10;
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

// A profile value as the change request carries it: a decimal text of the shown number.
std::optional<std::int64_t> ShownNumber(const std::string& text) {
    // Eighteen characters always fit in 64 bits, so the loop below cannot overflow. "-120" starts
    // at index 1, builds 1, 12, 120 and is negated at the end; a lone "-", a "+" or a space is
    // refused.
    if (text.empty() || text.size() > 18) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    std::size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) {
        return std::nullopt;
    }
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[at] - '0');
    }
    return text[0] == '-' ? -value : value;
}

std::optional<std::int64_t> NumberMember(const base::JsonValue& object, const char* name) {
    const base::JsonValue* value = object.find(name);
    if (!value || !value->isInteger()) {
        return std::nullopt;
    }
    return value->asInt64();
}

std::optional<PendingSave> Read(const std::string& text) {
    base::JsonError error;
    std::optional<base::JsonValue> value = base::readJson(text, &error);
    // Text that is not a JSON object leaves both pointers null, so the one check below covers it.
    // An empty "values" array is accepted and gives a save without values.
    const base::JsonValue* player = value && value->isObject() ? value->find("player") : nullptr;
    const base::JsonValue* values = value && value->isObject() ? value->find("values") : nullptr;
    if (!player || !player->isString() || !values || !values->isArray()) {
        return std::nullopt;
    }
    PendingSave save;
    save.player = player->asString();
    for (const base::JsonValue& entry : values->asArray()) {
        if (!entry.isObject()) {
            return std::nullopt;
        }
        const base::JsonValue* name = entry.find("key");
        std::optional<ProfileKey> key =
            name && name->isString() ? KeyNamed(name->asString()) : std::nullopt;
        std::optional<std::int64_t> before = NumberMember(entry, "before");
        std::optional<std::int64_t> after = NumberMember(entry, "after");
        if (!key || !before || !after) {
            // Half an entry cannot say whether the server holds the save: none at all is safer.
            return std::nullopt;
        }
        save.values.push_back({*key, *before, *after});
    }
    return save;
}

}  // namespace

PendingSave StartFromWorkingCopies(const UserData& record, const std::string& player,
                                   const std::array<int, 3>& stockItems) {
    PendingSave save;
    save.player = player;
    // Before is what the record holds, after is the working copy. Both moneys are listed even when
    // unchanged; Changes tells whether anything differs.
    save.values.push_back(
        {ProfileKey::FreeMoney, record.GetMoney() / 10, record.GetTempMoney() / 10});
    save.values.push_back(
        {ProfileKey::PaidMoney, record.GetBuyMoney() / 10, record.GetTempBuyMoney() / 10});
    for (int item : stockItems) {
        // Slots without a valid item index, such as -1, add nothing. The same item in two slots
        // gives two equal entries, which do not contradict each other later.
        if (item >= 0 && item < UserData::kItemKinds) {
            save.values.push_back({ItemStockKey(item + 1), record.GetItemCount(item) / 10,
                                   record.GetTempItemCount(item) / 10});
        }
    }
    return save;
}

// Call this while the record still holds the old values. Before and after start out equal, so
// Changes is false for this save until WithAccountValues has supplied the new side.
PendingSave ResultBefore(const UserData& record, const std::string& player) {
    PendingSave save;
    save.player = player;
    for (ProfileKey key : kResultKeys) {
        const std::int64_t value = ShownValueOf(record, key);
        save.values.push_back({key, value, value});
    }
    return save;
}

// Second half of ResultBefore: keeps the player and the before values and takes after from the
// request. With a level of 120 in the record and "13" in the request, {12, 12} becomes {12, 13}. A
// key whose request text is not a number is left out.
PendingSave WithAccountValues(const PendingSave& before, const CAccountProcess& account) {
    PendingSave save;
    save.player = before.player;
    for (const PendingSave::Value& value : before.values) {
        if (std::optional<std::int64_t> after = ShownNumber(account.GetProfileValue(value.key))) {
            save.values.push_back({value.key, value.before, *after});
        }
    }
    return save;
}

// Does in one step what ResultBefore and WithAccountValues do in two, for whichever saved keys the
// request has a number for. The record must not have taken the new values yet, or before would
// equal after.
PendingSave FromAccountValues(const UserData& record, const std::string& player,
                              const CAccountProcess& account) {
    PendingSave save;
    save.player = player;
    for (const ProfileKeyRow& row : GetProfileKeyTable()) {
        if (!IsSavedKey(row.key)) {
            continue;
        }
        if (std::optional<std::int64_t> after = ShownNumber(account.GetProfileValue(row.key))) {
            save.values.push_back({row.key, ShownValueOf(record, row.key), *after});
        }
    }
    return save;
}

// The caller's key keeps different kinds of save apart. No entry, an unreadable one and one of
// another player all give nothing, and none of them is erased here.
std::optional<PendingSave> Pending(const char* settingsKey, const std::string& player) {
    const std::string text = Settings()->getStringForKey(settingsKey, "");
    if (text.empty()) {
        return std::nullopt;
    }
    std::optional<PendingSave> save = Read(text);
    if (!save) {
        base::log("PendingSave the awaited save \"%s\" (%s) cannot be read", text.c_str(),
                  settingsKey);
        return std::nullopt;
    }
    if (save->player != player) {
        return std::nullopt;
    }
    return save;
}

// Replaces an earlier save under the same key, whoever it belonged to. The flush is a separate
// step, made by the KeptOnDisk functions below.
bool Keep(const char* settingsKey, const PendingSave& save) {
    base::JsonValue values = base::JsonValue::makeArray();
    for (const PendingSave::Value& value : save.values) {
        base::JsonValue entry = base::JsonValue::makeObject();
        entry.set("key", base::JsonValue(NameOf(value.key)))
            .set("before", base::JsonValue(value.before))
            .set("after", base::JsonValue(value.after));
        values.push(std::move(entry));
    }
    base::JsonValue object = base::JsonValue::makeObject();
    object.set("player", base::JsonValue(save.player)).set("values", std::move(values));
    if (!Settings()->setStringForKey(settingsKey, base::writeJsonCompact(object))) {
        base::log("PendingSave the save of %s (%s) could not be kept", save.player.c_str(),
                  settingsKey);
        return false;
    }
    return true;
}

void Clear(const char* settingsKey) {
    Settings()->deleteValueForKey(settingsKey);
}

// The one flush step of the three that can answer false and so hold its save back: if it were sent
// without a kept entry and the answer got lost, nothing would be left to compare with the server's
// record.
bool StartKeptOnDisk() {
    if (!Settings()->flush()) {
        base::logAt(base::LogLevel::Warning,
                    "PendingSave the start save is not sent: it could not be kept on disk");
        return false;
    }
    return true;
}

// A failed flush is only logged here and the result still goes out, so the return value is true in
// both cases.
bool ResultKeptOnDisk() {
    if (!Settings()->flush()) {
        base::logAt(base::LogLevel::Warning,
                    "PendingSave the result's save could not be kept on disk; it goes out all "
                    "the same");
    }
    return true;
}

bool UpgradeKeptOnDisk() {
    if (!Settings()->flush()) {
        base::logAt(base::LogLevel::Warning,
                    "PendingSave the upgrade's save could not be kept on disk; it goes out all "
                    "the same");
    }
    return true;
}

// Compares in shown units and looks only at the keys in the save; other differences in the record
// do not count. If no value changes, or the save is empty, both sides can match the same record,
// so a match proves something only when Changes is true.
bool Holds(const PendingSave& save, const UserData& serverRecord, Side side) {
    for (const PendingSave::Value& value : save.values) {
        if (ShownValueOf(serverRecord, value.key) !=
            (side == Side::Before ? value.before : value.after)) {
            return false;
        }
    }
    return true;
}

// One differing value is enough; a save without values changes nothing.
bool Changes(const PendingSave& save) {
    for (const PendingSave::Value& value : save.values) {
        if (value.before != value.after) {
            return true;
        }
    }
    return false;
}

void SetAccountValues(CAccountProcess& account, const PendingSave& save, Side side) {
    // Clearing comes first so that the request carries the save's keys alone. Anything still
    // needed from the account, as by WithAccountValues, has to be read before this call.
    account.Clear();
    for (const PendingSave::Value& value : save.values) {
        account.SetProfileValue(value.key,
                                std::to_string(side == Side::Before ? value.before : value.after));
    }
}

// Writes absolute values, not differences: 150 shown is passed on as 1500, so applying the same
// side again passes the same numbers. Keys outside the save are not touched, and a key with
// neither an item index nor a table row is skipped silently.
void ApplyToRecord(UserData& record, const PendingSave& save, Side side) {
    for (const PendingSave::Value& value : save.values) {
        const int tenfold = Tenfold(side == Side::Before ? value.before : value.after);
        if (IsItemKey(value.key)) {
            record.ChangeItemCount(ItemIndexOf(value.key), tenfold);
        } else if (const RecordField* field = FieldOf(value.key)) {
            (record.*(field->set))(tenfold);
        }
    }
}

}  // namespace game::pending_save
