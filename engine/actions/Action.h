#pragma once

// The base of every action: something that changes a target node over time, run by the
// action manager once per frame until it is done.
//
// Time semantics: an interval action's elapsed time grows by every dt the manager hands it,
// starting with the first update after it was run; its update(t) gets t = elapsed/duration
// clamped to 1, and t is exactly 1.0 in the update where elapsed reaches the duration
// (within kTimeEpsilonSeconds), so the end state is applied exactly at the end. An instant
// action acts in its first step.

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;

    virtual void startWithTarget(Node* target);
    // Detaches from the target; called by the manager when the action is done or removed.
    virtual void stop();
    virtual bool isDone() const = 0;
    // One frame: dt in seconds.
    virtual void step(float dt) = 0;
    // t in [0, 1]: 0 at the start, 1 at the end.
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    // The node the action was run on, also after stop().
    Node* getOriginalTarget() const { return _originalTarget; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

protected:
    Action() = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _durationSeconds; }
    void setDuration(float seconds) { _durationSeconds = seconds; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float _durationSeconds = 0.0f;
};

}  // namespace engine
