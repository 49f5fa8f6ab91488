/*
 * Checks how columns fall and fill up after a clear, which colours the new pieces may have, and
 * that a board without a move is dealt again. The tests start from a board with no like
 * neighbours, so the stars they place are the only chain to be had. They stop at the moment the
 * new pieces stand above the board, compare pieces by pointer to follow who moved where, and then
 * let the board settle to check the final places.
 */
#include <set>

#include "PlayFixture.h"
#include "state/Globals.h"

using namespace game;

namespace {

// The board is arranged after Start, because the pieces must exist before their types can be
// rewritten.
class Refill : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Start();
        Arrange(PairFreeBoard());
    }
    // Steps until the refill has begun: some piece of the column waits above the board.
    bool WaitForNewPieces(int column) {
        return WaitUntil(
            [this, column] {
                for (int r = 0; r < kBoardRows; ++r) {
                    const GameObject* piece = Layer()->GetPiece(column, r);
                    // Y grows upwards, so a piece higher than the board's height has not yet
                    // entered it. The grid already holds such a piece in its final cell, which is
                    // why GetPiece finds it.
                    if (piece && piece->getPositionY() > kBoardHeight) {
                        return true;
                    }
                }
                return false;
            },
            5.0f);
    }
    std::set<int> TypesOnBoard() const {
        std::set<int> types;
        for (int c = 0; c < kBoardColumns; ++c) {
            for (int r = 0; r < kBoardRows; ++r) {
                // A cell without a piece would add -1 to the set, and a comparison with the
                // allowed colours would then fail.
                types.insert(TypeAt(c, r));
            }
        }
        return types;
    }
};

TEST_F(Refill, ABottomClearDropsTheColumnByOneAndAddsOnePieceAboveTheBoard) {
    // The last star of a chain stays as its collector, so only (0, 5) is cleared and column 0
    // alone drops by one.
    SetPieces({{0, 5}, {1, 5}}, 4);
    std::vector<GameObject*> above;
    for (int r = 0; r < 5; ++r) {
        above.push_back(Layer()->GetPiece(0, r));
    }
    Drag({{0, 5}, {1, 5}});
    ASSERT_TRUE(WaitForNewPieces(0));
    GameObject* fresh = Layer()->GetPiece(0, 0);
    EXPECT_EQ(fresh->getPosition(), SetScreenXY(0, -1));
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Layer()->GetPiece(0, r + 1), above[static_cast<size_t>(r)]);
        EXPECT_EQ(above[static_cast<size_t>(r)]->GetTargetY(), r + 1);
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(fresh->getPosition(), SetScreenXY(0, 0));
    EXPECT_EQ(fresh->GetObjectScore(), 5000);
}

TEST_F(Refill, AColumnThatLostThreeGetsThreeNewPiecesInOrder) {
    // Three of the four stars go and (2, 5) stays as the collector. The two pieces above fall
    // three rows, from 0 and 1 to 3 and 4, and rows 2, 1 and 0 are filled from -1, -2 and -3, also
    // three rows each.
    SetPieces({{2, 2}, {2, 3}, {2, 4}, {2, 5}}, 4);
    GameObject* top = Layer()->GetPiece(2, 0);
    GameObject* second = Layer()->GetPiece(2, 1);
    Drag({{2, 2}, {2, 3}, {2, 4}, {2, 5}});
    ASSERT_TRUE(WaitForNewPieces(2));
    EXPECT_EQ(Layer()->GetPiece(2, 4), second);
    EXPECT_EQ(Layer()->GetPiece(2, 3), top);
    EXPECT_EQ(Layer()->GetPiece(2, 2)->getPosition(), SetScreenXY(2, -1));
    EXPECT_EQ(Layer()->GetPiece(2, 1)->getPosition(), SetScreenXY(2, -2));
    EXPECT_EQ(Layer()->GetPiece(2, 0)->getPosition(), SetScreenXY(2, -3));
    // Every piece takes the same half second, however far it falls.
    Advance(0.45f);
    EXPECT_TRUE(Layer()->IsResolving());
    Advance(0.1f);
    EXPECT_FALSE(Layer()->IsResolving());
    for (int r = 0; r < kBoardRows; ++r) {
        EXPECT_EQ(Layer()->GetPiece(2, r)->getPosition(), SetScreenXY(2, static_cast<float>(r)));
    }
}

