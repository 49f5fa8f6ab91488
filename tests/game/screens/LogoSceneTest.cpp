// The logo screen on fixed 1/60 s frames: the drop into the centre, the sound (only with
// sound effects on, the timing the same either way), the backdrop's fade and the hand-over
// to the title screen after 2.4 s.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "screens/LogoScene.h"
#include "state/Globals.h"

using namespace game;

namespace {

constexpr const char* kLogoSound = "android/sound/effect_logo.ogg";

class LogoSceneTest : public ScreenFixture {
protected:
    void TearDown() override {
        g_bSoundEffect = true;
        ScreenFixture::TearDown();
    }

    int LogoSounds() const {
        int sounds = 0;
        for (const engine::AudioCall& call :
             m_audio->getCalls(engine::AudioCall::Kind::PLAY_EFFECT)) {
            sounds += call.path == kLogoSound ? 1 : 0;
        }
        return sounds;
    }
};

TEST_F(LogoSceneTest, TheLogoDropsSoundsFadesAndHandsOverAfterTwoPointFourSeconds) {
    for (const bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "effects on" : "effects off");
        ScreenFixture::TearDown();
        ScreenFixture::SetUp();
        g_bSoundEffect = effects;
        LogoScene* logo = LogoScene::create();
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->getName(), "LogoScene");
        m_host->addChild(logo);

        Frames(29);
        EXPECT_EQ(LogoSounds(), 0);
        Frames(1);  // 0.5 s: the logo has come to rest and its sound plays
        EXPECT_FLOAT_EQ(logo->GetLogo()->getPositionX(), 360.0f);
        EXPECT_FLOAT_EQ(logo->GetLogo()->getPositionY(), 640.0f);
        Frames(1);
        EXPECT_EQ(LogoSounds(), effects ? 1 : 0);
        // The squash: wider and flatter, pushed down, at 0.7 s.
        Frames(11);
        EXPECT_NEAR(logo->GetLogo()->getScaleX(), 1.1f, 0.001f);
        EXPECT_NEAR(logo->GetLogo()->getScaleY(), 0.8f, 0.001f);
        EXPECT_NEAR(logo->GetLogo()->getPositionY(), 600.0f, 0.01f);
        // The backdrop waits 1.4 s and then fades with the logo.
        Frames(41);  // 1.383 s
        EXPECT_EQ(logo->GetBackground()->getOpacity(), 255);
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), m_host);
        Frames(60);  // 2.383 s
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), m_host);
        Frames(2);  // 2.416 s: the logo has faded and the scene loader runs
        EXPECT_NE(engine::Director::getInstance()->getRunningScene(), m_host);
        EXPECT_EQ(LogoSounds(), effects ? 1 : 0);
    }
}

// The logo takes no input: a touch during it changes nothing, and the hand-over comes at the
// same frame.
TEST_F(LogoSceneTest, ATouchDuringTheLogoChangesNothing) {
    LogoScene* logo = LogoScene::create();
    ASSERT_NE(logo, nullptr);
    m_host->addChild(logo);
    Frames(20);
    Tap(logo->GetLogo());
    Tap(logo->GetBackground());
    Frames(120);  // 2.383 s with the two taps' frames
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), m_host);
    Frames(2);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), m_host);
}

}  // namespace
