/*
 * Turns one script line into a checked SimCommand or an error text, without running anything. The
 * line is split into words, the first word picks a row of the command table, and that row gives
 * the argument count, the ranges and, where needed, a reader of its own. The count is checked
 * before any reader runs, because the readers index the words without looking at how many there
 * are.
 */
#include "tools/sim/SimCommand.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// These limits are also written out by hand in the usage texts of the table and in the wait error,
// so a change here has to be made there too.
constexpr int kColumns = 5;
constexpr int kRows = 6;
constexpr int kSlots = 3;
constexpr int kLastItem = 8;
constexpr int kMaxUpgradeLevel = 30;
constexpr double kMaxWaitSeconds = 3600.0;

using Words = std::vector<std::string>;

// A whole decimal number, optionally negative, inside [least, most].
bool ReadInt(const std::string& word, std::int64_t least, std::int64_t most, std::int64_t& out) {
    // A lone "-" has no digits after the sign and is refused. At most 18 characters always fit in
    // 64 bits, so strtoll cannot overflow and errno needs no check.
    const std::size_t digitsFrom = !word.empty() && word[0] == '-' ? 1 : 0;
    if (word.size() == digitsFrom || word.size() > 18 ||
        word.find_first_not_of("0123456789", digitsFrom) != std::string::npos) {
        return false;
    }
    const std::int64_t value = std::strtoll(word.c_str(), nullptr, 10);
    if (value < least || value > most) {
        return false;
    }
    out = value;
    return true;
}

// Only digits and points get through to strtod, which keeps out signs, exponents, "inf" and "nan".
bool ReadSeconds(const std::string& word, double& out) {
    if (word.empty() || word.find_first_not_of("0123456789.") != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    // For "1.2.3" strtod stops at the second point, and for "." it converts nothing; in both cases
    // end is not at the terminator and the word is refused.
    if (*end != '\0' || errno != 0 || !std::isfinite(value) || value > kMaxWaitSeconds) {
        return false;
    }
    out = value;
    return true;
}

std::string Quoted(const std::string& word) {
    return "\"" + word + "\"";
}

// Checks the argument count; the error names the command and what it takes.
bool HasArguments(const Words& words, std::size_t count, const char* usage, std::string& error) {
    // The command name is a word as well, so "down 2 3" has three words and two arguments. The
    // list must not be empty, or the subtraction would wrap.
    if (words.size() - 1 == count) {
        return true;
    }
    error = words[0] + ": " + (words.size() - 1 < count ? "needs " : "takes only ") + usage;
    return false;
}

// Both bounds are inclusive and appear in the error text.
struct IntArgument {
    const char* name;
    std::int64_t least;
    std::int64_t most;
};

// Reads words[1..] as the given whole numbers into the command.
bool ReadInts(const Words& words, const std::vector<IntArgument>& arguments, SimCommand& command,
              std::string& error) {
    // For "down 2 7" the column 2 is stored, then 7 fails the row range and the error reads: down:
    // row "7" is not 0 to 5. The half-filled command is dropped by ParseSimCommand.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::int64_t value = 0;
        const IntArgument& argument = arguments[i];
        if (!ReadInt(words[i + 1], argument.least, argument.most, value)) {
            error = words[0] + ": " + argument.name + " " + Quoted(words[i + 1]) + " is not " +
                    std::to_string(argument.least) + " to " + std::to_string(argument.most);
            return false;
        }
        command.numbers.push_back(static_cast<int>(value));
    }
    return true;
}

// A row uses either ints or readSpecial. When readSpecial is set, ints is not looked at, neither
// for the count nor for reading.
struct CommandRow {
    SimCommand::Kind kind;
    const char* usage;  // what the arguments are, for errors
    std::vector<IntArgument> ints;
    // Commands whose arguments are not plain whole numbers read them here.
    std::function<bool(const Words&, SimCommand&, std::string&)> readSpecial;
};

const IntArgument kColumnArgument{"column", 0, kColumns - 1};
const IntArgument kRowArgument{"row", 0, kRows - 1};
// -1 is in range because it stands for an empty slot.
const IntArgument kItemArgument{"item", -1, kLastItem};
const IntArgument kLevelArgument{"level", 0, kMaxUpgradeLevel};

