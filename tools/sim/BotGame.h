#pragma once

#include <string>

#include "tools/sim/BotPlayer.h"
#include "tools/sim/SimState.h"

class GameDriver;

// One whole game played by the bot on a driver: from `start` until the game hands over to
// the result screen.
struct BotGameResult {
    SimState final;
    BotCounters counters;
    double simulatedSeconds = 0.0;  // from the start of the game screen to the hand-over
    bool finished = false;
};

// False, with the reason in `error`, when the game could not start or did not end within
// the driver's finish limit (the result then holds what was reached).
bool PlayBotGame(GameDriver& driver, BotPlayer& bot, BotGameResult& result, std::string& error);

// The game's counters as one JSON line: game (its number), score, money, exp, combo, bombs
// (tenfold, as the player record holds them), the bot's chains, loops, detonations, shuffles
// and clockStops, seconds of game time and finished.
std::string FormatBotGameJson(int gameNumber, const BotGameResult& result);
