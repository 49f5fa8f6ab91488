/*
 * Presses bombs on a prepared board and checks which cells the blast takes and what it adds to the
 * score, experience and coins in g_UserData. A test arranges a board, sets bombs on it and presses
 * one, which fills the layer's chain with the pieces to be removed. Settle then lets the blast and
 * the refill finish, and only after it are the totals read. The chain has to be read before that,
 * straight after the press.
 */
#include <set>

#include "PlayFixture.h"
#include "state/Globals.h"

using namespace game;

namespace {

using CellSet = std::set<std::pair<int, int>>;

class Bombs : public PlayFixture {
protected:
    // The base set-up comes first and Start before Arrange, since the pieces being arranged belong
    // to the started layer.
    void SetUp() override {
        PlayFixture::SetUp();
        Start();
        Arrange(PairFreeBoard());
    }
    void PlaceBomb(int column, int row, int type) {
        GameObject* piece = Layer()->GetPiece(column, row);
        piece->SetType(type);
        piece->SetObjectScore(BombScoreFor(type));
        Layer()->ChangeObjectTexture(GameObject::kBombPictureSet, piece);
    }
    // The score rises by 30,000 per type from 15,000 for type 10; any type outside 10 to 12 gets
    // the 105,000 of type 13.
    static int BombScoreFor(int type) {
        return type == 10 ? 15000 : type == 11 ? 45000 : type == 12 ? 75000 : 105000;
    }
    // Presses the bomb and returns the cells of everything the detonation removes.
    CellSet Detonate(int column, int row) {
        Down(column, row);
        CellSet cells;
        // Positions are copied while the chain still holds the blast, before the release and the
        // refill. The set drops order, so the result compares with a plain list of cells.
        for (const GameObject* piece : Layer()->GetChain()) {
            cells.insert({piece->GetTargetX(), piece->GetTargetY()});
        }
        Up();
        return cells;
    }
    // Both end rows are included: Rows(0, 2) is three rows of five, 15 cells.
    static CellSet Rows(int from, int to) {
        CellSet cells;
        for (int r = from; r <= to; ++r) {
            for (int c = 0; c < kBoardColumns; ++c) {
                cells.insert({c, r});
            }
        }
        return cells;
    }
};

// Type 10 takes the four direct neighbours and type 11 the surrounding square, both cut off at the
// edges: type 11 in the corner at 4,5 clears 4 cells, not 9. Type 12 takes three full rows and
// shifts inward instead, so row 5 clears rows 3 to 5. Type 13 takes the whole board.
TEST_F(Bombs, BlastsByTypeAtCornersEdgesAndMiddle) {
    const struct {
        int type;
        int column;
        int row;
        CellSet cleared;  // the bomb's own cell included
    } cases[] = {
        {10, 0, 0, {{0, 0}, {1, 0}, {0, 1}}},
        {10, 2, 3, {{2, 3}, {1, 3}, {3, 3}, {2, 2}, {2, 4}}},
        {10, 4, 2, {{4, 2}, {3, 2}, {4, 1}, {4, 3}}},
        {11, 4, 5, {{4, 5}, {3, 5}, {3, 4}, {4, 4}}},
        {11, 2, 3, {{1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}, {1, 4}, {2, 4}, {3, 4}}},
        {11, 0, 3, {{0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {1, 4}}},
        {12, 1, 0, Rows(0, 2)},
        {12, 3, 5, Rows(3, 5)},
        {12, 0, 3, Rows(2, 4)},
        {13, 4, 0, Rows(0, 5)},
    };
    for (const auto& c : cases) {
        // The previous case ended with a refill, so the known board is laid out again.
        Arrange(PairFreeBoard());
        PlaceBomb(c.column, c.row, c.type);
        EXPECT_EQ(Detonate(c.column, c.row), c.cleared)
            << "type " << c.type << " at " << c.column << "," << c.row;
        EXPECT_TRUE(Layer()->IsResolving());
        ASSERT_TRUE(Settle());
        for (int col = 0; col < kBoardColumns; ++col) {
            for (int row = 0; row < kBoardRows; ++row) {
                ASSERT_NE(Layer()->GetPiece(col, row), nullptr);
            }
        }
    }
}

// The pressed bomb reaches its right neighbour, and that bomb adds its own blast to the same
// chain. The score is 260,000, each bomb counting once.
TEST_F(Bombs, ABombNextToTheWholeBoardBombClearsEverything) {
    PlaceBomb(2, 2, 10);
    PlaceBomb(3, 2, 13);
    EXPECT_EQ(Detonate(2, 2), Rows(0, 5));
    ASSERT_TRUE(Settle());
    // Thirty pieces: the 13 bomb, 28 stars, the pressed 10 bomb, with no chain bonus.
    EXPECT_EQ(g_UserData.GetGameScore(), 15000 + 105000 + 28 * 5000);
    EXPECT_EQ(g_UserData.GetGameExp(), 0);
}

// In the corner the blast takes the bomb and two stars: 15,000 + 2 * 5,000 = 25,000, and a tenth
// more makes 27,500.
TEST_F(Bombs, BombStrengthAddsATenthToEveryPieceOfTheBlast) {
    Equip(5);
    PlaceBomb(0, 0, 10);
    Detonate(0, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(g_UserData.GetGameScore(), 27500);
}

// The press and the release are separate calls so that the busy state and the sound can be checked
// before the finger lifts. Nine pieces go, yet the count of bombs made stays 0.
TEST_F(Bombs, DetonationTakesTheBoardUntilItsRefillLandsAndMakesNoBombCount) {
    PlaceBomb(2, 2, 11);
    Down(2, 2);
    EXPECT_TRUE(Layer()->IsBusy());
    EXPECT_TRUE(Layer()->IsResolving());
    EXPECT_TRUE(Played("android/sound/effect_bomb1.ogg"));
    Up();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Layer()->IsTracing());
    EXPECT_EQ(g_UserData.GetGameMakeBombCount(), 0);
    EXPECT_EQ(g_UserData.GetGameScore(), 45000 + 8 * 5000);
}

// One cell is 144 units and gives one full turn of 360. The second pair lies one column and three
// rows apart and gives three turns; adding the two distances would give four.
TEST(BombTurn, WholeCellsBetweenBombAndPiece) {
    EXPECT_FLOAT_EQ(GameLayer::GetRotate(engine::Vec2(72, 72), engine::Vec2(216, 72)), 360.0f);
    EXPECT_FLOAT_EQ(GameLayer::GetRotate(engine::Vec2(72, 72), engine::Vec2(216, 504)), 1080.0f);
    EXPECT_FLOAT_EQ(GameLayer::GetRotate(engine::Vec2(72, 72), engine::Vec2(72, 72)), 0.0f);
}

}  // namespace

namespace {

// This fixture has no set-up of its own, so its test calls Start itself.
class BombCoins : public PlayFixture {};

TEST_F(BombCoins, ABlastPaysTheCoinsOfTheStarsItTakes) {
    Start();
    auto board = PairFreeBoard();
    // The bomb is part of the arranged board here, and the expected total includes its 15,000
    // without a separate score call.
    board[2][2] = 10;
    Arrange(board);
    GameObject* rich = Layer()->GetPiece(3, 2);
    // Coins and score are set on the piece before the press, as the blast pays out what each piece
    // carries. The total is 90,000: the bomb, this star's 60,000 and three plain neighbours.
    rich->SetHaveMoney(80);
    rich->SetObjectScore(60000);
    Layer()->ChangeObjectTexture(4, rich);
    Layer()->MakeCoinImage("android/textures/coin_1.png", rich);
    Press(2, 2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(g_UserData.GetGameMoney(), 80);
    EXPECT_EQ(g_UserData.GetGameScore(), 15000 + 60000 + 3 * 5000);
    EXPECT_TRUE(Played("android/sound/effect_money.ogg"));
}

}  // namespace
