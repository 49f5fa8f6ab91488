/*
 * Runs queued work in order on one lazily started thread and hands each completion to the
 * director's frame loop. One mutex guards the queue, the pending count and the stop flag; _ready
 * wakes the worker and _idle wakes waitForIdle. Stopping is final, as nothing resets _stopping.
 */
#include "engine/base/AsyncTaskPool.h"

#include <cstdlib>
#include <utility>

#include "engine/scene/Director.h"

namespace engine {

namespace {

std::mutex g_instanceMutex;
AsyncTaskPool* g_instance = nullptr;

// Stops the pool without deleting it, so a late enqueue still finds an object and is ignored.
void stopSharedPoolAtExit() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance) {
        g_instance->stop();
    }
}

}  // namespace

AsyncTaskPool* AsyncTaskPool::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        g_instance = new AsyncTaskPool();
        // Registered after the statics the tasks use were built, so it runs before any of
        // them is destroyed.
        static const bool registered = std::atexit(stopSharedPoolAtExit) == 0;
        (void)registered;
    }
    return g_instance;
}

AsyncTaskPool::~AsyncTaskPool() {
    stop();
}

void AsyncTaskPool::enqueue(Task work, Task done) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping) {
            return;
        }
        ++_pending;
        _queue.push_back({std::move(work), std::move(done)});
        // The thread starts with the first task, under the lock, so two callers cannot both start
        // one.
        if (!_worker.joinable()) {
            _worker = std::thread([this] { workerMain(); });
        }
    }
    _ready.notify_one();
}

void AsyncTaskPool::workerMain() {
    for (;;) {
        Entry entry;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _ready.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_stopping) {
                return;
            }
            entry = std::move(_queue.front());
            _queue.pop_front();
        }
        if (entry.work) {
            entry.work();
        }
        // Handed over before _pending drops, so a true result from waitForIdle means the
        // completions are already with the frame loop.
        Director::getInstance()->runOnFrameLoop([done = std::move(entry.done)] {
            if (done) {
                done();
            }
        });
        bool idle = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            --_pending;
            idle = _pending == 0;
        }
        if (idle) {
            _idle.notify_all();
        }
    }
}

size_t AsyncTaskPool::getPendingCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _pending;
}

bool AsyncTaskPool::waitForIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(_mutex);
    return _idle.wait_for(lock, limit, [this] { return _pending == 0; });
}

void AsyncTaskPool::stop() {
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        // Removes only the queued tasks: with three queued and one running, 4 becomes 1, and the
        // worker takes off the last.
        _pending -= _queue.size();
        _queue.clear();
        // Moved out so the join happens without the lock, which the worker needs to finish. A
        // repeated stop finds nothing to join.
        worker = std::move(_worker);
    }
    _ready.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
    _idle.notify_all();
}

}  // namespace engine