// The seed has its own reader because SimCommand::numbers holds int, while a seed may have up to
// 18 digits.
bool ReadSeed(const Words& words, SimCommand& command, std::string& error) {
    if (!ReadInt(words[1], 0, INT64_C(999999999999999999), command.seedSeconds)) {
        error = "seed: " + Quoted(words[1]) + " is not a whole number of seconds";
        return false;
    }
    return true;
}

bool ReadWait(const Words& words, SimCommand& command, std::string& error) {
    if (!ReadSeconds(words[1], command.seconds)) {
        error = "wait: " + Quoted(words[1]) + " is not a number of seconds (0 to 3600)";
        return false;
    }
    return true;
}

// Any word is accepted, so this cannot fail. A name with a blank in it would be split into two
// words and refused by the count check.
bool ReadWidgetName(const Words& words, SimCommand& command, std::string&) {
    command.widgetName = words[1];
    return true;
}

// The command table: adding a command is adding a row.
const std::map<std::string, CommandRow>& Commands() {
    using Kind = SimCommand::Kind;
    // Built on the first call and kept, so references to its rows stay valid.
    static const std::map<std::string, CommandRow> table = {
        {"seed", {Kind::kSeed, "1 argument: seconds", {}, ReadSeed}},
        {"items",
         {Kind::kItems,
          "3 arguments: one item index (0 to 8, or -1) per slot",
          {kItemArgument, kItemArgument, kItemArgument},
          nullptr}},
        {"levels",
         {Kind::kLevels,
          "3 arguments: time, constellation-score and combo-score levels",
          {kLevelArgument, kLevelArgument, kLevelArgument},
          nullptr}},
        {"start", {Kind::kStart, "no arguments", {}, nullptr}},
        {"down",
         {Kind::kDown, "2 arguments: column row", {kColumnArgument, kRowArgument}, nullptr}},
        {"move",
         {Kind::kMove, "2 arguments: column row", {kColumnArgument, kRowArgument}, nullptr}},
        {"up", {Kind::kUp, "no arguments", {}, nullptr}},
        {"press",
         {Kind::kPress, "2 arguments: column row", {kColumnArgument, kRowArgument}, nullptr}},
        {"tap", {Kind::kTap, "1 argument: slot", {{"slot", 0, kSlots - 1}}, nullptr}},
        {"menu", {Kind::kMenu, "no arguments", {}, nullptr}},
        {"back", {Kind::kBack, "no arguments", {}, nullptr}},
        {"tapw", {Kind::kTapWidget, "1 argument: widget name", {}, ReadWidgetName}},
        {"wait", {Kind::kWait, "1 argument: seconds", {}, ReadWait}},
        {"settle", {Kind::kSettle, "no arguments", {}, nullptr}},
        {"finish", {Kind::kFinish, "no arguments", {}, nullptr}},
        {"state", {Kind::kState, "no arguments", {}, nullptr}},
    };
    return table;
}

// A special reader takes exactly one argument; one that needs more has to change this count too.
std::size_t ArgumentCount(const CommandRow& row) {
    return row.readSpecial ? 1 : row.ints.size();
}

}  // namespace

// A run of blanks separates words like a single one, so no word is ever empty. Dropping "\r" lets
// lines with Windows line ends parse the same.
std::vector<std::string> SplitSimWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to close it.
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

SimParse ParseSimCommand(const std::string& line) {
    SimParse parse;
    const Words words = SplitSimWords(line);
    // Looking at the first character of the first word is enough for "#note" and "  # note" alike.
    // A "#" later in the line is an ordinary argument, so "up # lift" is refused.
    if (words.empty() || words[0][0] == '#') {
        return parse;
    }
    const auto found = Commands().find(words[0]);
    if (found == Commands().end()) {
        parse.error = "unknown command " + Quoted(words[0]);
        return parse;
    }
    const CommandRow& row = found->second;
    SimCommand command;
    command.kind = row.kind;
    if (!HasArguments(words, ArgumentCount(row), row.usage, parse.error)) {
        return parse;
    }
    const bool read = row.readSpecial ? row.readSpecial(words, command, parse.error)
                                      : ReadInts(words, row.ints, command, parse.error);
    // The command is handed over only when reading succeeded, so a result never carries both a
    // command and an error.
    if (read) {
        parse.command = command;
    }
    return parse;
}
