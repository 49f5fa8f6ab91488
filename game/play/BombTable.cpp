#include "play/BombTable.h"

namespace game {

int BombScore(int type) {
    switch (type) {
        case 10:
            return 15000;
        case 11:
            return 45000;
        case 12:
            return 75000;
        case 13:
            return 105000;
        default:
            return 0;
    }
}

int BombTypeForLoop(int loopLength) {
    switch (loopLength) {
        case 3:
            return 10;
        case 4:
            return 11;
        case 5:
            return 12;
        default:
            return 13;
    }
}

}  // namespace game
