#pragma once

// The demo's one scene: five spinning stars in five colours, a title label in Hangul and
// Latin letters, an additive spark fountain that follows the mouse while it is held, a
// radial timer that turns once a second and a bar filling over three seconds. Escape ends.

#include "engine/scene/Scene.h"

namespace demo {

engine::Scene* createDemoScene();

}  // namespace demo
