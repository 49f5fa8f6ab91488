/*
 * Wraps an interval action and passes it a bent progress value, while the wrapper itself runs on
 * plain linear time. ActionEase forwards start, stop and update to the inner action, and each
 * subclass supplies only the curve through ease(). The wrapper takes its duration from the inner
 * action at init.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>

namespace engine {

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) {
        return false;
    }
    _inner = inner;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// The ends bypass the curve, so the inner action gets exactly 0 and 1 whatever rounding ease()
// has; ease() itself sees only values strictly between them.
void ActionEase::update(float t) {
    if (t <= 0.0f) {
        _inner->update(0.0f);
    } else if (t >= 1.0f) {
        _inner->update(1.0f);
    } else {
        _inner->update(ease(t));
    }
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseIn>(inner, rate);
}

bool EaseIn::init(ActionInterval* inner, float rate) {
    _rate = rate;
    return ActionEase::init(inner);
}

EaseIn* EaseIn::clone() const {
    return create(_inner->clone(), _rate);
}

float EaseIn::ease(float t) const {
    return std::pow(t, _rate);
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseOut>(inner, rate);
}

bool EaseOut::init(ActionInterval* inner, float rate) {
    _rate = rate;
    return ActionEase::init(inner);
}

EaseOut* EaseOut::clone() const {
    return create(_inner->clone(), _rate);
}

// The rate must not be zero, as it is a divisor. Rate 2 at t = 0.25 gives 0.5.
float EaseOut::ease(float t) const {
    return std::pow(t, 1.0f / _rate);
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseInOut>(inner, rate);
}

bool EaseInOut::init(ActionInterval* inner, float rate) {
    _rate = rate;
    return ActionEase::init(inner);
}

EaseInOut* EaseInOut::clone() const {
    return create(_inner->clone(), _rate);
}

// With rate 2, t = 0.25 gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875; both halves
// meet at 0.5.
float EaseInOut::ease(float t) const {
    const float doubled = t * 2.0f;
    if (doubled < 1.0f) {
        return 0.5f * std::pow(doubled, _rate);
    }
    return 1.0f - 0.5f * std::pow(2.0f - doubled, _rate);
}

// The new object belongs to this function until autorelease(), so a null inner action has to
// delete it before returning null.
EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    auto* action = new EaseBounceOut();
    if (!action->ActionEase::init(inner)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

EaseBounceOut* EaseBounceOut::clone() const {
    return create(_inner->clone());
}

float EaseBounceOut::ease(float t) const {
    return easeBounceOutTime(t);
}

float easeBounceOutTime(float t) {
    // Four parabolas: the fall (to t = 1/2.75) and three bounces of 3/4, 15/16 and 63/64.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    // 2.75 squared, so the fall reaches exactly 1 at t = 1 / 2.75.
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) {
        return k * t * t;
    }
    if (t < 2.0f / 2.75f) {
        // Centres t on the middle of the bounce, where the curve dips to 0.75; half a bounce is
        // 0.5 / 2.75, which adds 0.25 and returns to 1 at both edges.
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

}  // namespace engine
