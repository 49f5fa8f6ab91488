/*
 * Checks how a finger's path becomes a chain: where a touch counts, which stars are taken or
 * refused, how going back undoes a step, and how returning to the first star closes a loop that
 * turns into a bomb. Most tests hold the finger down, by passing false to Drag, to look at the
 * open chain, and release it at the end. The later tests follow the label and the particle effects
 * through a chain, and the delays with which a loop is swept together.
 */
#include "PlayFixture.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/text/Label.h"
#include "state/Globals.h"

using namespace game;

namespace {

class Tracing : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Start();
        // Type 4 is absent from the tiles: the stars of a test are the only like pieces.
        Arrange(PairFreeBoard());
    }
    // Changes a single cell; its score and coins stay as Arrange left them.
    void Set(int column, int row, int type) { SetPieces({{column, row}}, type); }
    size_t ChainLength() const { return Layer()->GetChain().size(); }
};

TEST_F(Tracing, TouchMappingEdgesOfTheFirstColumn) {
    // The values 122 and 123 pin the right edge of the first column's touch area to one unit. The
    // point 166 starts a chain again further right, and 719 starts none.
    const struct {
        float x;
        bool starts;
    } cases[] = {{122.0f, true}, {123.0f, false}, {166.0f, true}, {719.0f, false}};
    for (const auto& c : cases) {
        // The backend is called directly because Down can only press cell centres. The height is
        // that of row 2 throughout, so only x decides.
        m_backend.touchDown(engine::Vec2(c.x, Cell(0, 2).y));
        Step();
        EXPECT_EQ(Layer()->IsTracing(), c.starts) << c.x;
        // Lifting the finger at the same point ends the chain, so the next case starts with none
        // open.
        m_backend.touchUp(engine::Vec2(c.x, Cell(0, 2).y));
        Step();
        EXPECT_FALSE(Layer()->IsTracing());
    }
}

TEST_F(Tracing, DiagonalExtensionDrawsATurnedLine) {
    Set(1, 1, 4);
    Set(2, 2, 4);
    Drag({{1, 1}, {2, 2}}, false);
    ASSERT_EQ(ChainLength(), 2u);
    // A star taken into the chain shows picture set 1, and goes back to 0 when it is let go.
    EXPECT_EQ(Layer()->GetPiece(2, 2)->GetList(), 1);
    int lines = 0;
    for (engine::Node* child : Layer()->GetBoardNode()->getChildren()) {
        if (auto* line = dynamic_cast<engine::ParticleSystem*>(child)) {
            ++lines;
            EXPECT_FLOAT_EQ(line->getRotation(), 45.0f);
            EXPECT_EQ(line->getPosition(),
                      Layer()->GetPiece(1, 1)->getPosition() + engine::Vec2(72, -72));
        }
    }
    EXPECT_EQ(lines, 1);
    Up();
}

TEST_F(Tracing, OtherColoursAndBombsAreRefusedAndTheFingerMayGoOn) {
    Set(0, 0, 4);
    Set(1, 1, 10);  // a bomb is never taken
    Set(2, 0, 4);   // not a neighbour of (0, 0)
    Set(1, 0, 4);
    // (0, 1) has type 1, (1, 1) is a bomb and (2, 0) is two columns away, so only the first star
    // is in the chain.
    Drag({{0, 0}, {0, 1}, {1, 1}, {2, 0}}, false);
    EXPECT_EQ(ChainLength(), 1u);
    MoveTo(engine::Vec2(360, 1200));  // off the board: the chain stays
    Move(1, 0);
    // The star refused before is taken now, because (1, 0) has joined the chain and is its
    // neighbour.
    Move(2, 0);
    EXPECT_EQ(ChainLength(), 3u);
    Up();
}

