#include "server/QueuedLogWriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Log.h"

namespace {

// Lines logged from several threads at once all reach the file, whole and each thread's in
// its order, by the time the writer is gone.
TEST(QueuedLogWriterTest, EveryLineFromEveryThreadIsWrittenWholeAndInOrder) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::string written;
    std::thread reader([&] {
        char chunk[4096];
        ssize_t n = 0;
        while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0) {
            written.append(chunk, static_cast<std::size_t>(n));
        }
    });
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    {
        server::QueuedLogWriter writer(pipeFds[1]);
        std::vector<std::thread> loggers;
        for (int t = 0; t < kThreads; ++t) {
            loggers.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) {
                    base::log("thread %d line %d", t, i);
                }
            });
        }
        for (std::thread& logger : loggers) {
            logger.join();
        }
    }
    close(pipeFds[1]);
    reader.join();
    close(pipeFds[0]);

    std::map<int, int> next;  // thread -> the line expected next
    std::istringstream lines(written);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        int thread = -1, number = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &thread, &number), 2) << line;
        EXPECT_EQ(number, next[thread]) << line;
        next[thread] = number + 1;
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

// Once the writer is gone the log goes back to standard error: a later line is not queued
// for a writer that no longer exists.
TEST(QueuedLogWriterTest, TheLogGoesBackToStandardErrorAfterTheWriter) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    {
        server::QueuedLogWriter writer(pipeFds[1]);
        base::log("queued");
    }
    testing::internal::CaptureStderr();
    base::log("direct");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "direct\n");
    close(pipeFds[1]);
    char text[64] = {};
    EXPECT_EQ(read(pipeFds[0], text, sizeof text - 1), 7);
    EXPECT_STREQ(text, "queued\n");
    close(pipeFds[0]);
}

// Flush returns once the lines logged before it are in the file, while the writer lives: the
// server's start-up lines come before the line that says it is listening.
TEST(QueuedLogWriterTest, FlushReturnsOnceTheQueuedLinesAreWritten) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    server::QueuedLogWriter writer(pipeFds[1]);
    for (int i = 0; i < 100; ++i) {
        base::log("start-up line %d", i);
    }
    writer.Flush();
    // Everything is in the pipe now: it is read without waiting for more.
    ASSERT_EQ(fcntl(pipeFds[0], F_SETFL, O_NONBLOCK), 0);
    std::string written;
    char chunk[8192];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) {
        written.append(chunk, static_cast<std::size_t>(n));
    }
    EXPECT_NE(written.find("start-up line 0\nstart-up line 1\n"), std::string::npos);
    EXPECT_NE(written.find("start-up line 99\n"), std::string::npos);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

}  // namespace
