#include <cstdlib>

#include "PlayFixture.h"

#include "engine/ui/Layout.h"
#include "state/Globals.h"

using namespace game;

namespace {

class EndOfGame : public PlayFixture {
protected:
    // Runs the clock down to one frame before time up.
    void RunClockDown() {
        g_UserData.SetRemainTime(10.0f * kFrameSeconds * 30);
        ASSERT_TRUE(WaitUntil([this] { return Layer()->IsTimeUp(); }, 2.0f));
    }
    void GiveCoin(int column, int row) {
        GameObject* piece = Layer()->GetPiece(column, row);
        piece->SetHaveMoney(50);
        piece->SetObjectScore(15000);
        Layer()->ChangeObjectTexture(2, piece);
        Layer()->MakeCoinImage("android/textures/coin_0.png", piece);
    }
    bool Finished() const { return ResultHandOvers() > 0; }
};

TEST_F(EndOfGame, APlainEndingHandsOverTwoPointFourSecondsAfterTimeUp) {
    Start();
    Arrange(PairFreeBoard());
    RunClockDown();
    EXPECT_TRUE(Layer()->IsGameOver());
    EXPECT_TRUE(Played("android/sound/effect_end.ogg"));
    EXPECT_FLOAT_EQ(m_audio->getBackgroundMusicVolume(), 0.2f);
    for (int slot = 0; slot < GameLayer::kSlots; ++slot) {
        EXPECT_FALSE(Layer()->GetItemSlot(slot)->isTouchEnabled());
    }
    int frames = 0;
    while (!Finished() && frames < 600) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 144, 2);
    EXPECT_TRUE(Layer()->IsFinished());
    EXPECT_FALSE(Played("android/sound/effect_bouns.ogg"));
    Advance(3.0f);
    EXPECT_EQ(ResultHandOvers(), 1);
}

TEST_F(EndOfGame, AHeldChainIsClearedAndScoredBeforeTheBanner) {
    Start();
    auto board = PairFreeBoard();
    // The board is indexed by row and then column, but Drag takes (column, row), so these are the
    // cells (0,5) to (3,5). PairFreeBoard uses types 0 to 3, so type 4 makes a chain of exactly
    // four pieces.
    board[5][0] = board[5][1] = board[5][2] = board[5][3] = 4;
    Arrange(board);
    Drag({{0, 5}, {1, 5}, {2, 5}, {3, 5}}, false);
    RunClockDown();
    EXPECT_TRUE(Layer()->IsResolving());
    EXPECT_FALSE(Layer()->IsGameOver());
    Up();  // the release no longer counts
    ASSERT_TRUE(WaitUntil([this] { return Layer()->IsGameOver(); }, 5.0f));
    // Four stars at 5000 give 20000; the other 4000 is the bonus for the chain.
    EXPECT_EQ(g_UserData.GetGameScore(), 20000 + 4000);
    ASSERT_TRUE(WaitUntil([this] { return Finished(); }, 10.0f));
}

TEST_F(EndOfGame, ASingleHeldStarLosesItsHighlightAndTheEndStarts) {
    Start();
    Arrange(PairFreeBoard());
    Down(2, 2);
    RunClockDown();
    EXPECT_TRUE(Layer()->IsGameOver());
    // Picture set 0 is the plain one that Arrange gives to ordinary pieces, so the held star must
    // be back in it. One star makes no chain, hence the score of 0 further down.
    EXPECT_EQ(Layer()->GetPiece(2, 2)->GetList(), 0);
    Up();
    ASSERT_TRUE(WaitUntil([this] { return Finished(); }, 5.0f));
    EXPECT_EQ(g_UserData.GetGameScore(), 0);
}

TEST_F(EndOfGame, RemainingBombsDetonateOneAfterTheOtherInTheBonus) {
    Start();
    auto board = PairFreeBoard();
    // The bombs lie in opposite corners, so neither blast reaches the other and they must go off
    // separately.
    board[0][0] = 10;
    board[5][4] = 10;
    Arrange(board);
    RunClockDown();
    int frame = 0;
    int secondDetonation = -1;
    while (!Finished() && frame < 1200) {
        Step();
        ++frame;
        // The check for a negative value keeps the first frame at which two blasts have been
        // heard; later frames would otherwise overwrite it.
        if (secondDetonation < 0 && Count("android/sound/effect_bomb1.ogg") == 2) {
            secondDetonation = frame;
        }
    }
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(Played("android/sound/effect_bouns.ogg"));
    EXPECT_EQ(Count("android/sound/effect_bomb1.ogg"), 2);
    // The detonation's 1.2 s, its refill's 0.5 s fall, then the result after 1.0 s.
    EXPECT_NEAR(frame - secondDetonation, 162, 2);
    // Each corner bomb takes two stars with it; bombs score without any chain bonus.
    EXPECT_EQ(g_UserData.GetGameScore(), 2 * (15000 + 2 * 5000));
    for (int c = 0; c < kBoardColumns; ++c) {
        for (int r = 0; r < kBoardRows; ++r) {
            EXPECT_FALSE(Layer()->GetPiece(c, r)->IsBomb());
        }
    }
}

