/*
 * Picks a fixed text colour by piece type in a single switch: 0 to 4 have one each, 10 to 13 share
 * magenta, and other values, negative ones included, become white.
 */
#include "play/PieceColours.h"

namespace game {

engine::Color3B GetTextColor(int type) {
    switch (type) {
        case 0:
            return engine::Color3B(254, 243, 29);
        case 1:
            return engine::Color3B(234, 103, 118);
        case 2:
            return engine::Color3B(178, 103, 185);
        case 3:
            return engine::Color3B(102, 209, 160);
        case 4:
            return engine::Color3B(69, 133, 206);
        case 10:
        case 11:
        case 12:
        case 13:
            return engine::Color3B(255, 0, 255);
        default:
            return engine::Color3B(255, 255, 255);
    }
}

}  // namespace game
