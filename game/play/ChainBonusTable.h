#pragma once

namespace game {

// What a chain of n pieces earns besides the pieces' own scores: a bonus factor (the total
// grows by factor x total / 10), experience and money (both tenfold). Chains longer than 14
// count as 14.
struct ChainBonus {
    int factor = 0;
    int expTenfold = 0;
    int moneyTenfold = 0;
};

ChainBonus ChainBonusFor(int chainLength);

}  // namespace game