TEST_F(EndOfGame, ABombReachingTheOtherBombDetonatesBothAtOnce) {
    Start();
    auto board = PairFreeBoard();
    board[0][0] = 10;
    // Row 0, column 1, right beside the first bomb. Each bomb lies in the other's blast and is
    // scored once, leaving three stars: 30000 + 15000 = 45000.
    board[0][1] = 10;
    Arrange(board);
    RunClockDown();
    ASSERT_TRUE(WaitUntil([this] { return Finished(); }, 20.0f));
    EXPECT_EQ(Count("android/sound/effect_bomb1.ogg"), 1);
    // Both bombs and the stars of both blasts: (0,1) and (1,0) around (0,0); (2,0), (1,1).
    EXPECT_EQ(g_UserData.GetGameScore(), 2 * 15000 + 3 * 5000);
}

TEST_F(EndOfGame, RemainingCoinsShakeInTurnThenFlyAndTheResultWaitsForTheCount) {
    Start();
    Arrange(PairFreeBoard());
    const std::pair<int, int> coins[] = {{0, 0}, {2, 1}, {4, 2}, {1, 4}, {3, 5}};
    for (const auto& cell : coins) {
        GiveCoin(cell.first, cell.second);
    }
    // The board hides what lies outside it during play; the last coins fly out of it.
    const auto* board = dynamic_cast<const engine::ui::Layout*>(Layer()->GetBoardNode());
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isClippingEnabled());
    RunClockDown();
    ASSERT_TRUE(WaitUntil([this] { return Played("android/sound/effect_bouns.ogg"); }, 5.0f));
    std::vector<int> arrivals;
    int frame = 0;
    while (!Finished() && frame < 1200) {
        const int before = Count("android/sound/effect_money.ogg");
        Step();
        ++frame;
        if (Count("android/sound/effect_money.ogg") > before) {
            arrivals.push_back(frame);
        }
    }
    ASSERT_EQ(arrivals.size(), 5u);
    EXPECT_FALSE(board->isClippingEnabled());
    // Each coin shakes five more times (0.2 s) than the one before it.
    for (size_t i = 1; i < arrivals.size(); ++i) {
        EXPECT_NEAR(arrivals[i] - arrivals[i - 1], 12, 1);
    }
    EXPECT_EQ(g_UserData.GetGameMoney(), 5 * 50);
    EXPECT_EQ(g_UserData.GetMoneyGap(), 0);
    EXPECT_EQ(g_UserData.GetNowGameMoney(), 5 * 50);
    for (const auto& cell : coins) {
        const GameObject* piece = Layer()->GetPiece(cell.first, cell.second);
        EXPECT_EQ(piece->GetHaveMoney(), 0);
        EXPECT_EQ(piece->getChildByTag(GameLayer::kCoinTag), nullptr);
    }
}

TEST_F(EndOfGame, ACoinShakesFirstSidewaysByTheFirstDrawThenUpOrDownByTheNext) {
    Start();
    Arrange(PairFreeBoard());
    GiveCoin(2, 3);
    // This call has to come before EndCoinAction(), which shakes the coins gathered here.
    ASSERT_FALSE(Layer()->EndBomb());  // no bomb: the coin pieces are gathered
    // A seed whose first shake moves differently sideways and up or down: the order in
    // which the two offsets are drawn shows.
    long seed = 1;
    int dx = 0;
    int dy = 0;
    for (;; ++seed) {
        // Replays the draws that EndCoinAction() will make. The first orders the coins and is
        // thrown away, the next two are the offsets, each from -5 to 4; a draw ending in 7, for
        // example, gives 2. Equal offsets are rejected because swapping the axes would then go
        // unnoticed.
        srand48(seed);
        lrand48();  // the order of the coin pieces
        dx = static_cast<int>(lrand48() % 10) - 5;
        dy = static_cast<int>(lrand48() % 10) - 5;
        if (dx != dy) {
            break;
        }
    }
    // The search has used up draws, so the generator is set back to the chosen seed before the
    // real run.
    srand48(seed);
    engine::Node* coin = Layer()->GetPiece(2, 3)->getChildByTag(GameLayer::kCoinTag);
    ASSERT_NE(coin, nullptr);
    const engine::Vec2 home = coin->getPosition();
    Layer()->EndCoinAction();
    // Half of the first 0.02-s move towards the shaken position.
    m_backend.runFrames(1, 0.01f);
    EXPECT_NEAR(coin->getPositionX() - home.x, dx * 0.5f, 0.05f);
    EXPECT_NEAR(coin->getPositionY() - home.y, dy * 0.5f, 0.05f);
}

TEST_F(EndOfGame, UnderTheResultScreenTheBoardTakesNoTouch) {
    Start();
    Arrange(PairFreeBoard());
    RunClockDown();
    ASSERT_TRUE(WaitUntil([this] { return Layer()->IsFinished(); }, 5.0f));
    Down(1, 1);
    EXPECT_FALSE(Layer()->IsTracing());
    Up();
}

}  // namespace

namespace {

class EndDuringShuffle : public PlayFixture {};

// A slot holding the shuffle without the item's flag lets the clock run on during the shuffle.
TEST_F(EndDuringShuffle, TimeUpDuringAShuffleEndsTheGameWhenTheShuffleLands) {
    g_vtSlotIndex[0] = 3;
    Start();
    g_UserData.SetRemainTime(5.0f);
    TapWidget(Layer()->GetItemSlot(0));
    ASSERT_TRUE(Layer()->IsShuffleRunning());
    ASSERT_TRUE(WaitUntil([this] { return Layer()->IsTimeUp(); }, 2.0f));
    EXPECT_FALSE(Layer()->IsGameOver());
    ASSERT_TRUE(WaitUntil([this] { return ResultHandOvers() > 0; }, 10.0f));
}

}  // namespace
