/*
 * Combines child actions by turning a composite's progress t back into seconds and giving each
 * child its own progress on that clock. Sequence and Repeat walk a cursor through children or
 * rounds, looping so that one long frame can finish several; Spawn drives its children side by
 * side and keeps a finished flag for each. RepeatForever has no end to measure against, so it
 * forwards raw frame time through step instead. A child's update may run a call-back that stops
 * the composite, so the loops test _target before going on.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

#include "engine/base/MathUtil.h"

namespace engine {

namespace {
template <class T, class... Args>
T* made(Args&&... args) {
    return createAutoreleased<T>(std::forward<Args>(args)...);
}

// Copies the children too, because an action object holds the state of one run: two composites
// sharing a child would overwrite each other's progress.
std::vector<FiniteTimeAction*> clones(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : actions) {
        copies.push_back(action->clone());
    }
    return copies;
}

// Seconds into a composite for its progress t; exactly its duration at t = 1.
double timeAt(float t, float durationSeconds) {
    return t >= 1.0f ? static_cast<double>(durationSeconds)
                     : static_cast<double>(t) * durationSeconds;
}

// A duration within the tolerance counts as ended at once, which also keeps the callers from
// dividing by zero.
bool reachedEnd(double localSeconds, double durationSeconds) {
    return durationSeconds <= kTimeEpsilonSeconds ||
           localSeconds + kTimeEpsilonSeconds >= durationSeconds;
}
}  // namespace

// --- Sequence --------------------------------------------------------------------------

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return made<Sequence>(actions);
}

// Start times are running sums: durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3.
// Entries must not be null, since each is asked for its duration.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0.0;
    for (FiniteTimeAction* action : actions) {
        _actions.emplace_back(action);
        _startSeconds.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence* Sequence::clone() const {
    return createWithVector(clones(_actions));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

// Stops just the child in progress; those before _current were stopped by update as they ended,
// and those after it have not started.
void Sequence::stop() {
    if (_currentStarted && _current < _actions.size()) {
        _actions[_current]->stop();
    }
    _currentStarted = false;
    ActionInterval::stop();
}

// With durations 1, 0 and 2, a first update at t = 0.5 means 1.5 s: the first child gets update(1)
// and stop, the instant one starts, acts and stops, and the third starts and gets 0.5 / 2 = 0.25.
void Sequence::update(float t) {
    const double now = timeAt(t, _durationSeconds);
    while (_target && _current < _actions.size()) {
        FiniteTimeAction& action = *_actions[_current];
        if (!_currentStarted) {
            _currentStarted = true;
            action.startWithTarget(_target);
        }
        const double local = now - _startSeconds[_current];
        const double duration = action.getDuration();
        if (!reachedEnd(local, duration)) {
            // The tolerance can end the previous child slightly early, which leaves local just
            // below zero here.
            action.update(static_cast<float>(std::max(0.0, local / duration)));
            return;
        }
        action.update(1.0f);
        if (!_target) {
            return;  // a call-back stopped this sequence; stop() has already stopped `action`
        }
        action.stop();
        _currentStarted = false;
        ++_current;
    }
}

// --- Spawn -----------------------------------------------------------------------------

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return made<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        _actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    return createWithVector(clones(_actions));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (auto& action : _actions) {
        action->startWithTarget(target);
    }
}

// The size test covers a stop before the first start, when _finished is still empty. Marking the
// children finished afterwards keeps a second stop from reaching them again.
void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (i < _finished.size() && !_finished[i]) {
            _actions[i]->stop();
        }
    }
    _finished.assign(_actions.size(), true);
    ActionInterval::stop();
}

// With durations 1 and 2, t = 0.75 means 1.5 s: the first child is ended and the second gets 0.75.
void Spawn::update(float t) {
    const double now = timeAt(t, _durationSeconds);
    for (size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i]) {
            continue;
        }
        FiniteTimeAction& action = *_actions[i];
        const double duration = action.getDuration();
        if (!reachedEnd(now, duration)) {
            action.update(static_cast<float>(now / duration));
            continue;
        }
        // Set before update(1), whose call-back may stop this spawn: stop() then skips this child,
        // and the call below remains its only stop.
        _finished[i] = true;
        action.update(1.0f);
        action.stop();
    }
}

// --- Repeat ----------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return made<Repeat>(action, times);
}

// Zero times gives a duration of zero, and the inner action is then neither started nor updated.
bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        return false;
    }
    _inner = action;
    _times = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    if (_times > 0) {
        _inner->startWithTarget(target);
    }
}

// _completed below _times means a round is still open. Closing the count makes a repeated stop
// leave the inner action alone.
void Repeat::stop() {
    if (_completed < _times) {
        _inner->stop();
    }
    _completed = _times;
    ActionInterval::stop();
}

// With a round of 0.5 s run 4 times, t = 0.6 means 1.2 s: two rounds are complete and the third
// gets 0.2 / 0.5 = 0.4. Rounds of no duration all run within one update.
void Repeat::update(float t) {
    const double now = timeAt(t, _durationSeconds);
    const double round = _inner->getDuration();
    while (_target && _completed < _times) {
        const double local = now - round * _completed;
        if (!reachedEnd(local, round)) {
            _inner->update(static_cast<float>(std::max(0.0, local / round)));
            return;
        }
        _inner->update(1.0f);
        if (!_target) {
            return;
        }
        _inner->stop();
        ++_completed;
        // After the last round the inner action stays stopped, which is what stop() assumes once
        // the count is full.
        if (_completed < _times) {
            _inner->startWithTarget(_target);
        }
    }
}

// --- RepeatForever ---------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return made<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        return false;
    }
    _inner = action;
    return initWithDuration(action->getDuration());
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    // A round that ends mid-frame hands the rest of the frame to the next round, so the
    // rhythm never drifts. A round of no duration runs once per frame.
    while (_target && _inner->isDone()) {
        // Must be read before the restart, which begins a new elapsed time. A 1 s round with 1.2 s
        // elapsed passes 0.2 s on.
        const double overshoot = _inner->getElapsed() - _inner->getDuration();
        _inner->startWithTarget(_target);
        // An instant round would be done again after each step, so without this return the loop
        // could run on without end.
        if (_inner->getDuration() <= kTimeEpsilonSeconds) {
            return;
        }
        _inner->step(static_cast<float>(overshoot));
    }
}

}  // namespace engine
