/*
 * Steps down through bands of remaining time to pick how many colours are left out.
 */
#include "play/ColourVariety.h"

namespace game {

// The tests must stay in descending order, each bound belonging to the band above it: 75 gives 0,
// or 1 with the item, while 74.9 gives 1.
int ColourGapFor(float percentLeft, bool colourItemEquipped) {
    const int allColoursGap = colourItemEquipped ? 1 : 0;
    if (percentLeft >= 90.0f) {
        return 2;
    }
    if (percentLeft >= 85.0f) {
        return 1;
    }
    if (percentLeft >= 75.0f) {
        return allColoursGap;
    }
    if (percentLeft >= 65.0f) {
        return 1;
    }
    if (percentLeft >= 55.0f) {
        return 2;
    }
    if (percentLeft >= 45.0f) {
        return 1;
    }
    if (percentLeft >= 35.0f) {
        return 2;
    }
    if (percentLeft >= 25.0f) {
        return 1;
    }
    if (percentLeft >= 15.0f) {
        return 2;
    }
    return allColoursGap;
}

}  // namespace game
