#pragma once

#include "engine/base/Types.h"

namespace engine {
class Node;
}  // namespace engine

namespace game {

// The board's geometry in the board node's own coordinates: 5 columns by 6 rows of 144 x 144
// cells, 720 x 864 units, row 0 at the top.
constexpr int kBoardColumns = 5;
constexpr int kBoardRows = 6;
constexpr float kCellSize = 144.0f;
constexpr float kBoardWidth = kBoardColumns * kCellSize;
constexpr float kBoardHeight = kBoardRows * kCellSize;
// Only the inner 100 x 100 of a cell hits it: a touch must lie within this distance of the
// cell's centre, both ends included.
constexpr float kCellHitReach = 50.0f;

// The x of a column's centre; the y of a row's centre (negative rows lie above the board).
float SetScreenX(float column);
float SetScreenY(float row);
engine::Vec2 SetScreenXY(float column, float row);

// The column of an x in board units, or -1 when it lies in the dead band between cells. The
// same rule maps the distance from the board's top edge to a row (GetBoardY).
int GetBoardX(float v);
int GetBoardY(float v);

// The screen y of a node's lower and upper edge, taken down to a whole number.
float GetObjectBottomPos(const engine::Node* node);
float GetObjectTopPos(const engine::Node* node);

}  // namespace game
