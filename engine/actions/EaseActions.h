#pragma once

// Easing: runs an interval action with its progress bent by a curve. All curves map 0 to 0
// and 1 to exactly 1, so the eased action still ends exactly on its end state.

#include "engine/actions/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    virtual float ease(float t) const = 0;

    RefPtr<ActionInterval> _inner;
};

// t^rate: starts slowly for rate > 1 (rate 2 at t = 0.5 gives 0.25).
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    bool init(ActionInterval* inner, float rate);
    EaseIn* clone() const override;

protected:
    float ease(float t) const override;

private:
    float _rate = 1.0f;
};

// t^(1/rate): ends slowly for rate > 1.
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    bool init(ActionInterval* inner, float rate);
    EaseOut* clone() const override;

protected:
    float ease(float t) const override;

private:
    float _rate = 1.0f;
};

// Slow at both ends: (2t)^rate / 2 in the first half, mirrored in the second.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    bool init(ActionInterval* inner, float rate);
    EaseInOut* clone() const override;

protected:
    float ease(float t) const override;

private:
    float _rate = 1.0f;
};

// Falls onto the end and bounces three times with decreasing height.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* inner);
    EaseBounceOut* clone() const override;

protected:
    float ease(float t) const override;
};

// The curves, for tests and custom actions.
float easeBounceOutTime(float t);

}  // namespace engine
