// The settings, review and mission popups over a host screen: nothing answers before the
// entry slide has ended, a touch that misses their widgets never reaches what lies beneath,
// each close posts its code once (a second press while the panel slides away does nothing)
// and removes the popup; the settings popup stores a switch the moment it is made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"
#include "screens/PopupMission.h"
#include "screens/PopupReview.h"
#include "screens/PopupSettings.h"
#include "state/Globals.h"
#include "state/UserData.h"

using namespace game;

namespace {

constexpr int kSlideFrames = 60;  // both slides take 0.4 s

class SlidingPopupsTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        g_pUserData = &g_UserData;
        m_savedMissionIndex = g_UserData.GetMissionIndex();
        for (const char* name : {"PopupSettings", "PopupReview", "PopupMission"}) {
            g_pNoti->addObserver(this, name, [this, name](const std::string& code) {
                m_codes.push_back(std::string(name) + " " + code);
            });
        }
        // A widget over the whole host screen that counts the presses reaching it.
        m_beneath = engine::ui::Layout::create();
        m_beneath->setContentSize(engine::Size(720.0f, 1280.0f));
        m_beneath->setTouchEnabled(true);
        m_beneath->addTouchEventListener(
            [this](engine::ui::Widget*, engine::ui::Widget::TouchEventType type) {
                if (type == engine::ui::Widget::TouchEventType::ENDED) {
                    ++m_pressesBeneath;
                }
            });
        m_host->addChild(m_beneath);
        Frames();
    }

    void TearDown() override {
        g_UserData.SetMissionIndex(m_savedMissionIndex);
        ScreenFixture::TearDown();
    }

    // Adds the popup's node at z-order 1000 as the screens do; the popup layer inside it.
    engine::Layer* Open(engine::Scene* holder, const char* name) {
        EXPECT_NE(holder, nullptr);
        if (!holder) {
            return nullptr;
        }
        m_holder = holder;
        m_host->addChild(holder, 1000, 1000);
        Frames();
        return dynamic_cast<engine::Layer*>(holder->getChildByName(name));
    }

    bool IsOpen() const { return m_holder && m_holder->getParent() == m_host; }

    std::vector<std::string> m_codes;
    engine::ui::Layout* m_beneath = nullptr;
    int m_pressesBeneath = 0;
    engine::RefPtr<engine::Scene> m_holder;
    int m_savedMissionIndex = 0;
};

