/*
 * Animates a node's opacity or colour by blending bytes between a start value and a fixed end
 * value. The start value is read from the target when the action starts, not when it is created,
 * so an action queued behind others continues from whatever they left. FadeIn and FadeOut reuse
 * FadeTo's init and update with a preset end value.
 */
#include "engine/actions/FadeActions.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Works in float so that a falling value can have a negative difference. The fraction is cut off:
// 0 to 255 at t = 0.5 gives 127. t must stay within 0 to 1, or the result may not fit a byte.
uint8_t blendByte(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(static_cast<float>(from) + (static_cast<float>(to) - from) * t);
}
}  // namespace

FadeTo* FadeTo::create(float durationSeconds, uint8_t opacity) {
    return createAutoreleased<FadeTo>(durationSeconds, opacity);
}

bool FadeTo::init(float durationSeconds, uint8_t opacity) {
    _endOpacity = opacity;
    return initWithDuration(durationSeconds);
}

FadeTo* FadeTo::clone() const {
    return create(_durationSeconds, _endOpacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) {
        _target->setOpacity(t >= 1.0f ? _endOpacity : blendByte(_startOpacity, _endOpacity, t));
    }
}

FadeIn* FadeIn::create(float durationSeconds) {
    return createAutoreleased<FadeIn>(durationSeconds, uint8_t{255});
}

// The duration is enough, because create() supplies the end opacity again.
FadeIn* FadeIn::clone() const {
    return create(_durationSeconds);
}

FadeOut* FadeOut::create(float durationSeconds) {
    return createAutoreleased<FadeOut>(durationSeconds, uint8_t{0});
}

FadeOut* FadeOut::clone() const {
    return create(_durationSeconds);
}

TintTo* TintTo::create(float durationSeconds, uint8_t red, uint8_t green, uint8_t blue) {
    return create(durationSeconds, Color3B(red, green, blue));
}

TintTo* TintTo::create(float durationSeconds, const Color3B& color) {
    return createAutoreleased<TintTo>(durationSeconds, color);
}

bool TintTo::init(float durationSeconds, const Color3B& color) {
    _endColor = color;
    return initWithDuration(durationSeconds);
}

TintTo* TintTo::clone() const {
    return create(_durationSeconds, _endColor);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startColor = target->getColor();
}

// Channels blend separately: (0, 100, 200) towards (100, 100, 0) at t = 0.25 gives (25, 100, 150).
void TintTo::update(float t) {
    if (!_target) {
        return;
    }
    if (t >= 1.0f) {
        _target->setColor(_endColor);
        return;
    }
    _target->setColor({blendByte(_startColor.r, _endColor.r, t),
                       blendByte(_startColor.g, _endColor.g, t),
                       blendByte(_startColor.b, _endColor.b, t)});
}

}  // namespace engine
