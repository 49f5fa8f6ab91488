#pragma once

#include "tools/sim/BotPlayer.h"
#include "tools/sim/SimState.h"

class GameLayer;

// Snapshots of a running game screen: what a `state` line reports and what the bot sees.
// `finished` is whether the game has handed over to the result screen, which the caller
// knows (it owns the hand-over link). A null game gives the player record's values alone.
SimState StateOfGame(const GameLayer* game, bool finished);
BotView ViewOfGame(const GameLayer* game, bool finished);
