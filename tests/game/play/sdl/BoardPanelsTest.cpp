// The game screen as a player sees it, drawn offscreen: new pieces wait above the board before
// they fall, one and two rows above it, where the time bar and the score and coin panels lie.
// Nothing of a piece outside the board may show over those panels; inside the board a piece
// shows as ever. With QUORVANE_SHOT_DIR set, the frames are written there as
// play-refill-LANG.png.
#include <gtest/gtest.h>

#include <string>

#include "app/AppClock.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Language.h"
#include "play/BoardGeometry.h"
#include "play/GameLayer.h"
#include "state/Globals.h"
#include "support/GameOffscreenTest.h"

using namespace game;

namespace {

using engine::sdltest::Frame;

// Pixels that differ between two frames inside a design rectangle (y up, frame at scale 1).
size_t DifferentPixels(const Frame& a, const Frame& b, float left, float bottom, float width,
                       float height) {
    size_t different = 0;
    for (int y = static_cast<int>(1280 - bottom - height); y < static_cast<int>(1280 - bottom);
         ++y) {
        for (int x = static_cast<int>(left); x < static_cast<int>(left + width); ++x) {
            const engine::sdltest::Pixel p = a.at(x, y);
            const engine::sdltest::Pixel q = b.at(x, y);
            different += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
        }
    }
    return different;
}

class BoardPanelsTest : public quorvane::test::GameOffscreenTest {
protected:
    void SetUp() override {
        GameOffscreenTest::SetUp();
        engine::Director* director = engine::Director::getInstance();
        g_pAudio = engine::AudioEngine::getInstance();
        g_wSize = director->getVisibleSize();
        g_halfWidth = g_wSize.width / 2;
        g_halfHeight = g_wSize.height / 2;
        g_halfScreen = engine::Vec2(g_halfWidth, g_halfHeight);
        g_vtSlotIndex.assign(3, -1);
        g_UserData = UserData();
        SetTimeSecondsSource([] { return std::int64_t{1700000000}; });
    }

    void TearDown() override {
        SetTimeSecondsSource({});
        g_vtSlotIndex.clear();
        g_UserData = UserData();
        g_pAudio = nullptr;
        GameOffscreenTest::TearDown();
    }

    // A game screen in play, in the language.
    GameLayer* StartGame(engine::LanguageType language) {
        UseLanguage(language);
        GameLayer* game = GameLayer::create();
        EXPECT_NE(game, nullptr);
        if (!game) {
            return nullptr;
        }
        _scene->addChild(game);
        for (int frame = 0; frame < 600 && !game->IsPlaying(); ++frame) {
            _loop->runFrame(engine::sdltest::kFrameSeconds);
        }
        EXPECT_TRUE(game->IsPlaying());
        return game;
    }
};

TEST_F(BoardPanelsTest, PiecesWaitingAboveTheBoardDoNotShowOverThePanels) {
    for (engine::LanguageType language :
         {engine::LanguageType::KOREAN, engine::LanguageType::ENGLISH}) {
        const std::string code = Code(language);
        SCOPED_TRACE(code);
        GameLayer* game = StartGame(language);
        ASSERT_NE(game, nullptr);
        engine::Node* board = game->GetBoardNode();
        ASSERT_NE(board, nullptr);
        // The clock is held so that the time label and bar do not change between frames.
        game->unscheduleAllCallbacks();
        const Frame before = Draw("play-before-refill-" + code);

        // Five pieces of the top row lifted to where new pieces wait before they fall: one
        // row above the board (over the time bar) in the even columns and two rows above it
        // (over the score and coin panels) in the odd ones, as a refill of every column
        // leaves them.
        for (int column = 0; column < kBoardColumns; ++column) {
            GameObject* piece = game->GetPiece(column, 0);
            ASSERT_NE(piece, nullptr);
            piece->setPosition(
                SetScreenXY(static_cast<float>(column), column % 2 == 0 ? -1.0f : -2.0f));
        }
        const Frame lifted = Draw("play-refill-" + code);

        const engine::Vec2 boardOrigin = board->convertToWorldSpace(engine::Vec2(0, 0));
        const float boardTop = boardOrigin.y + kBoardHeight;
        // Above the board the screen is as it was: the panels hide what waits there.
        EXPECT_EQ(DifferentPixels(before, lifted, 0, boardTop, 720, 1280 - boardTop), 0u);
        // Inside the board the top row's cells are now empty: the pieces have left them.
        EXPECT_GT(DifferentPixels(before, lifted, 0, boardTop - kCellSize, 720, kCellSize), 20000u);
        _scene->removeChild(game);
    }
}

}  // namespace
