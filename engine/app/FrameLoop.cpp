/*
 * Runs one frame by draining the backend's events, routing each to the dispatcher, the director or
 * the application, and then advancing and showing the scene. The event buffer and the draw list
 * are members reused from frame to frame, so the list of the last drawn frame stays readable in
 * between.
 */
#include "engine/app/FrameLoop.h"

#include "engine/app/Application.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

FrameLoop::FrameLoop(Backend& backend) : _backend(backend) {}

void FrameLoop::runFrame(float dt) {
    // pollEvents appends, so without this clear the previous frame's events would be handled
    // again.
    _events.clear();
    _backend.pollEvents(_events);
    for (const BackendEvent& event : _events) {
        handleEvent(event);
    }
    Director* director = Director::getInstance();
    // Tested after the events, so a QUIT in this batch already suppresses this frame's tick and
    // present, while input and application events still get through when the animation is stopped.
    if (director->isAnimationStopped() || director->isEndRequested()) {
        return;
    }
    director->tick(dt);
    director->visitRunningScene(_drawList);
    _backend.present(_drawList);
}

void FrameLoop::handleEvent(const BackendEvent& event) {
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    using Type = BackendEvent::Type;
    using Phase = EventDispatcher::TouchPhase;
    switch (event.type) {
        case Type::TOUCH_DOWN:
        case Type::TOUCH_MOVE:
        case Type::TOUCH_UP:
        case Type::TOUCH_CANCEL: {
            const Phase phase = event.type == Type::TOUCH_DOWN   ? Phase::DOWN
                                : event.type == Type::TOUCH_MOVE ? Phase::MOVE
                                : event.type == Type::TOUCH_UP   ? Phase::UP
                                                                 : Phase::CANCEL;
            dispatcher->handleTouch(phase, event.touchId,
                                    director->convertWindowToDesign(event.windowPixels));
            break;
        }
        case Type::KEY_DOWN:
        case Type::KEY_UP:
            dispatcher->handleKey(event.key, event.type == Type::KEY_DOWN);
            break;
        case Type::QUIT:
            director->end();
            break;
        case Type::ENTER_BACKGROUND:
            // Runs even without an application, and before the hook, so the hook never starts with
            // that touch still active.
            dispatcher->cancelActiveTouch();
            if (Application* app = Application::getInstance()) {
                app->applicationDidEnterBackground();
            }
            break;
        case Type::ENTER_FOREGROUND:
            if (Application* app = Application::getInstance()) {
                app->applicationWillEnterForeground();
            }
            break;
        case Type::MOUSE_WHEEL:
            dispatcher->handleMouseScroll(director->convertWindowToDesign(event.windowPixels),
                                          event.wheelLines);
            break;
        case Type::FRAME_RESIZED:
            // Applied in queue order, so touches later in the same batch are converted after the
            // director has the new size.
            director->setFrameSize(event.frameSize);
            break;
    }
}

}  // namespace engine
