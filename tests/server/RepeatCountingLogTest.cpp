#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/net/RepeatCountingLog.h"

using server::RepeatCountingLog;

namespace {

TEST(RepeatCountingLogTest, AFloodOfOneLineCostsALineASecond) {
    std::vector<std::string> written;
    {
        RepeatCountingLog log([&](const std::string& line) { written.push_back(line); });
        // 10,000 identical lines over 2.5 s of virtual time.
        for (std::int64_t i = 0; i < 10000; ++i) {
            log.Write("closed", i * 250);
        }
        log.Write("other", 2500000);
        log.Write("other", 2500001);
    }
    const std::vector<std::string> expected = {
        "closed",
        "closed (repeated 4000 times)",  // at 1.0 s
        "closed (repeated 4000 times)",  // at 2.0 s
        "closed (repeated 1999 times)",  // when a different line came
        "other",
        "other (repeated 1 times)",  // at the end
    };
    EXPECT_EQ(written, expected);
}

TEST(RepeatCountingLogTest, DifferentLinesAreAllWritten) {
    std::vector<std::string> written;
    RepeatCountingLog log([&](const std::string& line) { written.push_back(line); });
    log.Write("a", 0);
    log.Write("b", 0);
    log.Write("a", 0);
    log.Tick(5000000);
    EXPECT_EQ(written, (std::vector<std::string>{"a", "b", "a"}));
}

}  // namespace
