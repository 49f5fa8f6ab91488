#pragma once

namespace game {

// What a bomb's detonation takes, around the bomb's cell (column u, row v).
enum class BombBlast {
    Cross,       // the four orthogonal neighbours
    Ring,        // the eight surrounding cells
    ThreeRows,   // three whole rows: v's and its two neighbours, kept inside the board
    WholeBoard,  // every cell but the bomb that was pressed
};

// One kind of bomb: the loop of stars that makes it, what it is worth, what its blast takes
// and the effect its detonation shows.
struct BombKind {
    int type;          // the piece type, GameObject::kFirstBombType and up
    int loopLength;    // the loop that makes it (the last kind: this many or more)
    int scoreTenfold;  // its worth when cleared, in tenths of a point
    BombBlast blast;
    const char* particle;  // the detonation's particle effect
    float particleScale;
};

// The bomb of a piece type; null for a type that is no bomb.
const BombKind* FindBombKind(int type);

// The bomb a loop of n stars makes (3 or more).
const BombKind& BombKindForLoop(int loopLength);

// What a piece of this type is worth as a bomb, in tenths of a point; 0 for a type that is
// no bomb.
int BombScore(int type);

}  // namespace game
