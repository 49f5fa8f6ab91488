/*
 * Checks what a cleared chain pays in score, experience, combo and coins, what the star left at
 * its end becomes, and how the displays catch up with the totals. Pieces carry their own scores,
 * set when the board is arranged, and a chain adds these up before any bonus. The expected totals
 * are therefore worked out from 5000 a piece, the value without upgrades. The last tests look at
 * the count-up steps and at the delays between the pieces of a chain.
 */
#include "PlayFixture.h"

#include "state/Globals.h"

using namespace game;

namespace {

// Each test starts on a board of pieces worth 5000 with no coins; SetPieces changes types only and
// leaves these values alone.
class Scoring : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Start();
        Arrange(PairFreeBoard());
    }
};

TEST_F(Scoring, TwoChainScoresItsPiecesWithoutBonus) {
    SetPieces({{0, 5}, {1, 5}}, 4);
    // The last star touched stays on the board as the collector. Its pointer is kept so that the
    // test can tell it from a new piece in the same cell.
    GameObject* collector = Layer()->GetPiece(1, 5);
    Drag({{0, 5}, {1, 5}});
    ASSERT_TRUE(Settle());
    // Two pieces of 5000 and no bonus.
    EXPECT_EQ(g_UserData.GetGameScore(), 10000);
    EXPECT_EQ(g_UserData.GetGameExp(), 10);
    EXPECT_EQ(g_UserData.GetGameCombo(), 20);
    EXPECT_EQ(g_UserData.GetGameMoney(), 10);
    EXPECT_EQ(Layer()->GetPiece(1, 5), collector);
    EXPECT_EQ(collector->GetObjectScore(), 5000);
    EXPECT_EQ(collector->GetList(), 0);
    EXPECT_TRUE(collector->getChildren().empty());
    EXPECT_TRUE(Played("android/sound/effect_combo2.ogg"));
    // The displays count up to the totals.
    ASSERT_TRUE(
        WaitUntil([this] { return !Layer()->IsScoreCounting() && !Layer()->IsMoneyCounting(); }));
    EXPECT_EQ(g_UserData.GetNowGameScore(), 10000);
    EXPECT_EQ(g_UserData.GetScoreGap(), 0);
    EXPECT_EQ(g_UserData.GetNowGameMoney(), 10);
}

