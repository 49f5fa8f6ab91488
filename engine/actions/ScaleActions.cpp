/*
 * Two interval actions that scale a node, sharing one update. ScaleTo blends from the scale
 * captured at the start to a fixed end scale, while ScaleBy works out that end scale at the start
 * and leaves the blending to its base class.
 */
#include "engine/actions/ScaleActions.h"

#include "engine/base/MathUtil.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float durationSeconds, float scale) {
    return create(durationSeconds, scale, scale);
}

ScaleTo* ScaleTo::create(float durationSeconds, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(durationSeconds, scaleX, scaleY);
}

bool ScaleTo::init(float durationSeconds, float scaleX, float scaleY) {
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    return initWithDuration(durationSeconds);
}

ScaleTo* ScaleTo::clone() const {
    return create(_durationSeconds, _endScaleX, _endScaleY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) {
        return;
    }
    // Setting the end values directly avoids the rounding of the blend and keeps a t above 1 from
    // overshooting.
    if (t >= 1.0f) {
        _target->setScale(_endScaleX, _endScaleY);
        return;
    }
    _target->setScale(lerpf(_startScaleX, _endScaleX, t), lerpf(_startScaleY, _endScaleY, t));
}

ScaleBy* ScaleBy::create(float durationSeconds, float factor) {
    return create(durationSeconds, factor, factor);
}

ScaleBy* ScaleBy::create(float durationSeconds, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(durationSeconds, factorX, factorY);
}

bool ScaleBy::init(float durationSeconds, float factorX, float factorY) {
    _factorX = factorX;
    _factorY = factorY;
    return initWithDuration(durationSeconds);
}

// Copies the factors, not the computed end scale, so the clone multiplies whatever scale its own
// target has.
ScaleBy* ScaleBy::clone() const {
    return create(_durationSeconds, _factorX, _factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call must come first, as it fills in the start scales used below. A start of 2 with
    // factor 1.5 ends at 3.
    ScaleTo::startWithTarget(target);
    _endScaleX = _startScaleX * _factorX;
    _endScaleY = _startScaleY * _factorY;
}

}  // namespace engine
