/*
 * Adds up the frame times given to step() and turns them into the progress value that subclasses
 * receive in update(), counting from zero again at each start.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

#include "engine/base/MathUtil.h"

namespace engine {

bool ActionInterval::initWithDuration(float durationSeconds) {
    _durationSeconds = std::max(0.0f, durationSeconds);
    _elapsedSeconds = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsedSeconds = 0.0;
}

bool ActionInterval::isDone() const {
    return _elapsedSeconds + kTimeEpsilonSeconds >= _durationSeconds;
}

float ActionInterval::progressAt(double elapsedSeconds) const {
    // A zero duration already returns here, before the division below. Halfway through, 0.25 s of
    // 0.5 s gives 0.5.
    if (elapsedSeconds + kTimeEpsilonSeconds >= _durationSeconds) {
        return 1.0f;
    }
    return static_cast<float>(std::max(0.0, elapsedSeconds / _durationSeconds));
}

void ActionInterval::step(float dt) {
    _elapsedSeconds += dt;
    update(progressAt(_elapsedSeconds));
}

DelayTime* DelayTime::create(float durationSeconds) {
    auto* action = new DelayTime();
    action->initWithDuration(durationSeconds);
    action->autorelease();
    return action;
}

DelayTime* DelayTime::clone() const {
    return create(_durationSeconds);
}

// Nothing changes on the target; the waiting comes from the elapsed time that step() counts and
// isDone() tests.
void DelayTime::update(float) {}

}  // namespace engine
