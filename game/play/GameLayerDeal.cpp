// The colour permutation, the deal (random or arranged, with the start bombs), piece
// pictures and the move search.

#include <algorithm>

#include "base/Log.h"
#include "engine/textures/TextureCache.h"
#include "play/BombTable.h"
#include "play/GameLayer.h"
#include "play/GameRandom.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr int kPieceZ = 3;
constexpr int kDealColours = 3;

// Rows from the top, columns left to right: 0 to 2 are colour indices, 10 and 11 bombs.
constexpr int kArrangedBoard[kBoardRows][kBoardColumns] = {
    {0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 1, 2, 1, 0},
    {0, 1, 2, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0},
};
// Holds one bomb of type 10 and two of type 11, the same mix that kStartBombKinds puts on a random
// board.
constexpr int kArrangedBoardWithBombs[kBoardRows][kBoardColumns] = {
    {0, 0, 0, 0, 0}, {0, 1, 10, 1, 0}, {0, 1, 11, 1, 0},
    {0, 1, 1, 1, 0}, {0, 1, 11, 1, 0}, {0, 0, 0, 0, 0},
};
// The start-bombs item's bombs, by kind, in the order they are placed.
constexpr int kStartBombKinds[] = {0, 1, 1};

}  // namespace

// Fills the permutation with different colours by drawing again whenever a colour repeats: draws
// of 1, 1, 0 keep 1 and 0. The permutation must not be longer than kPieceColours, or the loop
// could not finish.
void GameLayer::DrawColourPermutation() {
    std::vector<int> drawn;
    while (drawn.size() < m_colourPermutation.size()) {
        const int colour = GameRand() % kPieceColours;
        if (std::find(drawn.begin(), drawn.end(), colour) == drawn.end()) {
            drawn.push_back(colour);
        }
    }
    std::copy(drawn.begin(), drawn.end(), m_colourPermutation.begin());
}

// The level is held tenfold, so a stored 30 looks up the bonus for level 3.
int GameLayer::OrdinaryPieceScore() const {
    return m_basePieceScore + g_pUserData->GetUserLevelPlusDefaultScore(
                                  g_pUserData->GetUserLevelPlusDefaultScoreLevel() / 10);
}

// The colour index is a place in the permutation, not the colour itself, so the same deal can
// appear in different colours. The cell is overwritten without removing what it held, so the
// caller must empty it first.
GameObject* GameLayer::CreatePiece(int colourIndex, int column, int row) {
    GameObject* piece =
        GameObject::Create(0, m_colourPermutation[static_cast<size_t>(colourIndex)], column, row);
    if (!piece) {
        return nullptr;
    }
    piece->SetObjectScore(OrdinaryPieceScore());
    piece->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    piece->setPosition(SetScreenXY(static_cast<float>(column), static_cast<float>(row)));
    m_boardNode->addChild(piece, kPieceZ);
    m_board[column][row] = piece;
    return piece;
}

// The picture is chosen by the kind counted from kFirstBombType, and the full bomb type is then
// set on the object. Null comes back if the object cannot be made, and the cell is left as it was.
GameObject* GameLayer::CreateBomb(int bombType, int column, int row) {
    GameObject* bomb = GameObject::Create(GameObject::kBombPictureSet,
                                          bombType - GameObject::kFirstBombType, column, row);
    if (!bomb) {
        return nullptr;
    }
    bomb->SetType(bombType);
    bomb->SetObjectScore(BombScore(bombType));
    bomb->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    bomb->setPosition(SetScreenXY(static_cast<float>(column), static_cast<float>(row)));
    m_boardNode->addChild(bomb, kPieceZ);
    m_board[column][row] = bomb;
    return bomb;
}

void GameLayer::SetGame() {
    m_boardNode->removeAllChildren();
    // Removing the children takes the pieces away, and DealRandom calls removeFromParent on
    // whatever a cell still holds, so the cells are emptied before a deal.
    for (auto& column : m_board) {
        std::fill(std::begin(column), std::end(column), nullptr);
    }
    // Every list that points at pieces loses its pieces with them.
    m_chain.clear();
    m_hintPieces.clear();
    m_fallingPieces.clear();
    m_bombs.clear();
    m_coinPieces.clear();
    m_lines.clear();
    m_blackHole = nullptr;

    // The arranged board skips both the move search and PlaceStartBombs, because its layout has
    // matching neighbours and its second table already contains the bombs.
    if (g_pUserData->GetUseItem_7()) {
        DealArranged();
        return;
    }
    // A piece whose picture cannot be loaded would leave the board without a move for ever.
    do {
        if (!DealRandom()) {
            base::log("GameLayer::SetGame the pieces' pictures cannot be loaded");
            return;
        }
    } while (!Hint());
    // The pair found by the search is dropped because PlaceStartBombs may turn one of its pieces
    // into a bomb. HintVisibler searches again when the list is empty.
    m_hintPieces.clear();
    if (g_pUserData->GetUseItem_3()) {
        PlaceStartBombs();
    }
}