TEST_F(Scoring, FiveChainMakesACoinCollectorThatPaysWhenClearedLater) {
    SetPieces({{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}, 4);
    GameObject* collector = Layer()->GetPiece(4, 5);
    Drag({{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}});
    ASSERT_TRUE(Settle());
    // Five pieces make 25000, and the bonus adds three tenths of that, 7500.
    EXPECT_EQ(g_UserData.GetGameScore(), 32500);
    EXPECT_EQ(g_UserData.GetGameExp(), 30);
    EXPECT_EQ(g_UserData.GetGameMoney(), 30);
    ASSERT_EQ(Layer()->GetPiece(4, 5), collector);
    EXPECT_EQ(collector->GetList(), 2);
    EXPECT_EQ(collector->GetObjectScore(), 15000);
    EXPECT_EQ(collector->GetHaveMoney(), 50);
    ASSERT_NE(collector->getChildByTag(GameLayer::kCoinTag), nullptr);
    // The coins are only stored on the collector so far; their sound belongs to the clear that
    // pays them out.
    EXPECT_FALSE(Played("android/sound/effect_money.ogg"));

    // Clearing it later, as the first star of a two-chain, pays its score and its coins.
    Arrange(PairFreeBoard());
    // Arrange has just turned the collector into an ordinary piece, so its type, score, coins and
    // picture set 2 are put back by hand.
    collector->SetType(4);
    collector->SetObjectScore(15000);
    collector->SetHaveMoney(50);
    Layer()->ChangeObjectTexture(2, collector);
    SetPieces({{3, 5}}, 4);
    const int score = g_UserData.GetGameScore();
    const int money = g_UserData.GetGameMoney();
    // The collector comes first in this chain, so it is cleared, and (3, 5) at the end stays
    // instead.
    Drag({{4, 5}, {3, 5}});
    ASSERT_TRUE(Settle());
    // The collector's own 15000 and the other star's 5000, with no bonus for two. The 50 stored
    // coins come on top of the 10 that a two-chain pays.
    EXPECT_EQ(g_UserData.GetGameScore() - score, 15000 + 5000);
    EXPECT_EQ(g_UserData.GetGameMoney() - money, 50 + 10);
    EXPECT_TRUE(Played("android/sound/effect_money.ogg"));
}

TEST_F(Scoring, LongChainsCountAsFourteen) {
    // A snake of fifteen stars through columns 0 to 2.
    const std::vector<std::pair<int, int>> snake = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
                                                    {0, 5}, {1, 5}, {1, 4}, {1, 3}, {1, 2},
                                                    {1, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
    SetPieces(snake, 4);
    GameObject* collector = Layer()->GetPiece(2, 2);
    Drag(snake);
    ASSERT_TRUE(Settle());
    const int plain = 15 * 5000;
    // All fifteen pieces enter the sum, 75000, and the bonus is 24 tenths of it, 180000: 255000 in
    // all.
    EXPECT_EQ(g_UserData.GetGameScore(), plain + static_cast<int>(24 * plain * 0.1));
    EXPECT_EQ(g_UserData.GetGameExp(), 90);
    EXPECT_EQ(g_UserData.GetGameCombo(), 150);
    EXPECT_EQ(collector->GetList(), 6);
    EXPECT_EQ(collector->GetObjectScore(), 80000);
    EXPECT_EQ(collector->GetHaveMoney(), 120);
    // Either of the two sounds is accepted.
    EXPECT_TRUE(Played("android/sound/effect_combo11.ogg") ||
                Played("android/sound/effect_combo12.ogg"));
}

TEST_F(Scoring, UpgradeLevelsRaisePieceAndChainScores) {
    // The levels come before Arrange because the piece score is stored on each piece at that
    // moment; the board from SetUp still has 5000 everywhere.
    g_UserData.SetUserLevelPlusDefaultScoreLevel(300);
    g_UserData.SetUserLevelPlusScoreLevel(100);
    Arrange(PairFreeBoard());
    SetPieces({{0, 5}, {1, 5}, {2, 5}}, 4);
    Drag({{0, 5}, {1, 5}, {2, 5}});
    ASSERT_TRUE(Settle());
    const int piece = 5000 + 50 * 30;
    const int plain = 3 * piece;
    // Each piece is worth 6500, three make 19500, the bonus of one tenth adds 1950 and the chain
    // upgrade 1000: 22450.
    EXPECT_EQ(g_UserData.GetGameScore(), plain + static_cast<int>(1 * plain * 0.1) + 100 * 10);
}

TEST_F(Scoring, CountUpStepsFollowTheGap) {
    // The gaps lie on both sides of each limit: 10000 steps by 1000 but 10001 by 2000. Exactly
    // 50000 and exactly 100000 step by 10000, unlike the gaps next to 50000, and a gap of 500 is
    // closed in one call.
    const struct {
        int gap;
        int firstStep;
    } cases[] = {{10000, 1000}, {10001, 2000}, {49999, 2000},   {50000, 10000},
                 {50001, 4000}, {99999, 4000}, {100000, 10000}, {500, 500}};
    for (const auto& c : cases) {
        g_UserData.SetScoreGap(c.gap);
        // The shown value starts at 0, so after one call it equals the step itself.
        g_UserData.SetNowGameScore(0);
        Layer()->ViewScore(kFrameSeconds);
        EXPECT_EQ(g_UserData.GetNowGameScore(), std::min(c.gap, c.firstStep)) << c.gap;
    }
    const struct {
        int gap;
        int firstStep;
    } money[] = {{300, 10},     {301, 50},      {1000, 50},    {1001, 500},
                 {10001, 1000}, {50000, 10000}, {50001, 2000}, {5, 5}};
    for (const auto& c : money) {
        g_UserData.SetMoneyGap(c.gap);
        g_UserData.SetNowGameMoney(0);
        Layer()->ViewMoney(kFrameSeconds);
        EXPECT_EQ(g_UserData.GetNowGameMoney(), std::min(c.gap, c.firstStep)) << c.gap;
    }
}

TEST_F(Scoring, DiagonalStepsDelayTheLaterPieces) {
    SetPieces({{0, 0}, {1, 1}, {2, 1}, {3, 1}}, 4);
    Drag({{0, 0}, {1, 1}, {2, 1}, {3, 1}}, false);
    // The chain is copied before the release, so the test keeps its pieces whatever the layer does
    // with its own list.
    std::vector<GameObject*> chain = Layer()->GetChain();
    Up();
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_FLOAT_EQ(chain[0]->GetDelayTime(), 0.0f);
    // Each place in the chain adds 0.07 seconds. The first step is diagonal and adds 0.035 to
    // every piece after it, so the delays are 0, 0.105, 0.175 and 0.245.
    EXPECT_FLOAT_EQ(chain[1]->GetDelayTime(), 0.07f + 0.035f);
    EXPECT_FLOAT_EQ(chain[2]->GetDelayTime(), 0.14f + 0.035f);
    EXPECT_FLOAT_EQ(chain[3]->GetDelayTime(), 0.21f + 0.035f);
    ASSERT_TRUE(Settle());
}

}  // namespace