TEST_F(Refill, NewPiecesTakeTheColoursTheTimeLeftAllows) {
    const auto& perm = Layer()->GetColourPermutation();
    // At 80% the colour item takes the fifth colour away; at 95% three colours are allowed with or
    // without it.
    const struct {
        float percentLeft;
        bool colourItem;
        std::set<int> allowed;
    } cases[] = {
        {95.0f, false, {perm[0], perm[1], perm[2]}},
        {95.0f, true, {perm[0], perm[1], perm[2]}},
        {80.0f, true, {perm[0], perm[1], perm[2], perm[3]}},
        {80.0f, false, {perm[0], perm[1], perm[2], perm[3], perm[4]}},
    };
    for (const auto& c : cases) {
        // The cases share one screen, so the item must be written each time: the last case has to
        // take off what the one before it put on.
        g_UserData.SetUserItemIndex(7, c.colourItem ? 10 : 0);
        g_UserData.SetRemainTime(g_UserData.GetLimitTime() * c.percentLeft / 100.0f);
        auto board = PairFreeBoard();
        // The refill of the previous case left other types behind, so the board is laid out again
        // with a bomb in the top left corner.
        board[0][0] = 13;
        Arrange(board);
        Press(0, 0);  // the whole board is cleared and refilled
        ASSERT_TRUE(Settle());
        const std::set<int> types = TypesOnBoard();
        // Thirty draws: every allowed colour shows up, nothing else does.
        EXPECT_EQ(types, c.allowed) << c.percentLeft << "% left, colour item " << c.colourItem;
    }
}

TEST_F(Refill, TheColourVarietyOfTheScreenReadsTheColourItem) {
    // A larger gap goes with fewer colours: in the test above, 80% allows five without the item,
    // where the gap is 0, and four with it, where the gap is 1.
    EXPECT_EQ(Layer()->GetObjectGap(80.0f), 0);
    Equip(7);
    EXPECT_EQ(Layer()->GetObjectGap(80.0f), 1);
    EXPECT_EQ(Layer()->GetObjectGap(10.0f), 1);
    EXPECT_EQ(Layer()->GetObjectGap(60.0f), 2);
}

}  // namespace

namespace {

// Has no SetUp of its own, because item 6 is to be equipped before the screen is built.
class Redeal : public PlayFixture {};

TEST_F(Redeal, ARefillThatLeavesNoMoveDealsTheBoardAgain) {
    Equip(6);  // the arranged board makes the new deal recognisable
    Start();
    auto board = PairFreeBoard();
    // These two cells of the bottom row are the only like neighbours, so the drag below uses up
    // the one move.
    board[5][0] = board[5][1] = 4;
    Arrange(board);
    Drag({{0, 5}, {1, 5}});
    ASSERT_TRUE(
        WaitUntil([this] { return Layer()->GetPiece(0, 0)->getPositionY() > kBoardHeight; }, 5.0f));
    // While the pieces fall, take every move away.
    Arrange(PairFreeBoard());
    ASSERT_TRUE(Settle());
    const auto& perm = Layer()->GetColourPermutation();
    // The tiled board has 0 at both (0, 0) and (2, 2), so it cannot match two different entries of
    // the permutation; only a new deal can.
    EXPECT_EQ(TypeAt(0, 0), perm[0]);
    EXPECT_EQ(TypeAt(1, 1), perm[1]);
    EXPECT_EQ(TypeAt(2, 2), perm[2]);
    EXPECT_TRUE(Layer()->Hint());
    EXPECT_FALSE(Layer()->IsBusy());
    for (int c = 0; c < kBoardColumns; ++c) {
        for (int r = 0; r < kBoardRows; ++r) {
            EXPECT_EQ(Layer()->GetPiece(c, r)->getPosition(),
                      SetScreenXY(static_cast<float>(c), static_cast<float>(r)));
        }
    }
}

}  // namespace
