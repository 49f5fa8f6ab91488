#pragma once

// Work that would stall a frame if the frame loop did it (parsing a large font file, reading
// a font into memory) done on one background thread, in the order it was handed in.
//
// Every task handed in gets exactly one completion, run on the frame-loop thread through
// Director::runOnFrameLoop at the start of a later tick, after its work has run. The work
// must only touch what is safe from another thread (the font caches are). Tasks still
// queued when the pool stops are dropped without running or completing; the task being
// worked on is finished first.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class AsyncTaskPool {
public:
    using Task = std::function<void()>;

    // Created on first use; its thread is stopped and joined at exit.
    static AsyncTaskPool* getInstance();

    AsyncTaskPool() = default;
    ~AsyncTaskPool();
    AsyncTaskPool(const AsyncTaskPool&) = delete;
    AsyncTaskPool& operator=(const AsyncTaskPool&) = delete;

    // `work` on the background thread, then `done` (may be empty) on the frame loop.
    void enqueue(Task work, Task done = {});

    // Tasks handed in whose work has not yet been passed on to the frame loop.
    size_t getPendingCount() const;
    // Blocks until every task handed in so far has passed its completion on to the frame
    // loop, or until `limit` passes. True when idle.
    bool waitForIdle(std::chrono::milliseconds limit);
    // Drops the queued tasks, finishes the one being worked on and ends the thread; later
    // tasks are ignored.
    void stop();

private:
    struct Entry {
        Task work;
        Task done;
    };

    void workerMain();

    mutable std::mutex _mutex;
    std::condition_variable _ready;
    std::condition_variable _idle;
    std::deque<Entry> _queue;
    size_t _pending = 0;  // queued + being worked on
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace engine
