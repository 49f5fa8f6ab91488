/*
 * Declares timed changes towards an absolute opacity or colour; the end value is given at creation
 * and the start value is taken from the target at each start.
 */
#pragma once

// Opacity and colour changes. The end value is set exactly at the end.

#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Types.h"

namespace engine {

// The end opacity is absolute, so a target already at that value shows no change while the action
// still takes its full duration.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float durationSeconds, uint8_t opacity);
    bool init(float durationSeconds, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Overwritten by startWithTarget; the default is not a starting point for the fade.
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
};

// To opacity 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float durationSeconds);
    FadeIn* clone() const override;
};

// To opacity 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float durationSeconds);
    FadeOut* clone() const override;
};

// Changes the target's colour only and leaves its opacity alone.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float durationSeconds, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float durationSeconds, const Color3B& color);
    bool init(float durationSeconds, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _startColor;
    Color3B _endColor;
};

}  // namespace engine
