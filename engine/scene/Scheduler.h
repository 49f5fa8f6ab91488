#pragma once

// Runs per-frame updates and interval callbacks, keyed by (target, key).
//
// Time is what the director hands to update(dt); nothing here reads a clock. An interval
// callback accumulates elapsed time and fires when it reaches the interval (within
// kTimeEpsilonSeconds), carrying the remainder, so a 0.1 s poll fires on frames 6, 12, 18
// ... of fixed 1/60 s frames. A large dt can fire it more than once in one update.
//
// A callback scheduled during an update is first advanced by the next update. Callbacks
// may schedule or unschedule anything, themselves included, from inside a callback: a
// removed entry is never called again and its function object lives until the update ends.

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

using SchedulerFunc = std::function<void(float)>;

class Scheduler : public Ref {
public:
    // Updates run before user updates at this priority (the action manager).
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    Scheduler();
    ~Scheduler() override;

    // Fires 1 + repeat times (kRepeatForever: until unscheduled), the first time after
    // `delaySeconds` (or after one interval when the delay is 0), then every interval. An
    // interval of 0 fires once per update. The callback receives the nominal time since its
    // previous run (the delay, the interval, or the frame's dt for every-frame callbacks).
    // Scheduling an existing (target, key) replaces its timing and callback.
    void schedule(const SchedulerFunc& callback, void* target, float intervalSeconds,
                  unsigned int repeat, float delaySeconds, bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, void* target, float intervalSeconds, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // One per-frame update per target; lower priorities run first, equal priorities in the
    // order they were scheduled.
    void scheduleUpdate(const SchedulerFunc& update, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(const void* target) const;

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // Pausing a target that has nothing scheduled yet still applies to what it schedules
    // later, until it is resumed.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // 1.0 is real time; 0.5 runs everything at half speed.
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    void update(float dt);

private:
    struct Timer;
    struct UpdateEntry;
    struct TargetState;

    TargetState& stateFor(void* target);
    TargetState* findState(const void* target) const;
    void runUpdates(float dt);
    void runTimers(float dt);
    void advanceTimer(Timer& timer, float dt);
    void mergePendingUpdates();
    // Outside an update: drops the entry from the update lists at once.
    void eraseUpdate(UpdateEntry* entry);
    // Outside an update: the target's removed timers go at once (their functions with
    // them) and an empty, unpaused target is forgotten.
    void collectTarget(TargetState& state);
    void collectGarbage();

    // Targets in the order they first scheduled something, for a deterministic run order.
    std::vector<std::unique_ptr<TargetState>> _targets;
    std::unordered_map<const void*, TargetState*> _targetsByAddress;
    std::vector<std::unique_ptr<UpdateEntry>> _updates;         // sorted by (priority, arrival)
    std::vector<std::unique_ptr<UpdateEntry>> _pendingUpdates;  // scheduled during update()
    uint64_t _nextArrival = 0;
    float _timeScale = 1.0f;
    int _updateDepth = 0;  // > 0 while update() runs: removals are deferred
    bool _garbage = false;
    size_t _deadTargets = 0;  // dead records still in _targets
};

}  // namespace engine
