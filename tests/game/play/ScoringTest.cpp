#include "PlayFixture.h"

#include "app/Globals.h"

namespace {

class Scoring : public PlayFixture {};

TEST_F(Scoring, TwoChainScoresItsPiecesWithoutBonus) {
    Start();
    auto board = PairFreeBoard();
    board[5][0] = 4;
    board[5][1] = 4;
    Arrange(board);
    GameObject* collector = Layer()->GetPiece(1, 5);
    Drag({{0, 5}, {1, 5}});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(g_UserData.GetGameScore(), 10000);
    EXPECT_EQ(g_UserData.GetGameExp(), 10);
    EXPECT_EQ(g_UserData.GetGameCombo(), 20);
    EXPECT_EQ(g_UserData.GetGameMoney(), 10);
    EXPECT_EQ(Layer()->GetPiece(1, 5), collector);
    EXPECT_EQ(collector->GetObjectScore(), 5000);
    EXPECT_EQ(collector->GetList(), 0);
    EXPECT_TRUE(Played("android/sound/effect_combo2.ogg"));
}

}  // namespace
