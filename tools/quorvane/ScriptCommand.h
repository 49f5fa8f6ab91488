#pragma once

#include <optional>
#include <string>
#include <vector>

// One line of a `quorvane --script` script, parsed. The commands:
//   wait S              advances S seconds of frames
//   until NAME [S]      advances until NAME is the running screen or an open popup whose
//                       buttons are ready, within S seconds (default 30)
//   until-text S TEXT   advances until a visible label shows exactly TEXT (the rest of the
//                       line, inner blanks kept), within S seconds
//   tapw NAME           presses and releases the centre of the visible, touchable widget NAME
//   tapt TAG            the same for the widget with tag TAG
//   tap X Y             presses and releases at design point (X, Y), y up from the bottom
//   back                the back key
//   state               prints the application's state as one JSON line
//   shot PATH           writes a screenshot (PNG) of the next frame to PATH (rest of line)
// and, while a game screen runs, the game commands of quorvane-sim:
//   down C R            a finger comes down on cell (column C 0 to 4, row R 0 to 5)
//   move C R            the finger moves to a cell
//   up                  the finger is lifted where it is
//   press C R           down and up on a cell
//   tap N               presses item slot N (0 to 2) (one number: a slot; two: a point)
//   menu                presses the menu button
//   settle [S]          advances until the board is idle or the game's end has begun
//                       (default limit 120 s)
//   finish [S]          advances until the game hands over to the result screen (1800 s)
//   bot [S]             the game screen's bot plays the running game to its hand-over
//                       (1800 s)
// Seconds are 0 to 86400. Blank lines and lines whose first non-blank character is "#" are
// no commands.
namespace game {

struct ScriptCommand {
    enum class Kind {
        kWait,
        kUntil,
        kUntilText,
        kTapWidget,
        kTapTag,
        kTap,
        kBack,
        kState,
        kShot,
        kDown,
        kMove,
        kUp,
        kPress,
        kTapSlot,
        kMenu,
        kSettle,
        kFinish,
        kBot,
    };

    static constexpr double kDefaultUntilSeconds = 30.0;
    static constexpr double kDefaultSettleSeconds = 120.0;
    // The clock stands still while the board resolves: a game takes several times its 60 s.
    static constexpr double kDefaultFinishSeconds = 1800.0;

    Kind kind = Kind::kState;
    double seconds = 0.0;  // wait, until, until-text
    std::string text;      // until: the name; until-text: the text; tapw: the name; shot: path
    int tag = 0;           // tapt; tap N: the slot
    int column = 0;        // down, move, press
    int row = 0;
    float x = 0.0f;  // tap
    float y = 0.0f;
};

// What parsing one line gave: a command, nothing (a blank or comment line), or an error text
// ("tap: \"a\" is not a number").
struct ScriptParse {
    std::optional<ScriptCommand> command;
    std::string error;
    bool IsBlank() const { return !command && error.empty(); }
};

ScriptParse ParseScriptCommand(const std::string& line);

}  // namespace game
