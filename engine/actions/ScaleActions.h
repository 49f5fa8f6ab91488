#pragma once

// Scales uniformly or per axis. The end scale is set exactly at the end.

#include "engine/actions/ActionInterval.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float durationSeconds, float scale);
    static ScaleTo* create(float durationSeconds, float scaleX, float scaleY);
    bool init(float durationSeconds, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startScaleX = 1.0f;
    float _startScaleY = 1.0f;
    float _endScaleX = 1.0f;
    float _endScaleY = 1.0f;
};

// Multiplies the scale the target has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float durationSeconds, float factor);
    static ScaleBy* create(float durationSeconds, float factorX, float factorY);
    bool init(float durationSeconds, float factorX, float factorY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

private:
    float _factorX = 1.0f;
    float _factorY = 1.0f;
};

}  // namespace engine
