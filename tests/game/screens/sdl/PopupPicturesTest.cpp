// The popups as a player sees them, drawn offscreen: every message popup kind and the pause
// popup in Korean and in English. Pictures that carry words are read in the player's
// language, so each popup's English frame differs from its Korean one. With
// QUORVANE_SHOT_DIR set, every frame (and every page of the paged kinds) is also written
// there as PNG, named after the popup, the page and the language.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/events/NotificationCenter.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Language.h"
#include "engine/ui/UI.h"
#include "screens/PopupClass.h"
#include "screens/PopupKinds.h"
#include "screens/PopupPause.h"
#include "state/Globals.h"
#include "support/GameOffscreenTest.h"

using namespace game;

namespace {

using engine::sdltest::Frame;

class PopupPicturesTest : public quorvane::test::GameOffscreenTest {
protected:
    void SetUp() override {
        GameOffscreenTest::SetUp();
        // A screen beneath, as in the game.
        engine::Sprite* background = engine::Sprite::create("android/json/union/img_bg.png");
        ASSERT_NE(background, nullptr);
        background->setPosition(engine::Vec2(360.0f, 640.0f));
        _scene->addChild(background);
        FillContents();
    }
    void TearDown() override {
        g_compensateInfo.clear();
        g_Iteminfo.clear();
        g_notifiInfo = NOTIFYINFO();
        g_nPopupIndex = 0;
        GameOffscreenTest::TearDown();
    }

    // What the title screen would hold for the reward, notice and level-up popups.
    static void FillContents() {
        ITEMINFO item;
        item.nameKorean = "시간 추가";
        item.nameEnglish = "Extra Time";
        g_Iteminfo = {item};
        COMPENSATEINFO reward;
        reward.type = "01";
        reward.amount = "5000";
        reward.message = "주간 순위 보상 / Weekly ranking reward";
        g_compensateInfo = {reward};
        g_nCompensateNotiCount = 0;
        g_notifiInfo.textKorean = "새 시즌이 시작되었습니다!\n이번 주에도 순위에 도전해 보세요.";
        g_notifiInfo.textEnglish = "A new season has begun!\nClimb the ranking again this week.";
        g_UserData.ClearPlusLevelMoney();
        for (int tenfold : {1000, 2000, 3000, 4000, 5000}) {
            g_UserData.SetPlusLevelMoney(tenfold);
        }
        g_UserData.SetLevel(50);
    }

    // Frames until the popup's slides are over; the last one is drawn, written as NAME.png
    // (into the shot folder, or a scratch folder) and returned.
    Frame Settle(const std::string& name, int frames = 40) {
        for (int i = 1; i < frames; ++i) {
            _loop->runFrame(engine::sdltest::kFrameSeconds);
        }
        return Draw(name);
    }

    // A popup of the kind shown in the language; its frame, written as NAME-LANG.
    Frame ShowKind(int kind, engine::LanguageType language) {
        UseLanguage(language);
        if (kind == game::popup_kind::kLevelUp) {
            game::PopupClass::SetLevelBeforeLevelUp(30);  // two levels at once
        }
        g_nPopupIndex = kind;
        game::PopupClass* popup = game::PopupClass::create();
        EXPECT_NE(popup, nullptr) << kind;
        if (!popup) {
            return {};
        }
        _scene->addChild(popup, game::PopupClass::kZOrder, game::PopupClass::kTag);
        const std::string name = "popup-kind" + std::to_string(kind);
        Frame frame = Settle(name + "-" + Code(language));
        if (!m_shotDir.empty() && kind == game::popup_kind::kTerms) {
            TurnPages(popup, 13, name, language);
        } else if (!m_shotDir.empty() && kind == game::popup_kind::kHelp) {
            TurnPages(popup, 8, name, language);
        }
        _scene->removeChild(popup);
        return frame;
    }

    void TurnPages(game::PopupClass* popup, int pages, const std::string& name,
                   engine::LanguageType language) {
        for (int page = 1; page < pages; ++page) {
            engine::ui::Button* next = popup->GetButton(popup->GetKind() * 100 + 2);
            const engine::Size size = next->getContentSize();
            const engine::Vec2 centre =
                next->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
            Tap(centre);
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "-page%02d-%s", page, Code(language));
            Settle(name + suffix, 20);
        }
    }

    // A press and release at a design point, as the frame loop hands a touch to the engine.
    static void Tap(const engine::Vec2& point) {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->handleTouch(engine::EventDispatcher::TouchPhase::DOWN, 0, point);
        dispatcher->handleTouch(engine::EventDispatcher::TouchPhase::UP, 0, point);
    }

    static size_t DifferentPixels(const Frame& a, const Frame& b) {
        size_t different = 0;
        for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
            different += (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
                          a.rgba[i + 2] != b.rgba[i + 2])
                             ? 1
                             : 0;
        }
        return different;
    }
};

TEST_F(PopupPicturesTest, EveryKindShowsItsWordsInThePlayersLanguage) {
    const Frame empty = Settle("background", 1);
    for (int kind : {1, 3, 4, 5, 7, 8, 9, 10, 12}) {
        SCOPED_TRACE(kind);
        const Frame korean = ShowKind(kind, engine::LanguageType::KOREAN);
        const Frame english = ShowKind(kind, engine::LanguageType::ENGLISH);
        ASSERT_FALSE(korean.rgba.empty());
        // The popup is on the screen, and its pictures differ by language.
        EXPECT_GT(DifferentPixels(empty, korean), 50000u);
        EXPECT_GT(DifferentPixels(korean, english), 1000u);
    }
}

TEST_F(PopupPicturesTest, ThePausePopupShowsItsWordsInThePlayersLanguage) {
    std::vector<Frame> frames;
    for (engine::LanguageType language :
         {engine::LanguageType::KOREAN, engine::LanguageType::ENGLISH}) {
        UseLanguage(language);
        engine::Scene* holder = PopupPause::createScene();
        ASSERT_NE(holder, nullptr);
        _scene->addChild(holder, 1000, 1000);
        frames.push_back(Settle(std::string("popup-pause-") + Code(language), 5));
        auto* popup = dynamic_cast<PopupPause*>(holder->getChildren().front());
        ASSERT_NE(popup, nullptr);
        engine::ui::Widget* main =
            engine::ui::Helper::seekWidgetByTag(popup->GetRootWidget(), PopupPause::kMainTag);
        const engine::Size size = main->getContentSize();
        Tap(main->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        frames.push_back(Settle(std::string("popup-pause-question-") + Code(language), 5));
        _scene->removeChild(holder);
    }
    EXPECT_GT(DifferentPixels(frames[0], frames[2]), 1000u);
    EXPECT_GT(DifferentPixels(frames[1], frames[3]), 1000u);
}

}  // namespace
