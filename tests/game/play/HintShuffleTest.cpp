/*
 * Checks how the layer finds a possible move, how the idle hint shows it, and how the shuffle item
 * rearranges the board. The tests start from a board without pairs and change a few cells, so the
 * expected hint is known exactly. Time is then advanced past the hint's delay, or the shuffle slot
 * is pressed and the test waits for the shuffle to end. Blinking is read from the actions running
 * on a piece.
 */
#include <algorithm>
#include <tuple>

#include "PlayFixture.h"
#include "state/Globals.h"

using namespace game;

namespace {

class HintAndShuffle : public PlayFixture {
protected:
    // The hint's action carries its own tag, so other actions on the piece do not count as
    // blinking.
    bool Blinking(const GameObject* piece) const {
        return piece->getNumberOfRunningActionsByTag(GameLayer::kHintActionTag) > 0;
    }
};

TEST_F(HintAndShuffle, APairFreeBoardHasNoMove) {
    Start();
    Arrange(PairFreeBoard());
    EXPECT_FALSE(Layer()->Hint());
    EXPECT_TRUE(Layer()->GetHintPieces().empty());
}

TEST_F(HintAndShuffle, TheIdleHintBlinksTheOnlyDiagonalPair) {
    Start();
    auto board = PairFreeBoard();
    board[1][1] = board[0][0];  // like its four diagonal neighbours only
    Arrange(board);
    GameObject* a = Layer()->GetPiece(0, 0);
    GameObject* b = Layer()->GetPiece(1, 1);
    // 4.9 s is just before the hint's five-second delay, and the 0.2 s that follow go just past
    // it.
    Advance(4.9f);
    EXPECT_FALSE(Blinking(a));
    Advance(0.2f);
    EXPECT_EQ(Layer()->GetHintPieces(), (std::vector<GameObject*>{a, b}));
    EXPECT_TRUE(Blinking(a));
    EXPECT_TRUE(Blinking(b));
    // By now the blinking has ended, and it has to leave the piece fully opaque rather than at
    // some faded value.
    Advance(2.1f);
    EXPECT_FALSE(Blinking(a));
    EXPECT_EQ(a->getOpacity(), 255);
    // The same pair blinks again after the next five seconds.
    Advance(5.0f);
    EXPECT_TRUE(Blinking(a));
    // A touch stops the blinking at once.
    Down(4, 5);
    EXPECT_FALSE(Blinking(a));
    EXPECT_EQ(a->getOpacity(), 255);
    Up();
}

TEST_F(HintAndShuffle, ABombAloneCountsAsAMoveAndIsHinted) {
    Start();
    auto board = PairFreeBoard();
    board[3][2] = 10;
    Arrange(board);
    // The same cell as board[3][2]: GetPiece takes the column first.
    GameObject* bomb = Layer()->GetPiece(2, 3);
    Advance(5.1f);
    EXPECT_EQ(Layer()->GetHintPieces(), (std::vector<GameObject*>{bomb}));
    EXPECT_TRUE(Blinking(bomb));
}

using PieceFacts = std::tuple<GameObject*, int, int, int, int, bool>;

// Collects what a shuffle must not change about each piece: the object itself, type, picture set,
// score, money and whether it has a coin. The cell is left out because it may change.
std::vector<PieceFacts> Facts(const GameLayer* layer) {
    std::vector<PieceFacts> facts;
    for (int c = 0; c < kBoardColumns; ++c) {
        for (int r = 0; r < kBoardRows; ++r) {
            GameObject* p = layer->GetPiece(c, r);
            facts.emplace_back(p, p->GetType(), p->GetList(), p->GetObjectScore(),
                               p->GetHaveMoney(), p->getChildByTag(GameLayer::kCoinTag) != nullptr);
        }
    }
    // Sorting by pointer first removes the order of the cells, so two lists are equal when the
    // same pieces have the same facts, wherever they lie.
    std::sort(facts.begin(), facts.end());
    return facts;
}

TEST_F(HintAndShuffle, AShuffleKeepsEveryPieceAndLeavesAMove) {
    EquipInSlots({3});
    Start();
    auto board = PairFreeBoard();
    board[0][0] = 12;
    Arrange(board);
    // A collector with its coin takes part too.
    GameObject* collector = Layer()->GetPiece(3, 3);
    collector->SetHaveMoney(80);
    collector->SetObjectScore(60000);
    Layer()->MakeCoinImage("android/textures/coin_1.png", collector);
    Layer()->ChangeObjectTexture(4, collector);
    // Taken after the bomb and the collector are set up, so their values and the coin are part of
    // the comparison.
    const auto before = Facts(Layer());
    const float remain = g_UserData.GetRemainTime();

    TapWidget(Layer()->GetItemSlot(0));
    EXPECT_TRUE(Layer()->IsShuffleRunning());
    EXPECT_TRUE(Layer()->IsBusy());
    Down(2, 2);  // ignored while the shuffle runs
    EXPECT_FALSE(Layer()->IsTracing());
    Up();
    ASSERT_TRUE(WaitUntil([this] { return !Layer()->IsShuffleRunning(); }, 5.0f));
    // At most the frame in which the shuffle ended counts (a shuffle lasts over a second).
    EXPECT_GE(g_UserData.GetRemainTime(), remain - 10.0f * kFrameSeconds - 0.001f);
    EXPECT_EQ(Facts(Layer()), before);
    for (int c = 0; c < kBoardColumns; ++c) {
        for (int r = 0; r < kBoardRows; ++r) {
            const GameObject* p = Layer()->GetPiece(c, r);
            // The pieces have moved, so each one's target and position have to match the cell it
            // is now found in.
            EXPECT_EQ(p->GetTargetX(), c);
            EXPECT_EQ(p->GetTargetY(), r);
            EXPECT_EQ(p->getPosition(), SetScreenXY(static_cast<float>(c), static_cast<float>(r)));
        }
    }
    EXPECT_TRUE(Layer()->Hint());
    EXPECT_TRUE(Played("android/sound/effect_shuffle.ogg"));
    EXPECT_TRUE(Played("android/sound/effect_after_shuffle.ogg"));
}

TEST_F(HintAndShuffle, TheShuffleSlotTakesThreePressesThenStaysGrey) {
    EquipInSlots({3});
    Start();
    engine::ui::Widget* slot = Layer()->GetItemSlot(0);
    EXPECT_EQ(g_UserData.GetUseItemCount(3), 30);
    int shuffles = 0;
    // The fourth press is the one that must do nothing. The count of 30 is used up by three
    // shuffles, so the last round adds 0.
    for (int press = 0; press < 4; ++press) {
        const int before = Count("android/sound/effect_shuffle.ogg");
        TapWidget(slot);
        ASSERT_TRUE(WaitUntil([this] { return !Layer()->IsShuffleRunning(); }, 5.0f));
        shuffles += Count("android/sound/effect_shuffle.ogg") - before;
    }
    EXPECT_EQ(shuffles, 3);
    EXPECT_EQ(g_UserData.GetUseItemCount(3), 0);
    EXPECT_FALSE(slot->isTouchEnabled());
    const engine::Node* badge = slot->getChildByTag(GameLayer::kBadgeTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible());
    bool grey = false;
    for (const engine::Node* child : slot->getChildren()) {
        // The grey look is a child of the slot at z-order 2 with opacity 63.
        grey = grey || (child->getLocalZOrder() == 2 && child->getOpacity() == 63);
    }
    EXPECT_TRUE(grey);
}

}  // namespace
