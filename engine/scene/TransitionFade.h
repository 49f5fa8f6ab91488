#pragma once

// Replaces the running scene through a colour: the old scene fades to the colour during the
// first half, the new one fades in from it during the second half.
//
// Order, which the game's scene loader relies on: at the midpoint the old scene runs
// onExitTransitionDidStart, onExit and cleanup and is released, and only then does the new
// scene run onEnter. At the end the new scene becomes the running scene and runs
// onEnterTransitionDidFinish. A touch held when the fade starts is cancelled, and no input is
// dispatched while it runs.

#include "engine/base/Types.h"
#include "engine/scene/Scene.h"

namespace engine {

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float durationSeconds, Scene* scene);
    static TransitionFade* create(float durationSeconds, Scene* scene, const Color3B& color);
    bool init(float durationSeconds, Scene* scene, const Color3B& color);
    ~TransitionFade() override;

    Scene* getInScene() const { return _inScene; }
    float getDuration() const { return _durationSeconds; }

    // The director hands over the scene being replaced when the transition starts.
    void setOutScene(Scene* outScene);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(DrawList& drawList, const AffineTransform& parentToWorld) override;

    // Advanced by the director every tick while this transition runs.
    void step(float dt);
    bool isFinished() const { return _finished; }
    bool hasSwapped() const { return _swapped; }
    // Exits whichever of the two scenes is entered (the director is being reset).
    void abandon();

private:
    void swapScenesAtMidpoint();
    float overlayAlpha() const;

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    Color3B _color = Color3B::BLACK;
    float _durationSeconds = 0.0f;
    double _elapsedSeconds = 0.0;
    bool _swapped = false;
    bool _finished = false;
};

}  // namespace engine
