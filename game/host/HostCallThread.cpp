#include "host/HostCallThread.h"

#include <utility>

#include "base/Log.h"

namespace game {

namespace {

// Guards the installed thread: posting and (un)installing never overlap.
std::mutex g_installMutex;
HostCallThread* g_installed = nullptr;

// A call made on the host call thread itself (from inside a host call) runs at once: it is
// already in order, and waiting for the thread there would never end.
bool OnInstalledThread() {
    return g_installed != nullptr && g_installed->ThreadId() == std::this_thread::get_id();
}

}  // namespace

HostCallThread::HostCallThread(JavaVM* vm) : m_thread([this, vm] { Run(vm); }) {
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (g_installed != nullptr) {
        base::log("HostCallThread a second one is not installed");
        return;
    }
    g_installed = this;
}

HostCallThread::~HostCallThread() {
    {
        std::lock_guard<std::mutex> lock(g_installMutex);
        if (g_installed == this) {
            g_installed = nullptr;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void HostCallThread::Post(std::function<void()> call) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
        ++m_unfinished;
    }
    m_changed.notify_all();
}

void HostCallThread::Drain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_unfinished == 0; });
}

void HostCallThread::Run(JavaVM* vm) {
    // Without an environment the calls still run and, as with no JVM, answer 0/false.
    JNIEnv* env = nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("quorvane-host-calls"), nullptr};
    const bool attached =
        vm != nullptr && vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) == JNI_OK;
    if (vm != nullptr && !attached) {
        base::log("HostCallThread could not attach to the JVM; host calls answer 0/false");
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stopping || !m_calls.empty(); });
        if (m_calls.empty()) {
            break;  // stopping, and every call posted has run
        }
        std::function<void()> call = std::move(m_calls.front());
        m_calls.pop_front();
        lock.unlock();
        call();
        lock.lock();
        --m_unfinished;
        m_changed.notify_all();
    }
    lock.unlock();
    if (attached) {
        vm->DetachCurrentThread();
    }
}

void PostHostCall(std::function<void()> call) {
    std::unique_lock<std::mutex> lock(g_installMutex);
    if (g_installed != nullptr && !OnInstalledThread()) {
        g_installed->Post(std::move(call));
        return;
    }
    lock.unlock();
    call();
}

void RunHostCallAndWait(const std::function<void()>& call) {
    std::unique_lock<std::mutex> lock(g_installMutex);
    if (g_installed == nullptr || OnInstalledThread()) {
        lock.unlock();
        call();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    g_installed->Post([&] {
        call();
        std::lock_guard<std::mutex> doneLock(doneMutex);
        done = true;
        doneChanged.notify_all();
    });
    lock.unlock();
    std::unique_lock<std::mutex> doneLock(doneMutex);
    doneChanged.wait(doneLock, [&] { return done; });
}

void DrainHostCalls() {
    // A call that does nothing, posted last: the lock is not held while the calls run.
    RunHostCallAndWait([] {});
}

}  // namespace game
