#pragma once

// The root of a screen's node tree. Covers the design area: its content size is the
// director's visible size and its position places its lower-left corner.

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    Scene() = default;
};

}  // namespace engine
