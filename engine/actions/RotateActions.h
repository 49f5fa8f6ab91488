#pragma once

// Rotates in degrees, clockwise like Node::setRotation.

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the short way round to the angle and ends on exactly that angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float durationSeconds, float degrees);
    bool init(float durationSeconds, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _endDegrees = 0.0f;
    float _startDegrees = 0.0f;
    float _deltaDegrees = 0.0f;
};

// Turns by the angle (360 is one full clockwise turn, -360 one counter-clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float durationSeconds, float deltaDegrees);
    bool init(float durationSeconds, float deltaDegrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _deltaDegrees = 0.0f;
    float _startDegrees = 0.0f;
};

}  // namespace engine
