// The rank-up screen on fixed 1/60 s frames: the places gained, the two boxes' texts, the
// title pieces' fall and swing, the boxes' swap, the stars' first showing and the OK button
// that is live only after the swap.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "ScreenFixture.h"
#include "app/AppClock.h"
#include "engine/platform/Language.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "net/RequestRunner.h"
#include "net/ServerEnv.h"
#include "screens/RankupScene.h"
#include "state/Globals.h"
#include "support/RefusingPort.h"

using namespace game;

namespace {

constexpr int kFramesPerSecond = 60;
constexpr const char* kMenuMusic = "android/sound/bgm_menu.ogg";
constexpr const char* kRankupSound = "android/sound/effect_rankup.ogg";

// The texts of the labels inside a node, in tree order.
void CollectTexts(const engine::Node* node, std::vector<std::string>& out) {
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        out.push_back(label->getString());
    }
    for (const engine::Node* child : node->getChildren()) {
        CollectTexts(child, out);
    }
}

std::vector<std::string> TextsOf(const engine::Node* node) {
    std::vector<std::string> texts;
    if (node) {
        CollectTexts(node, texts);
    }
    return texts;
}

class RankupSceneTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        g_CurrentLanguage = static_cast<int>(engine::LanguageType::KOREAN);
        g_pUserData->SetUserName("나");
        g_pUserData->SetBeforeMyRank(10);
        g_pUserData->SetNowMyRank(7);
        g_pUserData->SetGameScore(12345670);  // tenths: 1,234,567 shown
        g_MyBeforeRank = RANKINFO{"앞사람", "9", "1,200,000"};
        SetTimeSecondsSource([] { return std::int64_t{1700000000}; });
        g_SrvEnv.SetServerTable("127.0.0.1", m_refusing.Port());
    }

    void TearDown() override {
        // OK opened the ranking screen, whose first request (refused at once) must be over
        // before the next test.
        if (m_leftForRanking) {
            for (int i = 0; i < 20000 && !IsRequestFinished(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        SetTimeSecondsSource({});
        g_MyBeforeRank = RANKINFO{};
        ScreenFixture::TearDown();
    }

    RankupScene* Open() {
        RankupScene* screen = RankupScene::create();
        EXPECT_NE(screen, nullptr);
        if (screen) {
            m_host->addChild(screen);
        }
        return screen;
    }

    static engine::Node* Seek(RankupScene* screen, const char* name) {
        return engine::ui::Helper::seekWidgetByName(screen->GetRootWidget(), name);
    }

    quorvane::test::RefusingPort m_refusing;
    bool m_leftForRanking = false;

    size_t Plays(engine::AudioCall::Kind kind, const char* path) const {
        size_t plays = 0;
        for (const engine::AudioCall& call : m_audio->getCalls(kind)) {
            plays += call.path == path ? 1 : 0;
        }
        return plays;
    }
};

TEST_F(RankupSceneTest, ShowsThePlacesGainedAndBothBoxes) {
    struct Case {
        engine::LanguageType language;
        int before;
        int now;
        std::string places;
        std::string mine;
        std::string rival;
    };
    const Case cases[] = {
        {engine::LanguageType::KOREAN, 10, 7, "-3", "7위 나", "9위 앞사람"},
        {engine::LanguageType::KOREAN, 12345, 2, "-12,343", "2위 나", "9위 앞사람"},
        {engine::LanguageType::ENGLISH, 10, 7, "-3", "#7 나", "#9 앞사람"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        ScreenFixture::TearDown();
        ScreenFixture::SetUp();
        g_CurrentLanguage = static_cast<int>(c.language);
        g_pUserData->SetBeforeMyRank(c.before);
        g_pUserData->SetNowMyRank(c.now);
        RankupScene* screen = Open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getName(), "RankupScene");
        EXPECT_EQ(TextsOf(Seek(screen, "img_win_count_box")->getChildByTag(0)),
                  std::vector<std::string>{c.places});
        EXPECT_EQ(TextsOf(Seek(screen, "img_my_rank")),
                  (std::vector<std::string>{c.mine, "1,234,567"}));
        EXPECT_EQ(TextsOf(Seek(screen, "img_enemy_rank")),
                  (std::vector<std::string>{c.rival, "1,200,000"}));
    }
}

// A rival whose name is as wide as a ranking row allows keeps the rank and the name on one
// line inside the box's holder instead of wrapping out of the box.
TEST_F(RankupSceneTest, ALongRivalNameStaysOnOneLineInsideItsBox) {
    g_MyBeforeRank = RANKINFO{"AVeryLongPlayerNameTh", "3", "200"};
    g_pUserData->SetUserName("WWWWWWWWWWWWWWWWWWWWW...");
    RankupScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    for (const char* boxName : {"img_enemy_rank", "img_my_rank"}) {
        SCOPED_TRACE(boxName);
        const engine::Node* holder = Seek(screen, boxName)->getChildByTag(0);
        ASSERT_NE(holder, nullptr);
        const engine::Label* label = nullptr;
        for (const engine::Node* child : holder->getChildren()) {
            label = label ? label : dynamic_cast<const engine::Label*>(child);
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getStringNumLines(), 1) << label->getString();
        EXPECT_LE(label->getTextSize().width, holder->getContentSize().width);
    }
}

// The title falls (the last piece lands 1.3 s after the entry), then the boxes hop for 0.4 s
// and swap along their curves for 1 s; OK takes no press until then.
TEST_F(RankupSceneTest, TheBoxesSwapAfterTheTitleAndOnlyThenOkLeads) {
    RankupScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    engine::Node* mine = Seek(screen, "img_my_rank");
    engine::Node* rival = Seek(screen, "img_enemy_rank");
    engine::Node* ok = Seek(screen, "bt_ok");
    const engine::Vec2 myStart = mine->getPosition();
    const engine::Vec2 rivalStart = rival->getPosition();
    ASSERT_LT(myStart.y, rivalStart.y) << "the rival stands above before the swap";

    Frames(50);  // 0.83 s: every piece is falling still
    EXPECT_EQ(screen->GetTitlePiecesLeft(), 4);
    Tap(ok);
    EXPECT_EQ(Plays(engine::AudioCall::Kind::PLAY_MUSIC, kMenuMusic), 0u);
    Frames(29);  // past 1.3 s: every piece has landed at the top edge
    EXPECT_EQ(screen->GetTitlePiecesLeft(), 0);
    EXPECT_EQ(Plays(engine::AudioCall::Kind::PLAY_EFFECT, kRankupSound), 1u);
    for (int tag = 1; tag <= 4; ++tag) {
        EXPECT_NEAR(screen->GetRootWidget()->getChildByTag(tag)->getPositionY(),
                    RankupScene::kTitleLandingY, 0.01f);
    }
    Frames(kFramesPerSecond);  // in the middle of the curves: the player's box swings left
    EXPECT_LT(mine->getPositionX(), myStart.x - 10);
    EXPECT_GT(rival->getPositionX(), rivalStart.x + 10);
    EXPECT_FALSE(screen->IsReady());
    Tap(ok);
    EXPECT_EQ(Plays(engine::AudioCall::Kind::PLAY_MUSIC, kMenuMusic), 0u);

    Frames(30);  // the swap has finished
    EXPECT_TRUE(screen->IsReady());
    EXPECT_NEAR(mine->getPositionX(), myStart.x, 0.01f);
    EXPECT_NEAR(mine->getPositionY(), rivalStart.y, 0.01f);
    EXPECT_NEAR(rival->getPositionY(), myStart.y, 0.01f);
    Tap(ok);
    m_leftForRanking = true;
    EXPECT_EQ(Plays(engine::AudioCall::Kind::PLAY_MUSIC, kMenuMusic), 1u);
    EXPECT_EQ(ClickSounds(), 1u);
}

// Every star starts at scale 0 and first shows between 3.0 and 7.9 s after the screen was
// built, at the scale the layout gave it.
TEST_F(RankupSceneTest, EveryStarStartsInvisibleAndShowsBetweenThreeAndEightSeconds) {
    RankupScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    engine::Node* panel = Seek(screen, "panel_stars");
    ASSERT_NE(panel, nullptr);
    const std::vector<engine::Node*> stars = panel->getChildren();
    ASSERT_FALSE(stars.empty());
    std::vector<int> firstShown(stars.size(), -1);
    for (int frame = 0; frame <= 8 * kFramesPerSecond; ++frame) {
        for (size_t i = 0; i < stars.size(); ++i) {
            if (frame == 0) {
                EXPECT_EQ(stars[i]->getScale(), 0.0f);
            }
            if (firstShown[i] < 0 && stars[i]->getScale() > 0.0f) {
                firstShown[i] = frame;
            }
        }
        Frames();
    }
    for (size_t i = 0; i < stars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(firstShown[i], 3 * kFramesPerSecond);
        EXPECT_LE(firstShown[i], 79 * kFramesPerSecond / 10 + 1);
    }
}

TEST_F(RankupSceneTest, TitlePiecesSwingWithinTheirRanges) {
    RankupScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    struct Range {
        int piece;
        float minAngle, maxAngle, minSeconds, maxSeconds;
    };
    const Range ranges[] = {{1, 5, 10, 0.5f, 0.9f},
                            {4, 5, 10, 0.5f, 0.9f},
                            {2, 5, 15, 1.0f, 1.5f},
                            {3, 5, 15, 1.0f, 1.5f}};
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.piece);
        float lowAngle = 100, highAngle = 0, lowSeconds = 100, highSeconds = 0;
        for (int draw = 0; draw < 400; ++draw) {
            const float angle = screen->GetRotatePos(range.piece);
            const float seconds = screen->GetRatoteTime(range.piece);
            lowAngle = std::min(lowAngle, angle);
            highAngle = std::max(highAngle, angle);
            lowSeconds = std::min(lowSeconds, seconds);
            highSeconds = std::max(highSeconds, seconds);
        }
        EXPECT_EQ(lowAngle, range.minAngle);
        EXPECT_EQ(highAngle, range.maxAngle);
        EXPECT_NEAR(lowSeconds, range.minSeconds, 1e-5);
        EXPECT_NEAR(highSeconds, range.maxSeconds, 1e-5);
    }
}

}  // namespace
