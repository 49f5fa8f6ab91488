/*
 * Moves a node along a line or curve by computing an offset from a start position at each update.
 * Before writing, an update compares the target's position with the one it wrote last and adds the
 * difference to its start, so two moves running on one target add up instead of overwriting each
 * other. The absolute forms turn their end point into a relative course at start and reuse the
 * relative forms.
 */
#include "engine/actions/MoveActions.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T, class... Args>
T* made(Args&&... args) {
    return createAutoreleased<T>(std::forward<Args>(args)...);
}
}  // namespace

// --- MoveBy / MoveTo -------------------------------------------------------------------

MoveBy* MoveBy::create(float durationSeconds, const Vec2& delta) {
    return made<MoveBy>(durationSeconds, delta);
}

bool MoveBy::init(float durationSeconds, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(durationSeconds);
}

MoveBy* MoveBy::clone() const {
    return create(_durationSeconds, _delta);
}

// Both positions begin equal, so the first update does not mistake the target's own starting place
// for an outside move.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
    _previousPosition = _startPosition;
}

// With start x 0 and delta 100, t = 0.5 writes 50. If something then pushes the target to 60, the
// update at t = 0.6 shifts the start to 10 and writes 70.
void MoveBy::update(float t) {
    if (!_target) {
        return;
    }
    // Whatever moved the target since our last update moves our course with it.
    const Vec2 outside = _target->getPosition() - _previousPosition;
    _startPosition += outside;
    const Vec2 position = _startPosition + _delta * t;
    _target->setPosition(position);
    // Has to match what was just written, or the next update would count this action's own
    // movement as an outside one.
    _previousPosition = position;
}

MoveTo* MoveTo::create(float durationSeconds, const Vec2& position) {
    return made<MoveTo>(durationSeconds, position);
}

bool MoveTo::init(float durationSeconds, const Vec2& position) {
    _endPosition = position;
    return initWithDuration(durationSeconds);
}

MoveTo* MoveTo::clone() const {
    return create(_durationSeconds, _endPosition);
}

// The base call comes first because it records the start position that the delta needs: from x 30
// to an end of 100 the delta is 70.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _delta = _endPosition - _startPosition;
}

void MoveTo::update(float t) {
    if (!_target) {
        return;
    }
    const bool movedFromOutside = _target->getPosition() != _previousPosition;
    if (t >= 1.0f && !movedFromOutside) {
        // Set directly, since adding a rounded difference back to the start can miss the end point
        // slightly.
        _target->setPosition(_endPosition);
        _previousPosition = _endPosition;
        return;
    }
    MoveBy::update(t);
}

// --- Bézier ----------------------------------------------------------------------------

Vec2 bezierAt(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float t) {
    if (t >= 1.0f) {
        return d;
    }
    const float u = 1.0f - t;
    // The four weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    const float w0 = u * u * u;
    const float w1 = 3.0f * t * u * u;
    const float w2 = 3.0f * t * t * u;
    const float w3 = t * t * t;
    return {w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y};
}

BezierBy* BezierBy::create(float durationSeconds, const BezierConfig& config) {
    return made<BezierBy>(durationSeconds, config);
}

bool BezierBy::init(float durationSeconds, const BezierConfig& config) {
    _config = config;
    return initWithDuration(durationSeconds);
}

BezierBy* BezierBy::clone() const {
    return create(_durationSeconds, _config);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
    _previousPosition = _startPosition;
}

void BezierBy::update(float t) {
    if (!_target) {
        return;
    }
    // The curve begins at zero because the configured points are offsets, so the result can be
    // added to a start that shifts during the run.
    const Vec2 offset = bezierAt(Vec2::ZERO, _config.controlPoint_1, _config.controlPoint_2,
                                 _config.endPosition, t);
    _startPosition += _target->getPosition() - _previousPosition;
    const Vec2 position = _startPosition + offset;
    _target->setPosition(position);
    _previousPosition = position;
}

BezierTo* BezierTo::create(float durationSeconds, const BezierConfig& config) {
    return made<BezierTo>(durationSeconds, config);
}

// Fills only the absolute points; the relative ones in _config wait for startWithTarget, as they
// depend on where the target is then.
bool BezierTo::init(float durationSeconds, const BezierConfig& config) {
    _absoluteConfig = config;
    return initWithDuration(durationSeconds);
}

// Copies the absolute points, because _config holds offsets that belong to one particular start.
BezierTo* BezierTo::clone() const {
    return create(_durationSeconds, _absoluteConfig);
}

// Recomputed from the absolute points at each start, so a restart from another place still aims at
// the same end.
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    _config.controlPoint_1 = _absoluteConfig.controlPoint_1 - _startPosition;
    _config.controlPoint_2 = _absoluteConfig.controlPoint_2 - _startPosition;
    _config.endPosition = _absoluteConfig.endPosition - _startPosition;
}

void BezierTo::update(float t) {
    if (!_target) {
        return;
    }
    const bool movedFromOutside = _target->getPosition() != _previousPosition;
    if (t >= 1.0f && !movedFromOutside) {
        _target->setPosition(_absoluteConfig.endPosition);
        _previousPosition = _absoluteConfig.endPosition;
        return;
    }
    BezierBy::update(t);
}

}  // namespace engine
