#pragma once

// Moves along a straight line or a cubic Bézier curve.
//
// The "By" forms stack: when something else moves the target while they run, they keep
// their relative course from wherever that puts it. The "To" forms land exactly on their
// end point when nothing else moved the target.

#include "engine/actions/ActionInterval.h"
#include "engine/base/Types.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float durationSeconds, const Vec2& delta);
    bool init(float durationSeconds, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float durationSeconds, const Vec2& position);
    bool init(float durationSeconds, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 _endPosition;
};

// A cubic Bézier from the start point through two control points to the end point.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// Point of the cubic Bézier a-b-c-d at t; exactly d at t = 1.
Vec2 bezierAt(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float t);

// Control points and end relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float durationSeconds, const BezierConfig& config);
    bool init(float durationSeconds, const BezierConfig& config);
    BezierBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Control points and end in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float durationSeconds, const BezierConfig& config);
    bool init(float durationSeconds, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierConfig _absoluteConfig;
};

}  // namespace engine