TEST_F(Tracing, DraggingBackUndoesTheLastStepWithABounce) {
    Set(0, 3, 4);
    Set(1, 3, 4);
    Set(2, 3, 4);
    Drag({{0, 3}, {1, 3}, {2, 3}}, false);
    ASSERT_EQ(ChainLength(), 3u);
    GameObject* third = Layer()->GetPiece(2, 3);
    // The sound count covers the whole test, so the undo is measured as a difference.
    const int undoSounds = Count("android/sound/effect_unselect.ogg");
    // The star before the last is the way back: touching it drops the last star and adds nothing.
    Move(1, 3);
    EXPECT_EQ(ChainLength(), 2u);
    EXPECT_EQ(Count("android/sound/effect_unselect.ogg"), undoSounds + 1);
    EXPECT_EQ(third->GetList(), 0);
    // Move has already run one frame, so the bounce has begun.
    EXPECT_GT(third->getScale(), 1.0f);  // the bounce rises to 1.2 ...
    Advance(0.2f);
    EXPECT_FLOAT_EQ(third->getScale(), 1.0f);  // ... and settles at 1.0
    // With two stars left, going back onto the first removes the second.
    Move(0, 3);
    EXPECT_EQ(ChainLength(), 1u);
    Up();
    EXPECT_FALSE(Layer()->IsTracing());
    EXPECT_EQ(Layer()->GetPiece(0, 3)->GetList(), 0);
}

TEST_F(Tracing, LoopsBecomeBombsByLength) {
    // Three stars in a loop make type 10 and six make type 13.
    const struct {
        std::vector<std::pair<int, int>> loop;
        int type;
    } cases[] = {
        {{{1, 1}, {2, 1}, {2, 2}}, 10},
        {{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {1, 2}}, 13},
    };
    for (const auto& c : cases) {
        // The previous loop left a bomb and new pieces behind, so each case lays out the whole
        // board again.
        Arrange(PairFreeBoard());
        for (const auto& cell : c.loop) {
            Set(cell.first, cell.second, 4);
        }
        GameObject* first = Layer()->GetPiece(c.loop.front().first, c.loop.front().second);
        const int bombs = g_UserData.GetGameMakeBombCount();
        auto path = c.loop;
        // Touching the first star again closes the loop.
        path.push_back(c.loop.front());
        Drag(path);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(first->GetType(), c.type);
        EXPECT_EQ(first->GetList(), GameObject::kBombPictureSet);
        // It stays on the board (falling when a cleared star was below it).
        EXPECT_EQ(Layer()->GetPiece(first->GetTargetX(), first->GetTargetY()), first);
        EXPECT_EQ(first->GetTargetX(), c.loop.front().first);
        // The counter goes up by 10 for each bomb made.
        EXPECT_EQ(g_UserData.GetGameMakeBombCount(), bombs + 10);
    }
}

TEST_F(Tracing, GoingBackToTheFirstOfTwoOnlyUndoes) {
    Set(1, 1, 4);
    Set(2, 1, 4);
    // Two stars are too few for a loop, so the return to the first one removes the second, and the
    // release then finds a single star and clears nothing.
    Drag({{1, 1}, {2, 1}, {1, 1}});
    Step();
    EXPECT_FALSE(Layer()->IsResolving());
    EXPECT_EQ(TypeAt(1, 1), 4);
    EXPECT_EQ(g_UserData.GetGameMakeBombCount(), 0);
}

TEST_F(Tracing, ReleasingASingleStarClearsNothingAndRestartsTheHint) {
    Press(2, 2);
    EXPECT_FALSE(Layer()->IsTracing());
    EXPECT_FALSE(Layer()->IsBusy());
    // The star is back to its ordinary picture, and no score was added.
    EXPECT_EQ(Layer()->GetPiece(2, 2)->GetList(), 0);
    EXPECT_EQ(g_UserData.GetGameScore(), 0);
}

TEST_F(Tracing, APressOnABombWhileTracingIsIgnored) {
    Set(1, 1, 4);
    Set(4, 5, 10);
    Down(1, 1);
    // A second touch, with id 1, lands on the bomb while the first is still tracing. The bomb must
    // neither go off nor change its type.
    m_backend.touchDown(Cell(4, 5), 1);
    Step();
    EXPECT_FALSE(Layer()->IsResolving());
    EXPECT_EQ(TypeAt(4, 5), 10);
    Up();
}

}  // namespace

