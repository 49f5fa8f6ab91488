#pragma once

#include "engine/base/Types.h"

namespace game {

// The text colour of the chain label and the floating points, by piece type: one per star
// colour, magenta for bombs, white otherwise.
engine::Color3B GetTextColor(int type);

}  // namespace game
