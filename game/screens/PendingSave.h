#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/AccountProcess.h"

namespace game {

class UserData;

// A save of absolute profile values while its answer is awaited: for each key it sets, what
// the server held before (the player record's values) and what the save writes. It is written
// to the settings store before the save goes out and erased as soon as the server answers
// "0000". An entry found at the next start therefore means the answer never came (a cut or
// lost reply, a crash, the run ended at the network popup), and the server's profile, read
// first thing, tells what became of the save: it holds the "after" values when the save was
// stored, the "before" values when it never arrived, and anything else when the account
// changed since (another device), in which case nothing is sent: writing old values over
// newer ones would undo a change the player made.
//
// Two saves are kept this way, each under its own settings key:
// - the ready screen's start save (the working copies: money after the items' price, the
//   stock taken): erased before the game screen opens, so an entry means no game was played
//   with what it bought; when the server holds what it wrote, the next start hands the price
//   and the stock back with one save of the "before" values;
// - the result screen's save of a played game: when the server still holds what it held
//   before the game, the next start sends the save, so the game counts once.
struct PendingSave {
    struct Value {
        ProfileKey key = ProfileKey::FreeMoney;
        // Shown units, as the change request carries them.
        std::int64_t before = 0;
        std::int64_t after = 0;
    };
    std::string player;
    std::vector<Value> values;
};

namespace pending_save {

// The settings-store keys of the two awaited saves.
inline constexpr const char* kStartKey = "ready_pending_start";
inline constexpr const char* kResultKey = "result_pending_save";
// An ability upgrade's save: nothing is sent for it at the next start (a level stored with its
// price keeps the player whole), but a server holding it tells that the save carried a store
// credit then pending (screens/StoreCredit.h), which must then not be sent again.
inline constexpr const char* kUpgradeKey = "ready_pending_upgrade";

// The start save of the working copies in the record: the free and the bought money, and the
// stock of every item a slot takes from the stock (`stockItems`, item indices, -1 for none).
PendingSave StartFromWorkingCopies(const UserData& record, const std::string& player,
                                   const std::array<int, 3>& stockItems);
// The record's values, before and after alike, of every key the result screen may save; taken
// before the settlement changes the record.
PendingSave ResultBefore(const UserData& record, const std::string& player);
// The same with the values the account object now carries as "after"; keys it does not set
// are left out.
PendingSave WithAccountValues(const PendingSave& before, const CAccountProcess& account);
// Every key the account object sets that these saves know: the record's value as "before",
// the account's as "after".
PendingSave FromAccountValues(const UserData& record, const std::string& player,
                              const CAccountProcess& account);

// The awaited save of this player under the key, if any (an entry that cannot be read counts
// as none and is logged).
std::optional<PendingSave> Pending(const char* settingsKey, const std::string& player);
// Keeps it before the save goes out. False when the settings store could not write it.
bool Keep(const char* settingsKey, const PendingSave& save);
// The server answered the save, or the entry is settled.
void Clear(const char* settingsKey);

// The saves' steps before they are sent (on the request thread): each waits until the
// settings store has written everything kept so far, the entry included.
// The start save is not sent when its entry could not be written (false, logged): an answer
// lost on its way back could not be handed back at the next start, and holding the save back
// loses nothing (no game was played with it yet).
bool StartKeptOnDisk();
// The result's save goes out even then (true, logged): the game was played, the server storing
// it is then its only keeping, and holding it back would hold the player at the retry popup.
bool ResultKeptOnDisk();
// The upgrade's save goes out even then (true, logged): a level stored with its price keeps the
// player whole whatever becomes of its answer.
bool UpgradeKeptOnDisk();

// What the record read from the server holds for the save's keys.
enum class Side { Before, After };
bool Holds(const PendingSave& save, const UserData& serverRecord, Side side);
// Whether the save changes anything at all.
bool Changes(const PendingSave& save);

// Clears the account object and sets on it one side's values.
void SetAccountValues(CAccountProcess& account, const PendingSave& save, Side side);
// The record takes one side's values once the server has stored them.
void ApplyToRecord(UserData& record, const PendingSave& save, Side side);

}  // namespace pending_save

}  // namespace game
