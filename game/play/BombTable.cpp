/*
 * Looks bombs up in one fixed table, by piece type or by loop length; the pointers and references
 * handed out point into that table and stay valid.
 */
#include "play/BombTable.h"

#include <array>

namespace game {

namespace {

// Keep the rows in ascending loop length: BombKindForLoop takes the first that is long enough.
constexpr std::array<BombKind, 4> kBombKinds = {{
    {10, 3, 15000, BombBlast::Cross, "android/particle/effect_i_bomb_1.plist", 0.5f},
    {11, 4, 45000, BombBlast::Ring, "android/particle/effect_i_bomb_2.plist", 0.5f},
    {12, 5, 75000, BombBlast::ThreeRows, "android/particle/effect_i_bomb_3.plist", 0.6f},
    {13, 6, 105000, BombBlast::WholeBoard, "android/particle/effect_i_bomb_4.plist", 0.5f},
}};

}  // namespace

const BombKind* FindBombKind(int type) {
    for (const BombKind& kind : kBombKinds) {
        if (kind.type == type) {
            return &kind;
        }
    }
    return nullptr;
}

// A loop of 5 gives type 12; 7 or more matches no row and falls back to the last, type 13.
const BombKind& BombKindForLoop(int loopLength) {
    for (const BombKind& kind : kBombKinds) {
        if (kind.loopLength >= loopLength) {
            return kind;
        }
    }
    return kBombKinds.back();
}

int BombScore(int type) {
    const BombKind* kind = FindBombKind(type);
    return kind ? kind->scoreTenfold : 0;
}

}  // namespace game
