/*
 * Delays frames while an outside wait is open: BeforeFrame adds up the frame times and sleeps on a
 * steady clock until real time has caught up with the sum.
 */
#include "OutsidePace.h"

#include <chrono>
#include <thread>

#include "net/OutsideWait.h"

using namespace game;

namespace game {

namespace {

class SteadyRealClock : public RealClock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void SleepUntil(double seconds) override {
        // A moment already past returns at once.
        const double left = seconds - Now();
        if (left > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
    }
};

}  // namespace

RealClock& SteadyClock() {
    static SteadyRealClock clock;
    return clock;
}

OutsidePace::OutsidePace(RealClock& clock, std::function<bool()> waitOpen)
    : m_clock(clock), m_waitOpen(std::move(waitOpen)) {}

std::function<bool()> OutsidePace::DefaultWaitOpen() {
    return [] { return IsOutsideWaitOpen(); };
}

void OutsidePace::BeforeFrame(double dt) {
    if (!m_waitOpen()) {
        m_paced = false;
        return;
    }
    if (!m_paced) {
        m_paced = true;
        // Both origins are set once per wait: opened at 100.0 s, the third frame of 0.1 s is due
        // at 100.3 s.
        m_realAtOpen = m_clock.Now();
        m_gameSinceOpen = 0.0;
    }
    m_gameSinceOpen += dt;
    const double due = m_realAtOpen + m_gameSinceOpen;
    if (m_clock.Now() < due) {
        m_clock.SleepUntil(due);
    }
}

}  // namespace game
