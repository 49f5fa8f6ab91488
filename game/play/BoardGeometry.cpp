/*
 * Converts between board cells and board-node coordinates, y growing upwards while rows count
 * downwards, and finds a node's edges from its anchor.
 */
#include "play/BoardGeometry.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace game {

namespace {

// The result is not limited to the board, so callers must check the range: 170 gives 1 (centre
// 216, reach 166 to 266) and 150 gives -1, but 792 gives 5 and -216 gives -2.
int CellOf(float v) {
    const int k = static_cast<int>(std::floor(v / kCellSize));
    const int centre = k * static_cast<int>(kCellSize) + static_cast<int>(kCellSize / 2);
    if (centre - kCellHitReach <= v && v <= centre + kCellHitReach) {
        return k;
    }
    return -1;
}

}  // namespace

float SetScreenX(float column) {
    return static_cast<float>(static_cast<double>(column) * kCellSize + kCellSize / 2);
}

// Row 0 gives 864 - 72 = 792, row 5 gives 72.
float SetScreenY(float row) {
    return static_cast<float>(static_cast<double>(kBoardHeight) -
                              (static_cast<double>(row) * kCellSize + kCellSize / 2));
}

engine::Vec2 SetScreenXY(float column, float row) {
    return engine::Vec2(SetScreenX(column), SetScreenY(row));
}

int GetBoardX(float v) {
    return CellOf(v);
}

int GetBoardY(float v) {
    return CellOf(v);
}

float GetObjectBottomPos(const engine::Node* node) {
    const float anchorY = node->getAnchorPoint().y;
    const float y = node->getPositionY();
    if (anchorY != 0.0f) {
        return std::floor(y - node->getContentSize().height * anchorY);
    }
    return std::floor(y);
}

// The anchor's remaining share of the height lies above the position.
float GetObjectTopPos(const engine::Node* node) {
    const float above = 1.0f - node->getAnchorPoint().y;
    const float y = node->getPositionY();
    if (above != 0.0f) {
        return std::floor(y + node->getContentSize().height * above);
    }
    return std::floor(y);
}

}  // namespace game