void GameLayer::DealArranged() {
    const auto& table = g_pUserData->GetUseItem_3() ? kArrangedBoardWithBombs : kArrangedBoard;
    for (int column = 0; column < kBoardColumns; ++column) {
        for (int row = 0; row < kBoardRows; ++row) {
            // The tables are written row first while m_board is indexed column first. Row 2,
            // column 2 holds a 2 in the plain table and an 11 in the one with bombs, so the first
            // makes a piece and the second a bomb.
            const int value = table[row][column];
            if (value <= 9) {
                CreatePiece(value, column, row);
            } else {
                CreateBomb(value, column, row);
            }
        }
    }
}

bool GameLayer::DealRandom() {
    for (int column = 0; column < kBoardColumns; ++column) {
        for (int row = 0; row < kBoardRows; ++row) {
            // On a repeated deal the cells still hold the pieces of the rejected one, which must
            // leave the board node before new ones take their place.
            if (m_board[column][row]) {
                m_board[column][row]->removeFromParent();
                m_board[column][row] = nullptr;
            }
            int colourIndex = GameRand() % kPieceColours;
            // Draws are repeated until one falls in 0 to 2, so a deal uses three colours, and
            // which three is settled by the permutation.
            while (colourIndex >= kDealColours) {
                colourIndex = GameRand() % kPieceColours;
            }
            if (!CreatePiece(colourIndex, column, row)) {
                return false;
            }
        }
    }
    return true;
}

// Turns three existing pieces into bombs where they stand. The board must hold at least three
// ordinary pieces, or the draw for a free cell would not end.
void GameLayer::PlaceStartBombs() {
    for (int kind : kStartBombKinds) {
        GameObject* piece = nullptr;
        do {
            const int column = GameRand() % kBoardColumns;
            const int row = GameRand() % kBoardRows;
            // A piece already turned into a bomb has the bomb picture set and is drawn again, so
            // the three bombs land on different cells.
            piece = m_board[column][row];
        } while (!piece || piece->GetList() == GameObject::kBombPictureSet);
        const int type = GameObject::kFirstBombType + kind;
        // The type comes before the picture change, because ChangeObjectTexture builds the path
        // from the type the piece has at that moment.
        piece->SetType(type);
        piece->SetObjectScore(BombScore(type));
        ChangeObjectTexture(GameObject::kBombPictureSet, piece);
    }
}

void GameLayer::ChangeObjectTexture(int pictureSet, GameObject* piece) {
    if (!piece) {
        return;
    }
    // The picture set is recorded even if the texture fails to load. The piece then counts as
    // belonging to the new set while it keeps its old picture.
    piece->SetList(pictureSet);
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(
        GameObject::PicturePath(pictureSet, piece->GetType()));
    if (texture) {
        piece->setTexture(texture);
    }
}

// Stops at the first pair of touching pieces with the same type, diagonals included, and leaves
// those two in m_hintPieces. If cells (0,0) and (1,1) match and nothing nearer does, they are
// found on the last of the eight steps. Returns false when there is neither a pair nor a bomb.
bool GameLayer::Hint() {
    m_hintPieces.clear();
    std::vector<GameObject*> bombs;
    static constexpr int kNeighbours[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                              {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int column = 0; column < kBoardColumns; ++column) {
        for (int row = 0; row < kBoardRows; ++row) {
            GameObject* piece = m_board[column][row];
            if (!piece) {
                continue;
            }
            if (piece->GetList() == GameObject::kBombPictureSet) {
                bombs.push_back(piece);
                continue;
            }
            for (const auto& step : kNeighbours) {
                const int c = column + step[0];
                const int r = row + step[1];
                if (c < 0 || c >= kBoardColumns || r < 0 || r >= kBoardRows) {
                    continue;
                }
                if (AddHint(piece, c, r)) {
                    return true;
                }
            }
        }
    }
    // Without a pair, the bombs themselves are the possible moves, and they all go into the hint.
    m_hintPieces = bombs;
    return !m_hintPieces.empty();
}

// Adds both pieces or neither, so a failed comparison leaves the list unchanged. The caller must
// have checked that the cell lies on the board.
bool GameLayer::AddHint(GameObject* piece, int column, int row) {
    GameObject* other = m_board[column][row];
    if (!other || other->GetType() != piece->GetType()) {
        return false;
    }
    m_hintPieces.push_back(piece);
    m_hintPieces.push_back(other);
    return true;
}

}  // namespace game
