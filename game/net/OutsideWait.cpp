#include "net/OutsideWait.h"

#include <atomic>

namespace game {

namespace {

std::atomic<int> g_openWaits{0};

}  // namespace

void BeginOutsideWait() {
    g_openWaits.fetch_add(1, std::memory_order_acq_rel);
}

// A stray End (a wait closed twice) never makes the count negative, which would hide the
// next real wait from the driver.
void EndOutsideWait() {
    int open = g_openWaits.load(std::memory_order_acquire);
    while (open > 0 &&
           !g_openWaits.compare_exchange_weak(open, open - 1, std::memory_order_acq_rel)) {
    }
}

bool IsOutsideWaitOpen() {
    return g_openWaits.load(std::memory_order_acquire) > 0;
}

OutsideAnswerWait g_signInAnswerWait;
OutsideAnswerWait g_pushIdAnswerWait;

void OutsideAnswerWait::Open() {
    if (!m_open.exchange(true, std::memory_order_acq_rel)) {
        BeginOutsideWait();
    }
}

// The exchange lets exactly one of two racing closes end the wait.
void OutsideAnswerWait::Close() {
    if (m_open.exchange(false, std::memory_order_acq_rel)) {
        EndOutsideWait();
    }
}

bool OutsideAnswerWait::IsOpen() const {
    return m_open.load(std::memory_order_acquire);
}

}  // namespace game
