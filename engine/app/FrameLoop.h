#pragma once

// One frame of the engine, the same for every backend:
//   1. poll the backend's events and hand them on: touches (converted to design points) and
//      keys to the event dispatcher, quit to Director::end(), background/foreground to the
//      application's hooks (a touch that is down is cancelled first), resizes to the
//      director's frame size;
//   2. unless the animation is stopped: Director::tick(dt), then draw the running scene and
//      present it.

#include <vector>

#include "engine/backend/Backend.h"
#include "engine/scene/DrawList.h"

namespace engine {

class FrameLoop {
public:
    explicit FrameLoop(Backend& backend);

    void runFrame(float dt);
    const DrawList& getDrawList() const { return _drawList; }

private:
    void handleEvent(const BackendEvent& event);

    Backend& _backend;
    std::vector<BackendEvent> _events;
    DrawList _drawList;
};

}  // namespace engine
