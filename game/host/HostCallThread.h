#pragma once

#include <jni.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace game {

// The thread the host calls run on while one is installed, so that the game's frame never
// waits for the host's Java code: a first call links classes and runs interpreted, the desktop
// host writes files, and the device's activity too does its work for the game off the game's
// thread. Calls run one at a time, in the order they were posted, on one thread attached to
// the process JVM for its whole life. What the host answers through the native entry points
// still reaches the frame loop as from any host thread (host/HostCallbacks.h).
//
// At most one is installed at a time; the frame loop posts to it. With none installed a call
// runs at once on the calling thread, as it always did.
class HostCallThread {
public:
    // Starts the thread, attaches it to `vm` and installs it.
    explicit HostCallThread(JavaVM* vm);
    // Uninstalls it, runs the calls posted so far, detaches the thread and joins it: every
    // call made before reaches the host before the JVM can go.
    ~HostCallThread();
    HostCallThread(const HostCallThread&) = delete;
    HostCallThread& operator=(const HostCallThread&) = delete;

    void Post(std::function<void()> call);
    // Returns when every call posted before has run.
    void Drain();
    std::thread::id ThreadId() const { return m_thread.get_id(); }

private:
    void Run(JavaVM* vm);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_calls;
    // Posted calls that have not finished yet (queued or running).
    size_t m_unfinished = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

// Runs `call` on the installed host call thread after the calls posted before it, or at once
// on this thread when none is installed.
void PostHostCall(std::function<void()> call);

// The same, and returns when it has run: for the few calls whose answer the caller reads,
// which still come after every call made before them.
void RunHostCallAndWait(const std::function<void()>& call);

// Returns when every host call posted so far has run (none installed: at once).
void DrainHostCalls();

}  // namespace game
