#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One line of a quorvane-sim script, parsed. The commands and their arguments:
//   seed N          the clock that seeds the game's generator reads N (seconds, N >= 0)
//   items A B C     the three item slots: an item index 0 to 8, or -1 for an empty slot;
//                   equipped at the next start
//   levels T S C    the time, constellation-score and combo-score upgrade levels, 0 to 30
//   start           builds the game screen and runs until play starts
//   down C R        a finger comes down on the centre of cell (column C 0 to 4, row R 0 to 5)
//   move C R        the finger moves to the centre of a cell
//   up              the finger is lifted where it is
//   press C R       down and up on a cell
//   tap N           presses item slot N (0 to 2)
//   menu            presses the menu button
//   back            the back key
//   tapw NAME       presses the widget named NAME
//   wait S          advances S seconds (0 to 3600)
//   settle          advances until the board is idle or the end sequence has started
//   finish          advances until the game hands over to the result screen
//   state           prints the state as one JSON line (SimState.h); before the first start
//                   the board has no pieces and the flags are false
// Blank lines and lines whose first non-blank character is "#" are no commands.
struct SimCommand {
    enum class Kind {
        kSeed,
        kItems,
        kLevels,
        kStart,
        kDown,
        kMove,
        kUp,
        kPress,
        kTap,
        kMenu,
        kBack,
        kTapWidget,
        kWait,
        kSettle,
        kFinish,
        kState,
    };

    Kind kind = Kind::kState;
    std::vector<int> numbers;  // items, levels, cells, slot, in the order written
    std::int64_t seedSeconds = 0;
    double seconds = 0.0;    // wait
    std::string widgetName;  // tapw
};

// What parsing one line gave: a command, nothing (a blank or comment line), or an error text
// without the "error: " prefix ("down: column \"7\" is not 0 to 4").
struct SimParse {
    std::optional<SimCommand> command;
    std::string error;
    bool IsBlank() const { return !command && error.empty(); }
};

SimParse ParseSimCommand(const std::string& line);

// The words of a line split at blanks (spaces and tabs); exposed for the tests.
std::vector<std::string> SplitSimWords(const std::string& line);
