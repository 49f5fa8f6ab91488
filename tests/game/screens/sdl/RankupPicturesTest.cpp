// The rank-up screen as a player sees it, drawn offscreen in Korean and in English: at its
// start (the title falling), during the swap and at its end. The title pieces carry words, so
// the two languages differ in the title; the landed title fills the top of the screen. With
// QUORVANE_SHOT_DIR set, the frames are also written there as rankup-{start,swap,end}-LANG.png.
#include <gtest/gtest.h>

#include <string>

#include "app/AppClock.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Language.h"
#include "screens/RankupScene.h"
#include "state/Globals.h"
#include "support/GameOffscreenTest.h"

using namespace game;

namespace {

using engine::sdltest::Frame;

// Pixels that differ between two frames inside the rows [top, bottom) counted from the top.
size_t DifferentPixels(const Frame& a, const Frame& b, int top, int bottom) {
    size_t different = 0;
    for (int y = top; y < bottom && y < a.height && y < b.height; ++y) {
        for (int x = 0; x < a.width && x < b.width; ++x) {
            const engine::sdltest::Pixel p = a.at(x, y);
            const engine::sdltest::Pixel q = b.at(x, y);
            different += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
        }
    }
    return different;
}

class RankupPicturesTest : public quorvane::test::GameOffscreenTest {
protected:
    void SetUp() override {
        GameOffscreenTest::SetUp();
        SetTimeSecondsSource([] { return std::int64_t{1700000000}; });
        g_pUserData->SetUserName("별빛");
        g_pUserData->SetBeforeMyRank(12);
        g_pUserData->SetNowMyRank(8);
        g_pUserData->SetGameScore(23456780);
        g_MyBeforeRank = RANKINFO{"Rival", "11", "2,100,000"};
    }

    void TearDown() override {
        SetTimeSecondsSource({});
        g_MyBeforeRank = RANKINFO{};
        GameOffscreenTest::TearDown();
    }

    // Runs frames up to `seconds` after the screen was added, then draws, writes and returns
    // the frame NAME.png.
    Frame At(double seconds, const std::string& name) {
        while (m_elapsed + engine::sdltest::kFrameSeconds < seconds) {
            _loop->runFrame(engine::sdltest::kFrameSeconds);
            m_elapsed += engine::sdltest::kFrameSeconds;
        }
        Frame frame = Draw(name);
        m_elapsed += engine::sdltest::kFrameSeconds;
        return frame;
    }

    struct Frames {
        Frame start, swap, end;
    };

    Frames Show(engine::LanguageType language) {
        UseLanguage(language);
        const std::string code = Code(language);
        RankupScene* screen = RankupScene::create();
        EXPECT_NE(screen, nullptr);
        if (!screen) {
            return {};
        }
        _scene->addChild(screen);
        m_elapsed = 0;
        Frames frames;
        frames.start = At(0.5, "rankup-start-" + code);
        frames.swap = At(1.95, "rankup-swap-" + code);
        frames.end = At(3.2, "rankup-end-" + code);
        EXPECT_TRUE(screen->IsReady());
        _scene->removeChild(screen);
        return frames;
    }

    double m_elapsed = 0;
};

TEST_F(RankupPicturesTest, TheTitleLandsInThePlayersLanguageAndTheBoxesSwap) {
    const Frames korean = Show(engine::LanguageType::KOREAN);
    const Frames english = Show(engine::LanguageType::ENGLISH);
    ASSERT_FALSE(korean.end.rgba.empty());
    ASSERT_FALSE(english.end.rgba.empty());
    constexpr int kTitleRows = 240;  // the hanging title pieces, from the top edge
    // The title has come down into the top of the screen.
    EXPECT_GT(DifferentPixels(korean.start, korean.end, 0, kTitleRows), 20000u);
    // Its words are the player's language; below the title the screens match but for the
    // twinkling stars, which each screen draws anew.
    EXPECT_GT(DifferentPixels(korean.end, english.end, 0, kTitleRows), 3000u);
    // The boxes are in motion mid-swap and at rest at the end.
    constexpr int kBoxesTop = 1280 - 680;
    constexpr int kBoxesBottom = 1280 - 360;
    EXPECT_GT(DifferentPixels(korean.swap, korean.end, kBoxesTop, kBoxesBottom), 5000u);
}

}  // namespace
