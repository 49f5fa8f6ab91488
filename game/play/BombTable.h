#pragma once

namespace game {

// Bombs by type: 10 (from a loop of 3) clears the four orthogonal neighbours, 11 (loop of 4)
// the eight surrounding cells, 12 (loop of 5) three whole rows, 13 (loop of 6 or more) the
// whole board.

// What a bomb is worth when cleared, in tenths of a point; 0 for a type that is no bomb.
int BombScore(int type);

// The bomb a loop of n stars makes.
int BombTypeForLoop(int loopLength);

}  // namespace game
