/*
 * Turns one script line into a command or an error text. ParseScriptCommand() trims the line,
 * drops blanks and comments and splits off the verb; Parse() then picks the kind and takes the
 * arguments in order from a LineParser, which uses up the rest of the line. The parser remembers
 * its first error and lets parsing run on, so Parse() needs no check after each argument and
 * failure is looked for once, at the end.
 */
#include "ScriptCommand.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace game {

namespace {

// One day. The error text in Seconds() spells the same limit out, so the two have to change
// together.
constexpr double kLongestSeconds = 86400.0;
constexpr const char* kBlanks = " \t\r\n";

// Splits off the first word of `rest` (at blanks); `rest` keeps what follows, leading blanks
// removed, so that a text argument keeps its inner blanks.
std::string NextWord(std::string& rest) {
    // `rest` must not start with a blank, or the word comes out empty; the caller trims the line
    // first and each call strips the blanks it leaves. From "5  Hello  world" the word is "5" and
    // "Hello  world" remains. Without a blank, `end` is npos, the word is everything and `rest`
    // becomes empty.
    const std::size_t end = rest.find_first_of(kBlanks);
    std::string word = rest.substr(0, end);
    const std::size_t next = end == std::string::npos ? end : rest.find_first_not_of(kBlanks, end);
    rest = next == std::string::npos ? std::string() : rest.substr(next);
    return word;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<double> ParseNumber(const std::string& word) {
    // strtod would stop at the end of an empty word too, and it would pass as 0.
    if (word.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves `end` on the x and is
    // refused. errno catches an overflow such as "1e999", and isfinite the words "inf" and "nan",
    // which strtod accepts.
    if (*end != '\0' || errno != 0 || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

class LineParser {
public:
    LineParser(std::string verb, std::string rest)
        : m_verb(std::move(verb)), m_rest(std::move(rest)) {}

    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

    std::string Word(const char* what) {
        std::string word = NextWord(m_rest);
        if (word.empty()) {
            Fail(std::string("needs ") + what);
        }
        return word;
    }

    std::string OptionalWord() { return NextWord(m_rest); }

    // The rest of the line, inner blanks kept.
    std::string Rest(const char* what) {
        std::string rest = Trimmed(m_rest);
        m_rest.clear();
        if (rest.empty()) {
            Fail(std::string("needs ") + what);
        }
        return rest;
    }

    double Seconds(const std::string& word) {
        const std::optional<double> value = ParseNumber(word);
        if (!Failed() && (!value || *value < 0.0 || *value > kLongestSeconds)) {
            Fail("\"" + word + "\" is not a number of seconds (0 to 86400)");
        }
        return value.value_or(0.0);
    }

    float Coordinate(const std::string& word) {
        const std::optional<double> value = ParseNumber(word);
        if (!Failed() && !value) {
            Fail("\"" + word + "\" is not a number");
        }
        return static_cast<float>(value.value_or(0.0));
    }

    int Tag(const std::string& word) {
        const std::optional<double> value = ParseNumber(word);
        // The value decides, not the spelling: "2e1" is taken as 20, while "1.5" is refused.
        if (!Failed() && (!value || *value != std::floor(*value) || std::fabs(*value) > 2e9)) {
            Fail("\"" + word + "\" is not a whole number");
        }
        return static_cast<int>(value.value_or(0.0));
    }

    // Both ends are allowed: 0 to 2 takes 0, 1 and 2.
    int Within(const std::string& word, int low, int high, const char* what) {
        const int value = Tag(word);
        if (!Failed() && (value < low || value > high)) {
            Fail(std::string(what) + " \"" + word + "\" is not " + std::to_string(low) + " to " +
                 std::to_string(high));
        }
        return value;
    }

    void Cell(ScriptCommand& command) {
        // The words are used up in order, so "down 4 5" is column 4, row 5, the highest of each.
        command.column = Within(Word("a column and a row"), 0, 4, "column");
        command.row = Within(Word("a column and a row"), 0, 5, "row");
    }

    double OptionalSeconds(double fallback) {
        const std::string limit = OptionalWord();
        return limit.empty() ? fallback : Seconds(limit);
    }

    // Anything left over is a mistake in the script, not something to ignore.
    void End() {
        if (!Failed() && !Trimmed(m_rest).empty()) {
            Fail("unexpected \"" + Trimmed(m_rest) + "\"");
        }
    }

    // Only the first message is kept. After a missing word the empty string fails as a number as
    // well, and "wait: needs a number of seconds" must not be replaced by that.
    void Fail(const std::string& message) {
        if (m_error.empty()) {
            m_error = m_verb + ": " + message;
        }
    }

private:
    std::string m_verb;
    std::string m_rest;
    std::string m_error;
};

ScriptCommand Parse(const std::string& verb, LineParser& parser) {
    using Kind = ScriptCommand::Kind;
    ScriptCommand command;
    if (verb == "wait") {
        command.kind = Kind::kWait;
        command.seconds = parser.Seconds(parser.Word("a number of seconds"));
    } else if (verb == "until") {
        command.kind = Kind::kUntil;
        command.text = parser.Word("a screen or popup name");
        command.seconds = ScriptCommand::kDefaultUntilSeconds;
        if (const std::string limit = parser.OptionalWord(); !limit.empty()) {
            command.seconds = parser.Seconds(limit);
        }
    } else if (verb == "until-text") {
        command.kind = Kind::kUntilText;
        // The limit is required here and comes first, because the text takes the rest of the line
        // and nothing could follow it.
        command.seconds = parser.Seconds(parser.Word("a number of seconds"));
        command.text = parser.Rest("a text");
    } else if (verb == "tapw") {
        command.kind = Kind::kTapWidget;
        command.text = parser.Word("a widget name");
    } else if (verb == "tapt") {
        command.kind = Kind::kTapTag;
        command.tag = parser.Tag(parser.Word("a tag"));
    } else if (verb == "tap") {
        const std::string first = parser.Word("X and Y, or a slot");
        const std::string second = parser.OptionalWord();
        // The count of words decides the kind: "tap 1" is slot 1, "tap 1 2" is the point (1, 2),
        // and a third word is left over for End() to refuse.
        if (second.empty()) {
            command.kind = Kind::kTapSlot;
            command.tag = parser.Within(first, 0, 2, "slot");
        } else {
            command.kind = Kind::kTap;
            command.x = parser.Coordinate(first);
            command.y = parser.Coordinate(second);
        }
    } else if (verb == "down" || verb == "move" || verb == "press") {
        command.kind = verb == "down" ? Kind::kDown : verb == "move" ? Kind::kMove : Kind::kPress;
        parser.Cell(command);
    } else if (verb == "up") {
        command.kind = Kind::kUp;
    } else if (verb == "menu") {
        command.kind = Kind::kMenu;
    } else if (verb == "settle") {
        command.kind = Kind::kSettle;
        command.seconds = parser.OptionalSeconds(ScriptCommand::kDefaultSettleSeconds);
    } else if (verb == "finish" || verb == "bot") {
        command.kind = verb == "finish" ? Kind::kFinish : Kind::kBot;
        command.seconds = parser.OptionalSeconds(ScriptCommand::kDefaultFinishSeconds);
    } else if (verb == "back") {
        command.kind = Kind::kBack;
    } else if (verb == "state") {
        command.kind = Kind::kState;
    } else if (verb == "shot") {
        command.kind = Kind::kShot;
        command.text = parser.Rest("a file path");
    } else {
        parser.Fail("unknown command");
    }
    // One check for all verbs, those without arguments included: "up 3" fails with: up: unexpected
    // "3".
    parser.End();
    return command;
}

}  // namespace

ScriptParse ParseScriptCommand(const std::string& line) {
    std::string rest = Trimmed(line);
    if (rest.empty() || rest[0] == '#') {
        // Neither a command nor an error, which is what IsBlank() tests.
        return {};
    }
    const std::string verb = NextWord(rest);
    LineParser parser(verb, rest);
    ScriptCommand command = Parse(verb, parser);
    if (parser.Failed()) {
        return {std::nullopt, parser.Error()};
    }
    return {command, {}};
}

}  // namespace game
