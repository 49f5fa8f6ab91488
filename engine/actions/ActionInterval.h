#pragma once

// Actions with a duration, and the plain delay.

#include "engine/actions/Action.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float durationSeconds);

    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    ActionInterval* clone() const override = 0;

    double getElapsed() const { return _elapsedSeconds; }

protected:
    // Progress for an elapsed time: 1.0 exactly once the duration is reached.
    float progressAt(double elapsedSeconds) const;

    double _elapsedSeconds = 0.0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float durationSeconds);
    DelayTime* clone() const override;
    void update(float t) override;
};

}  // namespace engine
