#pragma once

#include <optional>
#include <string>

#include "util/MyTime.h"

namespace game {

// A game's weekly ranking update while its answer is awaited: the player, the points the update
// sends (the game's final score) and the ranking week the game was played in. It is written to
// the settings store before the update goes out (before the game's account change, when the
// game needs an update, so that leaving at the account change's network popup keeps it too) and
// erased when the server answers the update, with "0000" or with a refusal. An entry found at
// the next start means the answer never came: the update is sent then, while the server's clock
// still stands in that week; a week that has ended is closed, and its entry is dropped.
//
// Sending an update the server did store (only its reply was lost) is harmless: the server keeps
// the week's best score of a player, so the same score arriving twice leaves the entry as it
// was.
//
// The update does not wait on the fate of the game's account change: the week's score is the
// game's own score, earned whatever became of the profile's absolute values (an account change
// left out at the next start because the account moved on since, on another device, drops
// values that would undo newer ones; the game was still played and its score stands). Only a
// refusal of the account change, the server's decision against this game's result, drops the
// update with it.
struct PendingRank {
    std::string player;
    // Shown points, as the update carries them.
    long long score = 0;
    // The date (YYYYMMDD) of the Sunday that ends the game's ranking week on the ranking clock.
    std::string weekEnd;
};

namespace pending_rank {

// The settings-store key of the awaited ranking update.
inline constexpr const char* kRankKey = "result_pending_rank";

// The date (YYYYMMDD) of the Sunday that ends the ranking week holding the clock's moment (the
// week runs Monday 00:00:00 to Sunday 23:59:59 of the server's time).
std::string WeekEndOf(const CMyTime& clock);
// The same for a server stamp "YYYYMMDDhhmmss"; empty for a text that is not one.
std::string WeekEndOfStamp(const std::string& stamp);

// The awaited update of this player, if any (an entry that cannot be read counts as none and is
// logged).
std::optional<PendingRank> Pending(const std::string& player);
// Keeps it before the update goes out. False when the settings store could not take it.
bool Keep(const PendingRank& rank);
// The server answered the update, or the entry is settled.
void Clear();

// The update's step before it is sent (on the request thread): waits until the settings store
// has written everything kept so far. The update goes out even when that failed (true, logged):
// the game was played, and the server storing its score is then its only keeping.
bool KeptOnDisk();

}  // namespace pending_rank

}  // namespace game
