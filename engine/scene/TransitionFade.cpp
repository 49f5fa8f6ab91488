/*
 * Shows one of two scenes under a full-view colour rectangle whose opacity rises to the midpoint
 * and falls after it. step() adds up time and drives everything: at half the duration it exits the
 * old scene and enters the new one, and at the full duration it sets _finished. visit() only reads
 * that state. onEnter() rewinds it, so setup through init() and setOutScene() comes before the
 * first step.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>

#include "engine/base/MathUtil.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"

namespace engine {

namespace {
void exitAndClean(Scene& scene) {
    scene.onExitTransitionDidStart();
    scene.onExit();
    scene.cleanup();
}
}  // namespace

TransitionFade* TransitionFade::create(float durationSeconds, Scene* scene) {
    return create(durationSeconds, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float durationSeconds, Scene* scene, const Color3B& color) {
    return createAutoreleased<TransitionFade>(durationSeconds, scene, color);
}

bool TransitionFade::init(float durationSeconds, Scene* scene, const Color3B& color) {
    // Rejecting a null scene here is what lets the midpoint swap call _inScene without a check.
    if (!scene || !Scene::init()) {
        return false;
    }
    _inScene = scene;
    _color = color;
    _durationSeconds = std::max(0.0f, durationSeconds);
    return true;
}

TransitionFade::~TransitionFade() = default;

void TransitionFade::setOutScene(Scene* outScene) {
    _outScene = outScene;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    _elapsedSeconds = 0.0;
    _swapped = false;
    _finished = false;
}

void TransitionFade::onExit() {
    Scene::onExit();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
}

void TransitionFade::abandon() {
    // The local reference keeps the old scene alive through its exit callbacks and lets go at the
    // end of the block.
    if (RefPtr<Scene> out = std::move(_outScene)) {
        exitAndClean(*out);
    }
    // Before the swap the new scene has not been entered by this transition, so it must not get
    // exit callbacks.
    if (_swapped && _inScene && _inScene->isRunning()) {
        exitAndClean(*_inScene);
    }
    _finished = true;
}

void TransitionFade::step(float dt) {
    if (_finished) {
        return;
    }
    _elapsedSeconds += dt;
    const double half = _durationSeconds * 0.5;
    // Tested before the end, so one long dt, or a duration of 0, swaps and finishes in the same
    // step, and the new scene is entered before isFinished() turns true.
    if (!_swapped && _elapsedSeconds + kTimeEpsilonSeconds >= half) {
        swapScenesAtMidpoint();
    }
    if (_elapsedSeconds + kTimeEpsilonSeconds >= _durationSeconds) {
        _finished = true;
    }
}

void TransitionFade::swapScenesAtMidpoint() {
    _swapped = true;
    // The old scene is gone (exited, cleaned up, released) before the new one enters.
    if (RefPtr<Scene> out = std::move(_outScene)) {
        exitAndClean(*out);
    }
    _inScene->onEnter();
}

float TransitionFade::overlayAlpha() const {
    const double half = _durationSeconds * 0.5;
    // A zero duration would divide by zero below.
    if (half <= 0.0) {
        return 0.0f;
    }
    // For a 1 second fade, 0.25 s gives 0.25 / 0.5 = 0.5 and 0.75 s gives 1 - 0.25 / 0.5 = 0.5.
    // The clamp covers a last step that overshoots the end.
    const double progress =
        _swapped ? 1.0 - (_elapsedSeconds - half) / half : _elapsedSeconds / half;
    return static_cast<float>(std::clamp(progress, 0.0, 1.0));
}

void TransitionFade::visit(DrawList& drawList, const AffineTransform& parentToWorld) {
    Scene* shown = _swapped ? _inScene.get() : _outScene.get();
    if (shown) {
        shown->visit(drawList, parentToWorld);
    }
    Director* director = Director::getInstance();
    // Adding 0.5 rounds to nearest: an alpha of 0.5 becomes 128.
    const auto alpha = static_cast<uint8_t>(overlayAlpha() * 255.0f + 0.5f);
    drawList.addColorRect(parentToWorld,
                          Rect(director->getVisibleOrigin(), director->getVisibleSize()),
                          Color4B(_color, alpha));
}

}  // namespace engine
