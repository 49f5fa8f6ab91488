#pragma once

#include <cstdlib>

namespace game {

// The process-wide 48-bit generator that the game screen reseeds from the clock when it is
// built; every "rand % n" of the game draws from it.
inline int GameRand() {
    return static_cast<int>(lrand48());
}

}  // namespace game
