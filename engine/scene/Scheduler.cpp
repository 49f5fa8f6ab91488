/*
 * Keeps one record per target address, holding its interval timers and its per-frame callback, and
 * runs them from update(dt): per-frame callbacks first, by priority, then timers, target by
 * target. Callbacks may change the schedule while the lists are being walked, so during an update
 * a removal only sets flags and a new per-frame callback waits in _pendingUpdates. When the
 * outermost update ends, waiting entries are merged and flagged ones freed. Outside an update,
 * entries are freed at once, while dead target records are swept in batches. Lookups go through
 * _targetsByAddress, which holds live records only.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/base/MathUtil.h"
#include "engine/scene/Node.h"

namespace engine {

struct Scheduler::Timer {
    std::string key;
    SchedulerFunc callback;
    double intervalSeconds = 0.0;
    double delaySeconds = 0.0;
    // Runs after the first one: 2 means three runs in all.
    unsigned int repeat = 0;
    unsigned int timesFired = 0;
    double elapsedSeconds = 0.0;  // since the previous run (or since scheduling)
    bool removed = false;

    bool forever() const { return repeat == kRepeatForever; }
    // Time from the previous run to the next; 0 means "every update".
    double nextDueSeconds() const {
        // The delay replaces the interval for the first run only. With a delay of 2 s and an
        // interval of 0.5 s the runs fall at 2, 2.5 and 3 s.
        return timesFired == 0 && delaySeconds > 0.0 ? delaySeconds : intervalSeconds;
    }
};

struct Scheduler::UpdateEntry {
    SchedulerFunc callback;
    // Points at a record owned by _targets. Growing that vector moves the unique_ptr, not the
    // record, so the pointer holds until the record is swept.
    TargetState* state = nullptr;
    int priority = 0;
    uint64_t arrival = 0;
    bool removed = false;
};

struct Scheduler::TargetState {
    void* target = nullptr;
    bool paused = false;
    bool dead = false;  // unscheduled entirely; dropped once no update is running
    std::vector<std::unique_ptr<Timer>> timers;
    // Not owned: the entry lives in _updates or _pendingUpdates, so this must be cleared before
    // the entry is freed.
    UpdateEntry* update = nullptr;

    // Timers already flagged as removed count as gone, which gives the right answer during an
    // update, when they are still in the vector.
    bool empty() const {
        return update == nullptr && std::none_of(timers.begin(), timers.end(),
                                                 [](const auto& t) { return !t->removed; });
    }
};

// Constructor and destructor are defaulted here rather than in the header because destroying the
// unique_ptr members needs the complete Timer, UpdateEntry and TargetState types.
Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

// Does not find dead records, since their address leaves the map at the moment they are marked
// dead.
Scheduler::TargetState* Scheduler::findState(const void* target) const {
    const auto it = _targetsByAddress.find(target);
    return it == _targetsByAddress.end() ? nullptr : it->second;
}

Scheduler::TargetState& Scheduler::stateFor(void* target) {
    if (TargetState* existing = findState(target)) {
        return *existing;
    }
    auto state = std::make_unique<TargetState>();
    state->target = target;
    TargetState* raw = state.get();
    _targets.push_back(std::move(state));
    _targetsByAddress[target] = raw;
    return *raw;
}

// --- interval callbacks ----------------------------------------------------------------

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float intervalSeconds,
                         unsigned int repeat, float delaySeconds, bool paused,
                         const std::string& key) {
    // Replacing builds a new Timer, so elapsed time and run count restart from zero. This call may
    // also forget the target's record, so stateFor must come after it.
    unschedule(key, target);
    TargetState& state = stateFor(target);
    // The flag can only pause: passing false does not resume a target that is already paused.
    if (paused) {
        state.paused = true;
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = callback;
    // Tiny and negative intervals become "every update". A tiny positive one would otherwise make
    // the loop in advanceTimer fire many times for one dt.
    timer->intervalSeconds = intervalSeconds < kTimeEpsilonSeconds ? 0.0 : intervalSeconds;
    timer->delaySeconds = std::max(0.0f, delaySeconds);
    timer->repeat = repeat;
    state.timers.push_back(std::move(timer));
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float intervalSeconds,
                         bool paused, const std::string& key) {
    schedule(callback, target, intervalSeconds, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    TargetState* state = findState(target);
    if (!state) {
        return;
    }
    for (auto& timer : state->timers) {
        if (!timer->removed && timer->key == key) {
            timer->removed = true;
            _garbage = true;
        }
    }
    collectTarget(*state);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    const TargetState* state = findState(target);
    if (!state) {
        return false;
    }
    return std::any_of(state->timers.begin(), state->timers.end(),
                       [&](const auto& t) { return !t->removed && t->key == key; });
}

// --- per-frame updates -----------------------------------------------------------------

void Scheduler::scheduleUpdate(const SchedulerFunc& update, void* target, int priority,
                               bool paused) {
    unscheduleUpdate(target);
    TargetState& state = stateFor(target);
    if (paused) {
        state.paused = true;
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->callback = update;
    entry->state = &state;
    entry->priority = priority;
    entry->arrival = _nextArrival++;
    state.update = entry.get();
    // Arrival grows, so the upper bound of the priority keeps equal priorities in order.
    const auto at = std::upper_bound(
        _updates.begin(), _updates.end(), priority,
        [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    // The position found above is used only in the other branch; waiting entries get theirs in
    // mergePendingUpdates.
    if (_updateDepth > 0) {
        // Not run before the next update: appended past the list the running update walks.
        _pendingUpdates.push_back(std::move(entry));
    } else {
        _updates.insert(at, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    TargetState* state = findState(target);
    if (!state || !state->update) {
        return;
    }
    UpdateEntry* entry = std::exchange(state->update, nullptr);
    // The flag matters during an update, when eraseUpdate leaves the entry in place and runUpdates
    // has to skip it. Outside an update eraseUpdate frees the entry, so it must not be touched
    // after that call.
    entry->removed = true;
    _garbage = true;
    eraseUpdate(entry);
    collectTarget(*state);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    const TargetState* state = findState(target);
    return state && state->update;
}

// --- targets ---------------------------------------------------------------------------

void Scheduler::unscheduleAllForTarget(void* target) {
    TargetState* state = findState(target);
    if (!state) {
        return;
    }
    for (auto& timer : state->timers) {
        timer->removed = true;
    }
    if (UpdateEntry* entry = std::exchange(state->update, nullptr)) {
        entry->removed = true;
        eraseUpdate(entry);
    }
    // Forget the address now: a new object may be built at the same place during this update.
    state->dead = true;
    _targetsByAddress.erase(target);
    _garbage = true;
    collectTarget(*state);
}

void Scheduler::unscheduleAll() {
    // Addresses are copied first because unscheduling a target may sweep _targets, which would
    // break a loop over it.
    std::vector<void*> targets;
    for (const auto& state : _targets) {
        if (!state->dead) {
            targets.push_back(state->target);
        }
    }
    for (void* target : targets) {
        TargetState* state = findState(target);
        const bool system = state && state->update && state->update->priority == PRIORITY_SYSTEM;
        if (system) {
            // The action manager keeps running; only its timers go.
            for (auto& timer : state->timers) {
                timer->removed = true;
            }
            _garbage = true;
        } else {
            unscheduleAllForTarget(target);
        }
    }
    collectGarbage();
}

void Scheduler::pauseTarget(void* target) {
    // Creates a record if there is none, so that the pause has somewhere to live. Paused records
    // survive collection even when empty.
    stateFor(target).paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TargetState* state = findState(target)) {
        state->paused = false;
        // An empty record was kept only for its pause, so it can go now.
        if (state->empty()) {
            _garbage = true;
            collectTarget(*state);
        }
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    const TargetState* state = findState(target);
    return state && state->paused;
}

// --- running ---------------------------------------------------------------------------

void Scheduler::update(float dt) {
    // A scale of 0 does not stop the callbacks: updates and every-frame timers still run, with a
    // dt of 0.
    dt *= _timeScale;
    ++_updateDepth;
    runUpdates(dt);
    runTimers(dt);
    --_updateDepth;
    // Only the outermost call cleans up, since an update started from a callback returns into
    // loops that still walk these lists.
    if (_updateDepth == 0) {
        mergePendingUpdates();
        collectGarbage();
    }
}

void Scheduler::runUpdates(float dt) {
    // The list neither grows nor shrinks while _updateDepth is above 0, so indexes and the entry
    // reference stay valid across callbacks.
    const size_t count = _updates.size();
    for (size_t i = 0; i < count; ++i) {
        UpdateEntry& entry = *_updates[i];
        if (!entry.removed && !entry.state->paused) {
            entry.callback(dt);
        }
    }
}

void Scheduler::runTimers(float dt) {
    const size_t targetCount = _targets.size();
    for (size_t i = 0; i < targetCount; ++i) {
        TargetState& state = *_targets[i];
        // A callback may add timers to its own target. They land past this count, and the vector
        // may reallocate, which is why the loop indexes it anew each time instead of holding an
        // iterator.
        const size_t timerCount = state.timers.size();
        for (size_t j = 0; j < timerCount && !state.dead && !state.paused; ++j) {
            Timer& timer = *state.timers[j];
            if (!timer.removed) {
                advanceTimer(timer, dt);
            }
        }
    }
}

void Scheduler::advanceTimer(Timer& timer, float dt) {
    timer.elapsedSeconds += dt;
    // Runs once for each interval that has passed. With an interval of 0.1 s and a dt of 0.25 s it
    // fires at 0.25 and 0.15 left, then returns with 0.05 carried over.
    while (!timer.removed) {
        const double due = timer.nextDueSeconds();
        double passed = dt;
        if (due > 0.0) {
            // A run that fires slightly early, within the tolerance, leaves a small negative
            // remainder, so the error does not build up.
            if (timer.elapsedSeconds + kTimeEpsilonSeconds < due) {
                return;
            }
            // Carry the remainder so fixed frames keep the interval's rhythm.
            timer.elapsedSeconds -= due;
            passed = due;
        } else {
            timer.elapsedSeconds = 0.0;
        }
        ++timer.timesFired;
        // Flagged before the last call, so inside that callback isScheduled already reports false
        // and the same key can be scheduled again.
        if (!timer.forever() && timer.timesFired > timer.repeat) {
            timer.removed = true;
            _garbage = true;
        }
        // The callback may unschedule anything; the timer object outlives this update.
        timer.callback(static_cast<float>(passed));
        if (due <= 0.0) {
            return;
        }
    }
}

void Scheduler::mergePendingUpdates() {
    for (auto& entry : _pendingUpdates) {
        if (entry->removed) {
            continue;
        }
        const int priority = entry->priority;
        // Entries are merged in scheduling order, each after its equals: with priorities 0, 0, 5
        // in the list, a new 0 goes to index 2.
        const auto at = std::upper_bound(
            _updates.begin(), _updates.end(), priority,
            [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
        _updates.insert(at, std::move(entry));
    }
    _pendingUpdates.clear();
}

void Scheduler::eraseUpdate(UpdateEntry* entry) {
    if (_updateDepth > 0) {
        return;  // the running update may be walking the list; collected when it ends
    }
    const auto same = [entry](const std::unique_ptr<UpdateEntry>& e) { return e.get() == entry; };
    if (const auto it = std::find_if(_updates.begin(), _updates.end(), same);
        it != _updates.end()) {
        _updates.erase(it);
    } else if (const auto pending =
                   std::find_if(_pendingUpdates.begin(), _pendingUpdates.end(), same);
               pending != _pendingUpdates.end()) {
        _pendingUpdates.erase(pending);
    }
}

// May destroy the record passed in, so callers make this their last use of it.
void Scheduler::collectTarget(TargetState& state) {
    if (_updateDepth > 0) {
        return;  // collected when the update ends
    }
    std::erase_if(state.timers, [](const auto& t) { return t->removed; });
    if (!state.dead && state.timers.empty() && !state.update && !state.paused) {
        state.dead = true;
        _targetsByAddress.erase(state.target);
    }
    if (!state.dead) {
        return;
    }
    // The record leaves the target list in one sweep once half the list is dead (or at the
    // end of the next update): releasing a tree of nodes then walks the list a few times,
    // not once per node.
    ++_deadTargets;
    // With 10 records the sweep comes at the sixth dead one, as 6 * 2 exceeds 10.
    if (_deadTargets * 2 > _targets.size()) {
        std::erase_if(_targets, [](const std::unique_ptr<TargetState>& t) { return t->dead; });
        _deadTargets = 0;
    }
}

void Scheduler::collectGarbage() {
    if (_updateDepth > 0 || !_garbage) {
        return;
    }
    _garbage = false;
    _deadTargets = 0;
    // Entries go before target records because each one holds a pointer to its record.
    std::erase_if(_updates, [](const auto& e) { return e->removed; });
    std::erase_if(_pendingUpdates, [](const auto& e) { return e->removed; });
    for (auto& state : _targets) {
        std::erase_if(state->timers, [](const auto& t) { return t->removed; });
    }
    std::erase_if(_targets, [this](const std::unique_ptr<TargetState>& state) {
        const bool drop = state->dead || (state->empty() && !state->paused);
        // A dead record's address has already left the map and may now belong to a new record, so
        // erasing it again would orphan that one.
        if (drop && !state->dead) {
            _targetsByAddress.erase(state->target);
        }
        return drop;
    });
}

}  // namespace engine
