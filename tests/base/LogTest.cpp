// The one log: each line at a level, lines above the current level dropped, level names.
#include "base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"

namespace base {
namespace {

using quorvane::test::LogCapture;

// Sets each log level in turn, sends one line per level through the log functions and compares
// what a LogCapture collected with the lines expected. Further tests check that level names
// convert back to their level and that a long line arrives uncut. The level set here outlasts the
// call, so the test that changes it puts kDefaultLogLevel back.
TEST(LogTest, LinesAboveTheLevelAreDropped) {
    struct Case {
        LogLevel level;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {LogLevel::Error, {"error 1"}},
        {LogLevel::Warning, {"error 1", "warning 2"}},
        {LogLevel::Info, {"error 1", "warning 2", "info 3"}},
        {LogLevel::Verbose, {"error 1", "warning 2", "info 3", "verbose 4"}},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        setLogLevel(c.level);
        logAt(LogLevel::Error, "error %d", 1);
        logAt(LogLevel::Warning, "warning %d", 2);
        // log() takes no level and counts as Info: its line is expected at Info and absent at
        // Warning.
        log("info %d", 3);
        logVerbose("verbose %d", 4);
        setLogLevel(kDefaultLogLevel);
        EXPECT_EQ(capture.Lines(), c.shown) << logLevelName(c.level);
    }
}

TEST(LogTest, LevelNamesReadBackAndNothingElseIsALevel) {
    for (const LogLevel level :
         {LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Verbose}) {
        EXPECT_EQ(logLevelFromName(logLevelName(level)), level);
    }
    // Names match by case: "verbose" is a level, "VERBOSE" is not.
    EXPECT_EQ(logLevelFromName("VERBOSE"), std::nullopt);
    EXPECT_EQ(logLevelFromName(""), std::nullopt);
    EXPECT_EQ(logLevelFromName("debug"), std::nullopt);
}

TEST(LogTest, LongLinesAreWhole) {
    LogCapture capture;
    const std::string text(5000, 'x');
    // The closing bar proves that the end of the line arrived too, not just 5000 characters of it.
    log("%s|", text.c_str());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], text + "|");
}

}  // namespace
}  // namespace base
