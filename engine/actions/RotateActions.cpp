/*
 * Two interval actions that turn a node, one to a given angle and one by a given amount.
 * startWithTarget captures the node's angle, and update works out each new angle from that capture
 * and t, so frames do not build on each other's rounding. A clone carries just the settings, not
 * the captured angle.
 */
#include "engine/actions/RotateActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float durationSeconds, float degrees) {
    return createAutoreleased<RotateTo>(durationSeconds, degrees);
}

bool RotateTo::init(float durationSeconds, float degrees) {
    _endDegrees = degrees;
    return initWithDuration(durationSeconds);
}

RotateTo* RotateTo::clone() const {
    return create(_durationSeconds, _endDegrees);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Whole turns already made do not count: a node at 720 degrees turning to 0 stays put.
    _startDegrees = std::fmod(target->getRotation(), 360.0f);
    // From 350 to 10 the raw difference is -340, which becomes 20: the node turns on through 360
    // instead of almost all the way back.
    float delta = std::fmod(_endDegrees, 360.0f) - _startDegrees;
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta < -180.0f) {
        delta += 360.0f;
    }
    _deltaDegrees = delta;
}

void RotateTo::update(float t) {
    if (!_target) {
        return;
    }
    // In the example above 350 + 20 would leave 370, so the last step writes the requested 10
    // itself.
    _target->setRotation(t >= 1.0f ? _endDegrees : _startDegrees + _deltaDegrees * t);
}

RotateBy* RotateBy::create(float durationSeconds, float deltaDegrees) {
    return createAutoreleased<RotateBy>(durationSeconds, deltaDegrees);
}

bool RotateBy::init(float durationSeconds, float deltaDegrees) {
    _deltaDegrees = deltaDegrees;
    return initWithDuration(durationSeconds);
}

RotateBy* RotateBy::clone() const {
    return create(_durationSeconds, _deltaDegrees);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startDegrees = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) {
        // Whole turns are kept: 720 from a start of 90 ends at 810.
        _target->setRotation(_startDegrees + _deltaDegrees * t);
    }
}

}  // namespace engine
