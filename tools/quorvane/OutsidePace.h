#pragma once

#include <functional>

// Keeps a driver that steps frames faster than real time from running ahead of the world
// outside the frame loop. While an exchange with the server or the host is open
// (IsOutsideWaitOpen), game time since the wait opened never exceeds real time since then:
// a frame that would run ahead is held until real time has caught up. With no wait open,
// frames run at once. So a limit the screens count in game time (the 10 s sign-in wait, the
// 0.1 s polls) lasts at least as long in real time, as it does on a device.
namespace game {

class RealClock {
public:
    virtual ~RealClock() = default;
    // Monotonic seconds.
    virtual double Now() const = 0;
    virtual void SleepUntil(double seconds) = 0;
};

// The machine's steady clock.
RealClock& SteadyClock();

class OutsidePace {
public:
    // `waitOpen` is asked before each frame (IsOutsideWaitOpen by default).
    explicit OutsidePace(RealClock& clock = SteadyClock(),
                         std::function<bool()> waitOpen = DefaultWaitOpen());

    // Called before a frame that advances game time by `dt`; returns when it may run.
    void BeforeFrame(double dt);

    static std::function<bool()> DefaultWaitOpen();

private:
    RealClock& m_clock;
    std::function<bool()> m_waitOpen;
    bool m_paced = false;
    double m_realAtOpen = 0.0;
    double m_gameSinceOpen = 0.0;
};

}  // namespace game
