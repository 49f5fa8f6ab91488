// The state line: one JSON object with its keys in the documented order, the board as five
// columns of six cells from the top, times with at most two decimals.
#include <gtest/gtest.h>

#include <string>

#include "base/JsonReader.h"
#include "tools/sim/SimState.h"

namespace {

// Fills a state with values that can be told apart, formats it and parses the text again, so that
// key order, number format and board layout are checked on what a reader of the line would
// receive.
TEST(SimStateTest, TheLineHoldsEveryFieldInOrderAndTheBoardByColumnsFromTheTop) {
    SimState state;
    state.score = 32500;
    state.shownScore = 30000;
    state.money = 30;
    state.moneyGap = 20;
    state.exp = 30;
    state.combo = 50;
    state.bombs = 10;
    state.remainTenths = 599.8333f;
    state.limitTenths = 730.0f;
    state.resolving = true;
    state.finished = true;
    state.perm = {4, 0, 3, 1, 2};
    for (int column = 0; column < SimState::kColumns; ++column) {
        for (int row = 0; row < SimState::kRows; ++row) {
            // The score encodes the position, so swapped columns and rows show up: column 3, row 2
            // holds 5000 + 30 + 2 = 5032, whereas column 2, row 3 holds 5023.
            state.board[column][row] = SimCell{column, row, 5000 + 10 * column + row, 0};
        }
    }
    state.board[4][0] = SimCell{2, 2, 15000, 50};
    // A cell without a value must still take its place in the column, as a JSON null, or the cells
    // after it would shift.
    state.board[1][5].reset();

    const std::string line = FormatStateJson(state);
    // Readers split the output at line ends, so a newline inside the object would break one state
    // into two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    base::JsonError error;
    const std::optional<base::JsonValue> parsed = base::readJson(line, &error);
    ASSERT_TRUE(parsed) << error.describe() << line;
    const base::JsonValue& json = *parsed;

    const char* const keys[] = {
        "score", "shownScore", "money",     "moneyGap", "exp",      "combo",    "bombs", "remain",
        "limit", "busy",       "resolving", "timeUp",   "gameOver", "finished", "perm",  "board"};
    // The sizes must agree before the loop below indexes both lists by the same position.
    ASSERT_EQ(json.asObject().size(), std::size(keys));
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(json.asObject()[i].first, keys[i]) << i;
    }
    EXPECT_EQ(json.find("score")->asInt64(), 32500);
    EXPECT_EQ(json.find("moneyGap")->asInt64(), 20);
    EXPECT_DOUBLE_EQ(json.find("remain")->asDouble(), 599.83);
    EXPECT_EQ(json.find("limit")->asInt64(), 730);
    // The fallback is true, so a value that is not a boolean fails this check instead of passing
    // as false.
    EXPECT_FALSE(json.find("busy")->asBool(true));
    EXPECT_TRUE(json.find("resolving")->asBool());
    EXPECT_TRUE(json.find("finished")->asBool());
    ASSERT_EQ(json.find("perm")->size(), 5u);
    EXPECT_EQ(json.find("perm")->asArray()[0].asInt64(), 4);

    const base::JsonValue& board = *json.find("board");
    ASSERT_EQ(board.size(), 5u);
    for (const base::JsonValue& column : board.asArray()) {
        EXPECT_EQ(column.size(), 6u);
    }
    const base::JsonValue& collector = board.asArray()[4].asArray()[0];
    ASSERT_EQ(collector.size(), 4u);
    EXPECT_EQ(collector.asArray()[0].asInt64(), 2);      // type
    EXPECT_EQ(collector.asArray()[1].asInt64(), 2);      // picture set
    EXPECT_EQ(collector.asArray()[2].asInt64(), 15000);  // score
    EXPECT_EQ(collector.asArray()[3].asInt64(), 50);     // money
    EXPECT_EQ(board.asArray()[3].asArray()[2].asArray()[2].asInt64(), 5032);
    EXPECT_TRUE(board.asArray()[1].asArray()[5].isNull());
}

// The cases cover rounding to the nearest hundredth (12.3456 gives 12.35), dropped trailing zeros
// (600 and 0.5), and a tiny negative value, which must print as 0 without a minus sign.
TEST(SimStateTest, TenthsHaveAtMostTwoDecimals) {
    const struct {
        float tenths;
        const char* text;
    } cases[] = {
        {600.0f, "600"}, {599.8333f, "599.83"}, {0.5f, "0.5"},       {0.001f, "0"},
        {-0.001f, "0"},  {-3.25f, "-3.25"},     {12.3456f, "12.35"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatTenths(c.tenths), c.text) << c.tenths;
    }
}

}  // namespace
