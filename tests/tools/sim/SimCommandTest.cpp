// The script commands of quorvane-sim: every command with good arguments, and each way an
// argument can be wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/sim/SimCommand.h"

namespace {

using Kind = SimCommand::Kind;

TEST(SimCommandTest, EveryCommandParsesWithItsArguments) {
    // Only whole-number arguments that go into the numbers list are given here. The commands seed,
    // tapw and wait keep theirs in fields of their own, so their lists stay empty and their values
    // are compared after the loop.
    const struct {
        const char* line;
        Kind kind;
        std::vector<int> numbers;
    } cases[] = {
        {"seed 1419000000", Kind::kSeed, {}},
        {"items 3 -1 8", Kind::kItems, {3, -1, 8}},
        {"levels 30 0 15", Kind::kLevels, {30, 0, 15}},
        {"start", Kind::kStart, {}},
        {"down 0 5", Kind::kDown, {0, 5}},
        {"move 4 0", Kind::kMove, {4, 0}},
        {"up", Kind::kUp, {}},
        {"press 2 3", Kind::kPress, {2, 3}},
        {"tap 2", Kind::kTap, {2}},
        {"menu", Kind::kMenu, {}},
        {"back", Kind::kBack, {}},
        {"tapw bt_resume", Kind::kTapWidget, {}},
        {"wait 1.5", Kind::kWait, {}},
        {"settle", Kind::kSettle, {}},
        {"finish", Kind::kFinish, {}},
        {"state", Kind::kState, {}},
        {"  \tdown   1\t2  \r", Kind::kDown, {1, 2}},  // blanks anywhere, a CRLF line end
    };
    for (const auto& c : cases) {
        // Adds the script line to the message of a failure inside the loop, since the checks below
        // don't print it.
        SCOPED_TRACE(c.line);
        const SimParse parse = ParseSimCommand(c.line);
        // An assertion, not an expectation, because the next lines dereference the command.
        ASSERT_TRUE(parse.command) << parse.error;
        EXPECT_EQ(parse.command->kind, c.kind);
        EXPECT_EQ(parse.command->numbers, c.numbers);
    }
    EXPECT_EQ(ParseSimCommand("seed 1419000000").command->seedSeconds, 1419000000);
    EXPECT_EQ(ParseSimCommand("tapw bt_resume").command->widgetName, "bt_resume");
    EXPECT_DOUBLE_EQ(ParseSimCommand("wait 1.5").command->seconds, 1.5);
    // Zero is the lowest wait that is accepted; the refusals below give the range as 0 to 3600.
    EXPECT_DOUBLE_EQ(ParseSimCommand("wait 0").command->seconds, 0.0);
}

TEST(SimCommandTest, BlankAndCommentLinesAreNoCommands) {
    // Blanks before the # do not turn a comment into a command.
    for (const char* line : {"", "   ", "\t", "# a comment", "   # indented comment"}) {
        // IsBlank tells a line to be skipped from a refused one, which also has no command but
        // carries an error text.
        const SimParse parse = ParseSimCommand(line);
        EXPECT_TRUE(parse.IsBlank()) << line;
    }
}

// Every message begins with the command name, except for an unknown command, and quotes the
// offending argument as it was written. Scripts and people see these texts, so the comparison is
// exact and a change of wording has to be made here as well.
TEST(SimCommandTest, WrongArgumentsAreRefusedWithTheirReason) {
    // The limits are tried one step outside: column 5 where 4 is the last, row 6 where 5 is, item
    // 9 and -2 around -1 to 8. Some lines fail for their form and not their size: 1e3 would be
    // 1000 seconds, inside the range, but exponents are refused, and "Start" shows that case
    // matters. The twenty nines do not fit in 64 bits and must give the ordinary column message,
    // not a wrapped number.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"Start", "unknown command \"Start\""},
        {"down 5 0", "down: column \"5\" is not 0 to 4"},
        {"down -1 0", "down: column \"-1\" is not 0 to 4"},
        {"move 0 6", "move: row \"6\" is not 0 to 5"},
        {"press x 1", "press: column \"x\" is not 0 to 4"},
        {"press 1.0 1", "press: column \"1.0\" is not 0 to 4"},
        {"down 1", "down: needs 2 arguments: column row"},
        {"down 1 2 3", "down: takes only 2 arguments: column row"},
        {"up now", "up: takes only no arguments"},
        {"tap 3", "tap: slot \"3\" is not 0 to 2"},
        {"tap", "tap: needs 1 argument: slot"},
        {"items 9 -1 -1", "items: item \"9\" is not -1 to 8"},
        {"items -2 -1 -1", "items: item \"-2\" is not -1 to 8"},
        {"items 1 2", "items: needs 3 arguments: one item index (0 to 8, or -1) per slot"},
        {"levels 31 0 0", "levels: level \"31\" is not 0 to 30"},
        {"levels 0 0 -", "levels: level \"-\" is not 0 to 30"},
        {"seed -5", "seed: \"-5\" is not a whole number of seconds"},
        {"seed 12ab", "seed: \"12ab\" is not a whole number of seconds"},
        {"wait -1", "wait: \"-1\" is not a number of seconds (0 to 3600)"},
        {"wait 3601", "wait: \"3601\" is not a number of seconds (0 to 3600)"},
        {"wait 1e3", "wait: \"1e3\" is not a number of seconds (0 to 3600)"},
        {"wait 1..2", "wait: \"1..2\" is not a number of seconds (0 to 3600)"},
        {"wait nan", "wait: \"nan\" is not a number of seconds (0 to 3600)"},
        {"tapw", "tapw: needs 1 argument: widget name"},
        {"tapw a b", "tapw: takes only 1 argument: widget name"},
        {"down 99999999999999999999 0", "down: column \"99999999999999999999\" is not 0 to 4"},
    };
    for (const auto& c : cases) {
        const SimParse parse = ParseSimCommand(c.line);
        // Both halves matter: a refused line must yield no command, so that nothing runs, and must
        // say why.
        EXPECT_FALSE(parse.command) << c.line;
        EXPECT_EQ(parse.error, c.error) << c.line;
    }
}

}  // namespace
