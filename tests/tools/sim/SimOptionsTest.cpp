// The command line of quorvane-sim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/sim/SimOptions.h"

namespace {

// An empty script path means that none was named, while "-" is kept as written. The bot values
// come back as numbers, in slot order.
TEST(SimOptionsTest, ScriptAndBotForms) {
    EXPECT_EQ(ParseSimOptions({}).scriptPath, "");
    EXPECT_FALSE(ParseSimOptions({}).bot);
    EXPECT_EQ(ParseSimOptions({"play.txt"}).scriptPath, "play.txt");
    EXPECT_EQ(ParseSimOptions({"-"}).scriptPath, "-");

    const SimOptions bot = ParseSimOptions(
        {"--bot", "--games", "3", "--seed", "77", "--items", "3,-1,4", "--levels", "30,0,2"});
    EXPECT_TRUE(bot.bot);
    EXPECT_EQ(bot.games, 3);
    EXPECT_EQ(bot.seed, 77);
    EXPECT_EQ(bot.items, (std::array<int, 3>{3, -1, 4}));
    EXPECT_EQ(bot.levels, (std::array<int, 3>{30, 0, 2}));
    EXPECT_EQ(ParseSimOptions({"--bot"}).games, 1);
    // Asks whether a seed was given at all, not whether it is zero.
    EXPECT_FALSE(ParseSimOptions({"--bot"}).seed);
}

TEST(SimOptionsTest, UsageErrorsNameTheArgument) {
    // A list is split before its values are checked. So "3,4" fails on its count and the whole
    // list is quoted, whereas "3,,1" has three values and fails on the empty middle one, which is
    // quoted alone. The last two cases are options that are valid by themselves but not in that
    // combination.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--fast"}, "unknown option \"--fast\""},
        {{"a.txt", "b.txt"}, "one script at most (\"b.txt\" is a second)"},
        {{"--bot", "--games"}, "--games needs a value"},
        {{"--bot", "--games", "0"}, "--games \"0\" is not 1 to 100000"},
        {{"--bot", "--games", "two"}, "--games \"two\" is not 1 to 100000"},
        {{"--bot", "--seed", "-1"}, "--seed \"-1\" is not a whole number of seconds"},
        {{"--bot", "--items", "3,4"}, "--items \"3,4\" is not three values A,B,C"},
        {{"--bot", "--items", "3,4,5,6"}, "--items \"3,4,5,6\" is not three values A,B,C"},
        {{"--bot", "--items", "3,9,1"}, "--items \"9\" is not -1 to 8"},
        {{"--bot", "--items", "3,,1"}, "--items \"\" is not -1 to 8"},
        {{"--bot", "--levels", "0,31,0"}, "--levels \"31\" is not 0 to 30"},
        {{"--games", "2"}, "--games, --seed, --items and --levels go with --bot"},
        {{"--bot", "play.txt"}, "--bot reads no script"},
    };
    for (const auto& c : cases) {
        try {
            ParseSimOptions(c.arguments);
            // Reached only when the call above did not throw. An exception of another type is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << "accepted: " << c.error;
        } catch (const SimUsageError& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

}  // namespace
