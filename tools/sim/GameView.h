#pragma once

#include "tools/sim/BotPlayer.h"
#include "tools/sim/SimState.h"

namespace game {
class GameLayer;
}  // namespace game

// Snapshots of a running game screen: what a `state` line reports and what the bot sees.
// `finished` is whether the game has handed over to the result screen, which the caller
// knows (it owns the hand-over link). A null game gives the player record's values alone.
SimState StateOfGame(const game::GameLayer* game, bool finished);
BotView ViewOfGame(const game::GameLayer* game, bool finished);
