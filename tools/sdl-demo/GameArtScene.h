#pragma once

// A scene of the game's own generated art, loaded from an asset root the way the game
// loads it (relative "android/..." paths through the search paths): a 5 x 6 board of star
// pieces with highlighted stars, bombs and coins, the READY banner, bitmap-font labels for
// the clock and a score, and a bomb blast particle effect from its property list. It shows
// the backend drawing real files: PNG pictures, BMFont pages and particle definitions.

#include <string>

#include "engine/scene/Scene.h"

namespace demo {

// nullptr when the asset root lacks the files (logged).
engine::Scene* createGameArtScene();

}  // namespace demo