TEST_F(SlidingPopupsTest, EachCloseAnswersOnlyAfterTheEntryPostsOnceAndTouchesNothingBeneath) {
    const struct {
        const char* name;
        std::function<engine::Scene*()> create;
        int button;
        const char* code;
    } cases[] = {
        {"PopupSettings", [] { return PopupSettings::createScene(); }, PopupSettings::kCloseTag,
         "PopupSettings 12"},
        {"PopupReview", [] { return PopupReview::createScene(); }, PopupReview::kReviewNowTag,
         "PopupReview 52"},
        {"PopupReview", [] { return PopupReview::createScene(); }, PopupReview::kNotNowTag,
         "PopupReview 53"},
        {"PopupMission", [] { return PopupMission::createScene(); }, PopupMission::kCloseTag,
         "PopupMission 62"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        m_codes.clear();
        m_pressesBeneath = 0;
        engine::Layer* layer = Open(c.create(), c.name);
        ASSERT_NE(layer, nullptr);
        auto* popup = dynamic_cast<Popup*>(layer);
        ASSERT_NE(popup, nullptr);
        auto* button = dynamic_cast<engine::ui::Button*>(engine::ui::Helper::seekWidgetByTag(
            dynamic_cast<engine::ui::Widget*>(layer->getChildren().front()), c.button));
        ASSERT_NE(button, nullptr);

        // While the panel slides in nothing answers.
        EXPECT_FALSE(popup->IsReady());
        m_backend.tap(CentreOf(button));
        Frames(kSlideFrames);
        EXPECT_TRUE(popup->IsReady());
        EXPECT_TRUE(m_codes.empty());

        // A corner of the screen, away from every widget of the popup.
        m_backend.tap(engine::Vec2(10.0f, 10.0f));
        Frames();
        EXPECT_EQ(m_pressesBeneath, 0);

        Tap(button);
        Tap(button);
        EXPECT_TRUE(m_codes.empty());  // posted once the panel has slid away
        Frames(kSlideFrames);
        EXPECT_EQ(m_codes, std::vector<std::string>{c.code});
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(m_pressesBeneath, 0);

        // Gone: the screen beneath takes its touches again.
        m_backend.tap(engine::Vec2(10.0f, 10.0f));
        Frames();
        EXPECT_EQ(m_pressesBeneath, 1);
    }
}

TEST_F(SlidingPopupsTest, ASwitchIsStoredAndTakesEffectAtOnce) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (int number = 0; number < 4; ++number) {
        store->setBoolForKey(("option_" + std::to_string(number)).c_str(), true);
    }
    g_bSoundBGM = g_bUseVibration = g_bSoundEffect = g_bUsePushMsg = true;
    auto* popup = dynamic_cast<PopupSettings*>(Open(PopupSettings::createScene(), "PopupSettings"));
    ASSERT_NE(popup, nullptr);
    Frames(kSlideFrames);

    const struct {
        int box;
        const char* key;
        bool* flag;
        bool on;
        float music;
        float effects;
    } steps[] = {
        {10, "option_0", &g_bSoundBGM, false, 0.0f, 1.0f},
        {11, "option_1", &g_bUseVibration, false, 0.0f, 1.0f},
        {12, "option_2", &g_bSoundEffect, false, 0.0f, 0.0f},
        {13, "option_3", &g_bUsePushMsg, false, 0.0f, 0.0f},
        {10, "option_0", &g_bSoundBGM, true, 1.0f, 0.0f},
        {12, "option_2", &g_bSoundEffect, true, 1.0f, 1.0f},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.key) + (s.on ? " on" : " off"));
        engine::ui::CheckBox* box = popup->GetCheckBox(s.box);
        ASSERT_NE(box, nullptr);
        Tap(box);
        EXPECT_EQ(box->isSelected(), s.on);
        EXPECT_EQ(store->getBoolForKey(s.key, !s.on), s.on);
        EXPECT_EQ(*s.flag, s.on);
        EXPECT_FLOAT_EQ(m_audio->getBackgroundMusicVolume(), s.music);
        EXPECT_FLOAT_EQ(m_audio->getEffectsVolume(), s.effects);
    }
    EXPECT_TRUE(m_codes.empty());

    // A box of another tag changes nothing.
    engine::ui::CheckBox* stray = engine::ui::CheckBox::create();
    stray->setTag(14);
    popup->selectedStateEvent(stray, engine::ui::CheckBox::EventType::UNSELECTED);
    EXPECT_TRUE(store->getBoolForKey("option_4", true));
    EXPECT_FLOAT_EQ(m_audio->getBackgroundMusicVolume(), 1.0f);
    g_bSoundBGM = g_bUseVibration = g_bSoundEffect = g_bUsePushMsg = true;
}

// A mission index beyond the eighteen missions (from the server) shows all of them cleared.
TEST_F(SlidingPopupsTest, AMissionIndexAboveEighteenShowsEveryMissionCleared) {
    for (int stored : {180, 190, 2500}) {
        SCOPED_TRACE(stored);
        g_UserData.SetMissionIndex(stored);
        auto* popup =
            dynamic_cast<PopupMission*>(Open(PopupMission::createScene(), "PopupMission"));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetProgressPage(), 2);
        EXPECT_EQ(popup->GetShownPage(), 1);
        EXPECT_TRUE(popup->IsAllCleared());
        for (int slot = 0; slot < PopupMission::kCellsPerPage; ++slot) {
            EXPECT_FALSE(popup->GetCover(slot)->isVisible()) << slot;
            EXPECT_FALSE(popup->IsBlinking(slot)) << slot;
        }
        m_holder->removeFromParent();
    }
}

}  // namespace