namespace {

// Has no SetUp of its own, so each test starts the screen and lays out its board itself.
class TracingEffects : public PlayFixture {};

TEST_F(TracingEffects, FlagLabelAndTouchEffectFollowTheChain) {
    Start();
    auto board = PairFreeBoard();
    // The first index is the row, so these are the first three stars of the top row.
    board[0][0] = board[0][1] = board[0][2] = 4;
    Arrange(board);
    engine::Node* root = Layer()->GetRootLayout();
    Down(0, 0);
    EXPECT_EQ(root->getChildByTag(GameLayer::kChainLabelTag), nullptr);
    Move(1, 0);
    EXPECT_EQ(root->getChildByTag(GameLayer::kChainLabelTag), nullptr);
    Move(2, 0);
    // The label appears with the third star and not before.
    auto* label = dynamic_cast<engine::Label*>(root->getChildByTag(GameLayer::kChainLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "3 STAR");
    EXPECT_EQ(label->getColor(), engine::Color3B(69, 133, 206));
    Move(1, 0);  // undo to two stars: the label goes
    EXPECT_EQ(root->getChildByTag(GameLayer::kChainLabelTag), nullptr);
    int touchEffects = 0;
    // The touch effect is a child of the root layout, while the lines between stars belong to the
    // board node. One effect serves the whole chain, however many stars were added or undone.
    for (engine::Node* child : root->getChildren()) {
        touchEffects += dynamic_cast<engine::ParticleSystem*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(touchEffects, 1);
    Up();
    ASSERT_TRUE(Settle());
    touchEffects = 0;
    for (engine::Node* child : root->getChildren()) {
        touchEffects += dynamic_cast<engine::ParticleSystem*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(touchEffects, 0);
    // The lines must be gone as well once the chain has been cleared.
    for (engine::Node* child : Layer()->GetBoardNode()->getChildren()) {
        EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(child), nullptr) << "a line effect stayed";
    }
}

}  // namespace

namespace {

// Covers the delays of closed loops, which differ from those of open chains: the second star
// starts at 0 and the first star, where the bomb forms, comes last.
class LoopTiming : public PlayFixture {};

TEST_F(LoopTiming, PiecesAreSweptAlongTheLoopIntoTheFirstStar) {
    const struct {
        std::vector<std::pair<int, int>> loop;
        // Each place adds 0.07 seconds, and a diagonal step after the first adds 0.035 to what
        // follows. In the loop (1, 1), (2, 1), (1, 2) the second step is diagonal, so the third
        // star waits 0.105 and the first 0.175.
        std::vector<float> delays;  // pieces 1 .. n-1, then the first
    } cases[] = {
        {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {0.0f, 0.07f, 0.14f, 0.21f}},
        // The first step is never counted as diagonal; a later one delays what follows.
        {{{1, 1}, {2, 2}, {2, 1}}, {0.0f, 0.07f, 0.14f}},
        {{{1, 1}, {2, 1}, {1, 2}}, {0.0f, 0.105f, 0.175f}},
        // A diagonal closing step delays the first star once more.
        {{{1, 1}, {1, 2}, {2, 2}}, {0.0f, 0.07f, 0.175f}},
    };
    Start();
    for (const auto& c : cases) {
        auto board = PairFreeBoard();
        for (const auto& cell : c.loop) {
            board[static_cast<size_t>(cell.second)][static_cast<size_t>(cell.first)] = 4;
        }
        Arrange(board);
        auto path = c.loop;
        path.push_back(c.loop.front());
        // The delays are already set when the loop closes, so they are read with the finger still
        // down.
        Drag(path, false);
        const std::vector<GameObject*> chain = Layer()->GetChain();
        // The first star is touched twice but stands in the chain only once.
        ASSERT_EQ(chain.size(), c.loop.size());
        for (size_t j = 1; j < chain.size(); ++j) {
            // The list of delays begins with the second star, hence the shift by one; its last
            // entry belongs to the first star.
            EXPECT_NEAR(chain[j]->GetDelayTime(), c.delays[j - 1], 1e-5) << j;
        }
        EXPECT_NEAR(chain[0]->GetDelayTime(), c.delays.back(), 1e-5);
        Up();
        ASSERT_TRUE(Settle());
    }
}

}  // namespace
