/*
 * Turns the command-line words into a SimOptions in one pass from left to right. An option with a
 * value fetches it through ValueOf, which moves the loop's own index past it. Rules about
 * combinations wait until the pass is over, so options may come in any order. Wrong input leaves
 * by a thrown SimUsageError, so a caller never receives half-filled options.
 */
#include "tools/sim/SimOptions.h"

#include <cstdlib>

namespace {

// The --games error text spells this number out, so the two must change together.
constexpr int kMostGames = 100000;

// Accepts digits only, after one optional minus; an empty text, a lone "-" and "+5" all fail. The
// limit of 18 characters keeps strtoll within long long, so callers need no overflow check.
bool IsWholeNumber(const std::string& text, bool negativeAllowed) {
    const std::size_t from = negativeAllowed && !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > from && text.size() <= 18 &&
           text.find_first_not_of("0123456789", from) == std::string::npos;
}

// Steps `at` onto the value, so the loop's increment goes on behind it. The next word is taken
// whatever it looks like: in "--seed --bot" the value is "--bot", which then fails as a number.
const std::string& ValueOf(const std::vector<std::string>& arguments, std::size_t& at) {
    if (at + 1 >= arguments.size()) {
        throw SimUsageError(arguments[at] + " needs a value");
    }
    return arguments[++at];
}

}  // namespace

std::array<int, 3> ParseTriple(const std::string& option, const std::string& text, int least,
                               int most) {
    std::array<int, 3> values = {};
    std::size_t from = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t comma = text.find(',', from);
        const bool last = i + 1 == values.size();
        // The first two parts must end at a comma and the third must not. "1,2" is refused at i =
        // 1, where the comma is missing, and "1,2,3,4" at i = 2, where one is left over.
        if (last != (comma == std::string::npos)) {
            throw SimUsageError(option + " \"" + text + "\" is not three values A,B,C");
        }
        const std::string part = text.substr(from, last ? std::string::npos : comma - from);
        // A part that is no number becomes least - 1, so the range check below refuses it too.
        // With least = -1, the empty middle of "1,,3" becomes -2.
        const long long value = IsWholeNumber(part, true) ? std::strtoll(part.c_str(), nullptr, 10)
                                                          : static_cast<long long>(least) - 1;
        if (value < least || value > most) {
            throw SimUsageError(option + " \"" + part + "\" is not " + std::to_string(least) +
                                " to " + std::to_string(most));
        }
        values[i] = static_cast<int>(value);
        // After the last part comma is npos and this wraps to 0, which is harmless because the
        // loop ends.
        from = comma + 1;
    }
    return values;
}

SimOptions ParseSimOptions(const std::vector<std::string>& arguments) {
    SimOptions options;
    bool botOnly = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        // Stays bound to the option word after ValueOf moves `at`, so ParseTriple's errors name
        // the option.
        const std::string& argument = arguments[at];
        if (argument == "--bot") {
            options.bot = true;
        } else if (argument == "--games") {
            const std::string& value = ValueOf(arguments, at);
            if (!IsWholeNumber(value, false) || std::strtoll(value.c_str(), nullptr, 10) < 1 ||
                std::strtoll(value.c_str(), nullptr, 10) > kMostGames) {
                throw SimUsageError("--games \"" + value + "\" is not 1 to 100000");
            }
            options.games = static_cast<int>(std::strtoll(value.c_str(), nullptr, 10));
            botOnly = true;
        } else if (argument == "--seed") {
            const std::string& value = ValueOf(arguments, at);
            if (!IsWholeNumber(value, false)) {
                throw SimUsageError("--seed \"" + value + "\" is not a whole number of seconds");
            }
            // Without --seed the optional stays empty, which keeps "no seed given" distinct from a
            // seed of 0.
            options.seed = std::strtoll(value.c_str(), nullptr, 10);
            botOnly = true;
        } else if (argument == "--items") {
            options.items = ParseTriple(argument, ValueOf(arguments, at), -1, 8);
            botOnly = true;
        } else if (argument == "--levels") {
            options.levels = ParseTriple(argument, ValueOf(arguments, at), 0, 30);
            botOnly = true;
        } else if (argument == "--help" || argument == "-h") {
            // Parsing goes on after this, so a wrong argument later in the line still throws.
            options.help = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // The size test above lets a lone "-" through to the script path, where it stands for
            // standard input.
            throw SimUsageError("unknown option \"" + argument + "\"");
        } else if (!options.scriptPath.empty()) {
            throw SimUsageError("one script at most (\"" + argument + "\" is a second)");
        } else {
            options.scriptPath = argument;
        }
    }
    // Checked only after the loop, so "--games 5 --bot" is as good as the reverse order.
    if (botOnly && !options.bot) {
        throw SimUsageError("--games, --seed, --items and --levels go with --bot");
    }
    // An explicit "-" counts as a script here as well.
    if (options.bot && !options.scriptPath.empty()) {
        throw SimUsageError("--bot reads no script");
    }
    return options;
}

// Ranges and defaults are repeated here as plain text; a change to the limits in ParseSimOptions
// or the defaults in SimOptions must be made here too.
const char* SimUsage() {
    return "usage: quorvane-sim [FILE | -]\n"
           "       quorvane-sim --bot [--games N] [--seed N] [--items A,B,C] [--levels T,S,C]\n"
           "Drives the game screen headless on fixed 1/60 s frames. A script holds one command\n"
           "per line (from FILE, or standard input when FILE is - or missing):\n"
           "  seed N | items A B C | levels T S C | start\n"
           "  down C R | move C R | up | press C R | tap N | menu | back | tapw NAME\n"
           "  wait S | settle | finish | state\n"
           "state prints one JSON line at once; a refused line prints \"error: ...\" on\n"
           "standard error and the script goes on. With --bot the bot plays N games (default\n"
           "1) and prints each game's counters as one JSON line. Exit status: 0 when every line\n"
           "ran and every game ended, 1 otherwise, 2 for a usage error.\n"
           "  --games N       games the bot plays (default 1)\n"
           "  --seed N        the clock the bot's games are seeded with, in seconds (default:\n"
           "                  the current time)\n"
           "  --items A,B,C   the items in the three slots, 0 to 8 or -1 (default -1,-1,-1)\n"
           "  --levels T,S,C  the time, score and combo upgrade levels, 0 to 30 (default\n"
           "                  0,0,0)\n";
}
