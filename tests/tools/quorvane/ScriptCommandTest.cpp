// The script driver's command lines: what each parses to, and the error of each wrong form.
#include <gtest/gtest.h>

#include <string>

#include "ScriptCommand.h"

namespace {

using game::ParseScriptCommand;
using game::ScriptCommand;
using game::ScriptParse;
using Kind = ScriptCommand::Kind;

// Feeds single lines to ParseScriptCommand and checks which of three results comes back: a command
// with its arguments, a blank, or an error text. Each test walks a table or list of lines, and
// each line is parsed on its own with no state carried over. A GoodLine row gives the expected
// kind and arguments, with zero or an empty text for those the command does not use, so a value
// landing in the wrong field fails as well.
struct GoodLine {
    const char* line;
    Kind kind;
    double seconds;
    const char* text;
    int tag;
    float x;
    float y;
};

TEST(ScriptCommandTest, EachCommandParsesToItsArguments) {
    // Left-out seconds take a default that depends on the command: 30 for until, 120 for settle,
    // 1800 for finish and bot. Outer blanks and a trailing carriage return are dropped, but the
    // double space inside "Touch  to start" stays. The count of arguments picks the form of tap:
    // "tap 2" is a slot, "tap 360 640.5" a point.
    const GoodLine lines[] = {
        {"wait 2.5", Kind::kWait, 2.5, "", 0, 0, 0},
        {"until TitleScene", Kind::kUntil, 30.0, "TitleScene", 0, 0, 0},
        {"  until PopupClass 12 ", Kind::kUntil, 12.0, "PopupClass", 0, 0, 0},
        {"until-text 5 Touch  to start", Kind::kUntilText, 5.0, "Touch  to start", 0, 0, 0},
        {"tapw btn_ok", Kind::kTapWidget, 0.0, "btn_ok", 0, 0, 0},
        {"tapt -12", Kind::kTapTag, 0.0, "", -12, 0, 0},
        {"tap 360 640.5", Kind::kTap, 0.0, "", 0, 360.0f, 640.5f},
        {"back", Kind::kBack, 0.0, "", 0, 0, 0},
        {"state\r", Kind::kState, 0.0, "", 0, 0, 0},
        {"shot out dir/ranking.png", Kind::kShot, 0.0, "out dir/ranking.png", 0, 0, 0},
        {"tap 2", Kind::kTapSlot, 0.0, "", 2, 0, 0},
        {"up", Kind::kUp, 0.0, "", 0, 0, 0},
        {"menu", Kind::kMenu, 0.0, "", 0, 0, 0},
        {"settle", Kind::kSettle, 120.0, "", 0, 0, 0},
        {"settle 5", Kind::kSettle, 5.0, "", 0, 0, 0},
        {"finish", Kind::kFinish, 1800.0, "", 0, 0, 0},
        {"bot", Kind::kBot, 1800.0, "", 0, 0, 0},
        {"bot 600", Kind::kBot, 600.0, "", 0, 0, 0},
    };
    for (const GoodLine& good : lines) {
        const ScriptParse parse = ParseScriptCommand(good.line);
        // Must be an ASSERT, since the lines below dereference the command.
        ASSERT_TRUE(parse.command) << good.line << ": " << parse.error;
        EXPECT_EQ(parse.command->kind, good.kind) << good.line;
        EXPECT_DOUBLE_EQ(parse.command->seconds, good.seconds) << good.line;
        EXPECT_EQ(parse.command->text, good.text) << good.line;
        // The tag field serves two commands: -12 from "tapt -12" and the slot 2 from "tap 2".
        EXPECT_EQ(parse.command->tag, good.tag) << good.line;
        EXPECT_FLOAT_EQ(parse.command->x, good.x) << good.line;
        EXPECT_FLOAT_EQ(parse.command->y, good.y) << good.line;
    }
}

// The game commands name a cell by its column (0 to 4) and row (0 to 5).
TEST(ScriptCommandTest, TheCellCommandsParseTheirCell) {
    // The first two rows are the opposite corners of the grid, so both limits are accepted; one
    // step past them, "down 5 0" and "move 0 6", is refused in the table of wrong lines.
    const struct {
        const char* line;
        Kind kind;
        int column;
        int row;
    } lines[] = {
        {"down 0 0", Kind::kDown, 0, 0},
        {"move 4 5", Kind::kMove, 4, 5},
        {" press 2 3 ", Kind::kPress, 2, 3},
    };
    for (const auto& good : lines) {
        const ScriptParse parse = ParseScriptCommand(good.line);
        ASSERT_TRUE(parse.command) << good.line << ": " << parse.error;
        EXPECT_EQ(parse.command->kind, good.kind) << good.line;
        EXPECT_EQ(parse.command->column, good.column) << good.line;
        EXPECT_EQ(parse.command->row, good.row) << good.line;
    }
}

TEST(ScriptCommandTest, BlankAndCommentLinesAreNoCommands) {
    // The # may follow leading blanks, and a command word after it is ignored.
    for (const char* line : {"", "   ", "\t\r", "# until RankingScene", "   #wait 3"}) {
        EXPECT_TRUE(ParseScriptCommand(line).IsBlank()) << '"' << line << '"';
    }
}

TEST(ScriptCommandTest, AWrongLineNamesItsFault) {
    // Each error starts with the command word and quotes the argument at fault. Arguments are
    // judged by their position: in "until-text hello" the first word must be the seconds, so a
    // text alone is refused as a bad number. "tap 10" has one argument and so is checked as a
    // slot, while "tap x 10" is checked as a point. "nan" is refused even though common number
    // parsers accept it.
    const std::pair<const char*, const char*> lines[] = {
        {"jump 3", "jump: unknown command"},
        {"wait", "wait: needs a number of seconds"},
        {"wait soon", "wait: \"soon\" is not a number of seconds (0 to 86400)"},
        {"wait -1", "wait: \"-1\" is not a number of seconds (0 to 86400)"},
        {"wait 90000", "wait: \"90000\" is not a number of seconds (0 to 86400)"},
        {"wait 1 2", "wait: unexpected \"2\""},
        {"until", "until: needs a screen or popup name"},
        {"until TitleScene later", "until: \"later\" is not a number of seconds (0 to 86400)"},
        {"until-text 5", "until-text: needs a text"},
        {"until-text hello", "until-text: \"hello\" is not a number of seconds (0 to 86400)"},
        {"tapw", "tapw: needs a widget name"},
        {"tapw a b", "tapw: unexpected \"b\""},
        {"tapt 1.5", "tapt: \"1.5\" is not a whole number"},
        {"tap", "tap: needs X and Y, or a slot"},
        {"tap 10", "tap: slot \"10\" is not 0 to 2"},
        {"tap 1 2 3", "tap: unexpected \"3\""},
        {"down 1", "down: needs a column and a row"},
        {"down 5 0", "down: column \"5\" is not 0 to 4"},
        {"move 0 6", "move: row \"6\" is not 0 to 5"},
        {"press 0.5 1", "press: \"0.5\" is not a whole number"},
        {"up 1", "up: unexpected \"1\""},
        {"bot soon", "bot: \"soon\" is not a number of seconds (0 to 86400)"},
        {"tap x 10", "tap: \"x\" is not a number"},
        {"tap 1 nan", "tap: \"nan\" is not a number"},
        {"back now", "back: unexpected \"now\""},
        {"state all", "state: unexpected \"all\""},
        {"shot", "shot: needs a file path"},
    };
    for (const auto& [line, error] : lines) {
        const ScriptParse parse = ParseScriptCommand(line);
        // A wrong line must yield no command at all, so a driver cannot run a half-parsed one.
        EXPECT_FALSE(parse.command) << line;
        // The whole text is compared, so rewording a parser message means changing its row here.
        EXPECT_EQ(parse.error, error) << line;
    }
}

}  // namespace
