#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/AccountProcess.h"

namespace game {

class UserData;

// The ready screen's start save while its answer is awaited: what the server held before
// (the player record's real values) and what the save writes (the working copies), for each
// key the save sets. It is written to the settings store before the save goes out and erased
// as soon as the server answers "0000", before the game screen opens: an entry found at the
// next start therefore means that no game was played with what the save bought.
//
// Why it is needed: the save's values are absolute, so when the server stores them and the
// reply is lost on the way back, the network popup ends the run with the items' price spent on
// the server and no game played. At the next start, when the server still holds exactly what
// the save wrote, one save of the earlier values hands the price (and any stock taken) back;
// when it holds anything else (the save never arrived, or the account changed since) nothing is
// sent, since writing old values over newer ones would undo a change the player made.
struct PendingStart {
    struct Value {
        ProfileKey key = ProfileKey::FreeMoney;
        // Shown units, as the change request carries them.
        std::int64_t before = 0;
        std::int64_t after = 0;
    };
    std::string player;
    std::vector<Value> values;
};

namespace pending_start {

// The settings-store key of the awaited start save.
inline constexpr const char* kSettingsKey = "ready_pending_start";

// The start save of the working copies in the record: the free and the bought money, and the
// stock of every item a slot takes from the stock (`stockItems`, item indices, -1 for none).
PendingStart FromWorkingCopies(const UserData& record, const std::string& player,
                               const std::array<int, 3>& stockItems);

// The awaited start save of this player, if any (an entry that cannot be read counts as none
// and is logged).
std::optional<PendingStart> Pending(const std::string& player);
// Keeps it before the save goes out. False when the settings store could not write it.
bool Keep(const PendingStart& start);
// The server answered the save, or the entry is settled.
void Clear();

// What the next start does with an entry once the server's profile is in the record: Refund
// when the server holds exactly what the save wrote and something was spent; Drop otherwise
// (the save never reached the server, it changed nothing, or the account moved on since).
enum class Decision { Refund, Drop };
Decision Decide(const PendingStart& start, const UserData& serverRecord);

// Clears the account object and sets on it the values the save writes (After) or the values
// the server held before it (Before, the refund).
enum class Side { Before, After };
void SetAccountValues(CAccountProcess& account, const PendingStart& start, Side side);
// The record takes the earlier values once the server has stored the refund.
void ApplyBeforeToRecord(UserData& record, const PendingStart& start);

}  // namespace pending_start

}  // namespace game
