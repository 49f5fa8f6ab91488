// The platform services beside file lookup: the log sink and the message box.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "engine/platform/MessageBox.h"

namespace engine {
namespace {

TEST(PlatformLogTest, LinesGoToTheInstalledSinkFormattedLikePrintf) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it has to be taken out again before the
    // test returns.
    base::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    base::log("CSocketProcess::SendAndRecv Send len(%d)", 42);
    // A formatter with a fixed buffer of, say, 1024 bytes would show up here as a shorter line.
    base::log("%s", std::string(5000, 'x').c_str());
    base::log("%s", "");
    // This stands before the ASSERT, which leaves the test when it fails and would otherwise leave
    // the sink pointing at a dead vector.
    base::setLogSink({});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "CSocketProcess::SendAndRecv Send len(42)");
    EXPECT_EQ(lines[1].size(), 5000u) << "long lines are not cut";
    EXPECT_EQ(lines[2], "");
}

TEST(PlatformLogTest, TheSinkGetsOneWholeLineAtATimeFromManyThreads) {
    std::vector<std::string> lines;
    // The lambda takes no lock of its own, so the test relies on base::log calling the sink from
    // one thread at a time.
    base::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                base::log("thread %d line %d", t, i);
            }
        });
    }
    // All threads are joined before the vector is read; 4 threads with 200 lines each make 800.
    for (std::thread& thread : threads) {
        thread.join();
    }
    base::setLogSink({});
    ASSERT_EQ(lines.size(), 800u);
    for (const std::string& line : lines) {
        // rfind with position 0 can match only at the very start, so this is a starts-with check.
        EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
    }
}

TEST(PlatformMessageBoxTest, WithoutAHandlerAlertsAreLoggedAndRecorded) {
    // The handler and the records outlive a single test, so both are emptied before anything is
    // counted.
    setMessageBoxHandler({});
    clearRecordedMessageBoxes();
    std::vector<std::string> lines;
    base::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    messageBox("The server cannot be reached.", "Network");
    base::setLogSink({});
    const std::vector<MessageBoxRecord> recorded = getRecordedMessageBoxes();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].title, "Network");
    EXPECT_EQ(recorded[0].text, "The server cannot be reached.");
    EXPECT_EQ(lines, std::vector<std::string>{"[Network] The server cannot be reached."});
    clearRecordedMessageBoxes();
    EXPECT_TRUE(getRecordedMessageBoxes().empty());
}

TEST(PlatformMessageBoxTest, AnInstalledHandlerShowsTheAlertInstead) {
    clearRecordedMessageBoxes();
    std::vector<std::string> shown;
    // messageBox takes the text first, but the handler and the log line put the title first;
    // "title|text" would come out reversed if the two were mixed up.
    setMessageBoxHandler([&shown](const std::string& title, const std::string& text) {
        shown.push_back(title + "|" + text);
    });
    messageBox("text", "title");
    setMessageBoxHandler({});
    EXPECT_EQ(shown, std::vector<std::string>{"title|text"});
    EXPECT_TRUE(getRecordedMessageBoxes().empty());
}

}  // namespace
}  // namespace engine
