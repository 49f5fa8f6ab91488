// The engine's background task pool: work runs off the frame loop in the order handed in,
// and each task completes exactly once, on the ticking thread, only after a tick.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/AsyncTaskPool.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

constexpr std::chrono::seconds kHangGuard{60};

class AsyncTaskPoolTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }
};

TEST_F(AsyncTaskPoolTest, WorkRunsInOrderOffTheFrameLoopAndEachTaskCompletesOnceAfterATick) {
    constexpr int kTasks = 50;
    const std::thread::id frameThread = std::this_thread::get_id();
    std::mutex workMutex;
    std::vector<int> worked;
    std::vector<std::thread::id> workThreads;
    std::vector<int> completed;
    AsyncTaskPool pool;
    for (int i = 0; i < kTasks; ++i) {
        pool.enqueue(
            [&, i] {
                std::lock_guard<std::mutex> lock(workMutex);
                worked.push_back(i);
                workThreads.push_back(std::this_thread::get_id());
            },
            [&, i] {
                EXPECT_EQ(std::this_thread::get_id(), frameThread);
                completed.push_back(i);
            });
    }
    pool.enqueue([] {});  // a task with no completion of its own
    ASSERT_TRUE(pool.waitForIdle(kHangGuard));
    EXPECT_EQ(pool.getPendingCount(), 0u);
    EXPECT_TRUE(completed.empty()) << "completions run inside Director::tick only";

    Director::getInstance()->tick(1.0f / 60.0f);
    std::vector<int> inOrder;
    for (int i = 0; i < kTasks; ++i) {
        inOrder.push_back(i);
    }
    EXPECT_EQ(worked, inOrder);
    EXPECT_EQ(completed, inOrder);
    for (const std::thread::id& id : workThreads) {
        EXPECT_NE(id, frameThread);
    }
    Director::getInstance()->tick(1.0f / 60.0f);
    EXPECT_EQ(completed.size(), static_cast<size_t>(kTasks)) << "never a second completion";
}

TEST_F(AsyncTaskPoolTest, AfterStoppingQueuedTasksNeitherRunNorCompleteAndNewOnesAreIgnored) {
    constexpr int kTasks = 200;
    std::atomic<int> worked{0};
    int completed = 0;
    AsyncTaskPool pool;
    for (int i = 0; i < kTasks; ++i) {
        pool.enqueue([&] { ++worked; }, [&] { ++completed; });
    }
    pool.stop();  // the task being worked on is finished; the queued ones are dropped
    const int workedAtStop = worked.load();
    pool.enqueue([&] { ++worked; }, [&] { ++completed; });
    EXPECT_EQ(pool.getPendingCount(), 0u);
    EXPECT_TRUE(pool.waitForIdle(kHangGuard));
    Director::getInstance()->tick(1.0f / 60.0f);
    EXPECT_EQ(worked.load(), workedAtStop);
    EXPECT_EQ(completed, workedAtStop) << "each task that ran completes once";
}

}  // namespace
}  // namespace engine
