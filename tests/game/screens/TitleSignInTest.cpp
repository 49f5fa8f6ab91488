// The title screen's waits on the host, on virtual time: the 10 s sign-in wait (an answer at
// 9.9 s counts, none by 10 s opens the network popup), the one silent retry, the 30 s wait
// for the push registration id, and the outside wait held open while the host owes an
// answer. No host runs here: the test answers through the flags the host callbacks set.
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "engine/platform/Language.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "host/HostCallbacks.h"
#include "net/OutsideWait.h"
#include "net/ServerEnv.h"
#include "screens/PopupClass.h"
#include "screens/TitleScene.h"
#include "state/Globals.h"
#include "support/RefusingPort.h"

using namespace game;

namespace {

constexpr int kFramesPerSecond = 60;

class TitleSignInTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The settings store of this test's own folder, not one an earlier test opened.
        engine::UserDefault::destroyInstance();
        ASSERT_NE(m_refusing.Port(), 0);
        // Any request the screen makes goes nowhere.
        g_SrvEnv.SetServerTable("127.0.0.1", m_refusing.Port());
        m_savedLanguage = g_CurrentLanguage;
        g_CurrentLanguage = static_cast<int>(engine::LanguageType::ENGLISH);
        m_savedPush = g_bUsePushMsg;
        g_bGCMIDResult.store(false);
        m_title = TitleScene::create();
        ASSERT_NE(m_title, nullptr);
        m_host->addChild(m_title);
        // The opening would start the version check: the test starts the sign-in itself.
        engine::ui::Helper::seekWidgetByName(m_title->GetRootWidget(), "img_star")
            ->stopAllActions();
    }

    void TearDown() override {
        g_bUsePushMsg = m_savedPush;
        g_CurrentLanguage = m_savedLanguage;
        ScreenFixture::TearDown();
        engine::UserDefault::destroyInstance();
    }

    void Seconds(double seconds) { Frames(static_cast<int>(seconds * kFramesPerSecond + 0.5)); }

    static void Answer(bool success) {
        g_bLoginSuccess.store(success, std::memory_order_release);
        g_bFuncResult.store(true, std::memory_order_release);
    }

    int NetworkPopups() const {
        int popups = 0;
        // Each popup sits in a holder node of its own at the popup tag.
        for (engine::Node* holder : m_title->getChildren()) {
            for (engine::Node* child : holder->getChildren()) {
                auto* popup = dynamic_cast<PopupClass*>(child);
                popups += holder->getTag() == PopupClass::kTag && popup && popup->GetKind() == 4;
            }
        }
        return popups;
    }

    static bool TermsRemembered() {
        return engine::UserDefault::getInstance()->getBoolForKey(TitleScene::kTermsAgreedKey,
                                                                 false);
    }

    quorvane::test::RefusingPort m_refusing;
    TitleScene* m_title = nullptr;
    bool m_savedPush = true;
    int m_savedLanguage = 0;
};

TEST_F(TitleSignInTest, AnAnswerAt9Point9SecondsIsTakenAndThePushIdIsAwaited30Seconds) {
    g_bUsePushMsg = true;
    m_title->GPGSLogin();
    EXPECT_TRUE(IsOutsideWaitOpen());
    Seconds(9.9);
    Answer(true);
    Seconds(0.2);
    EXPECT_EQ(NetworkPopups(), 0);
    EXPECT_TRUE(TermsRemembered());
    EXPECT_TRUE(IsOutsideWaitOpen());  // now for the push registration id
    Seconds(29.7);
    EXPECT_EQ(NetworkPopups(), 0);
    Seconds(0.4);
    EXPECT_EQ(NetworkPopups(), 1);
    EXPECT_FALSE(IsOutsideWaitOpen());
}

TEST_F(TitleSignInTest, NoAnswerBy10SecondsOpensTheNetworkPopup) {
    m_title->GPGSLogin();
    Seconds(9.8);
    EXPECT_EQ(NetworkPopups(), 0);
    Seconds(0.3);
    EXPECT_EQ(NetworkPopups(), 1);
    EXPECT_FALSE(IsOutsideWaitOpen());
    EXPECT_FALSE(TermsRemembered());
    // A late answer changes nothing.
    Answer(true);
    Seconds(1);
    EXPECT_EQ(NetworkPopups(), 1);
    EXPECT_FALSE(TermsRemembered());
}

TEST_F(TitleSignInTest, AFirstFailureRetriesSilentlyAndASecondOpensTheNetworkPopup) {
    m_title->GPGSLogin();
    Seconds(1);
    Answer(false);
    Seconds(0.2);
    EXPECT_EQ(m_title->GetSignInRetries(), 1);
    EXPECT_EQ(NetworkPopups(), 0);
    EXPECT_TRUE(IsOutsideWaitOpen());
    // The retry's own 10 s: a failure after 9 s of it is still the answer.
    Seconds(9);
    Answer(false);
    Seconds(0.2);
    EXPECT_EQ(NetworkPopups(), 1);
    EXPECT_FALSE(IsOutsideWaitOpen());
}

TEST_F(TitleSignInTest, WithPushMessagesOffTheProfileQueryFollowsAtOnceWithNoPushId) {
    g_bUsePushMsg = false;
    m_title->GPGSLogin();
    Seconds(0.5);
    Answer(true);
    // The poll that sees the answer names the profile step in the same frame.
    for (int frame = 0; frame < 7 && m_title->GetMessageLine()->getString().empty(); ++frame) {
        Frames();
    }
    EXPECT_EQ(m_title->GetMessageLine()->getString(), "Check your information.");
    EXPECT_EQ(g_UserData.GetGCMID(), "");
}

// The push id the host sends at its start may arrive while the sign-in is awaited: it does
// not end the sign-in's wait, so game time stays held to real time until the sign-in answers
// (the 10 s limit stays 10 s of real time).
TEST_F(TitleSignInTest, APushIdArrivingDuringTheSignInLeavesItsWaitOpen) {
    g_bUsePushMsg = true;
    m_title->GPGSLogin();
    Seconds(0.3);
    HostCallbacks::SetData("GCM_REG_ID", "push-late");
    EXPECT_TRUE(IsOutsideWaitOpen());
    Seconds(0.3);
    EXPECT_TRUE(IsOutsideWaitOpen());
    EXPECT_EQ(NetworkPopups(), 0);
    HostCallbacks::LoginSuccess(true, true, "A1#@!Kim");
    EXPECT_FALSE(IsOutsideWaitOpen());
    // The sign-in was taken: the profile step follows (its request, which finds no server
    // here, may fail with its own popup soon after, depending on the request thread).
    Seconds(0.3);
    EXPECT_EQ(m_title->GetMessageLine()->getString(), "Check your information.");
}

// The host's own answer ends the wait when it arrives, before the title's poll takes it, and
// a push id the host delivered at its start is not waited for again: frames run free from
// the answer on, as they do once a request's reply is in.
TEST_F(TitleSignInTest, TheHostsAnswerEndsTheWaitOnArrivalAndADeliveredPushIdIsNotAwaited) {
    g_bUsePushMsg = true;
    HostCallbacks::SetData("GCM_REG_ID", "push-at-start");
    m_title->GPGSLogin();
    Seconds(0.5);
    EXPECT_TRUE(IsOutsideWaitOpen());
    HostCallbacks::LoginSuccess(true, true, "A1#@!Kim");
    EXPECT_FALSE(IsOutsideWaitOpen());
    for (int frame = 0; frame < 7 && !TermsRemembered(); ++frame) {
        Frames();
    }
    ASSERT_TRUE(TermsRemembered()) << "the poll took the answer";
    EXPECT_FALSE(IsOutsideWaitOpen()) << "the push id is here: nothing is awaited";
    EXPECT_NE(m_title->GetMessageLine()->getString(), "Check your information.")
        << "the push id's poll is still to come";
    EXPECT_EQ(NetworkPopups(), 0);
    // The profile step follows (its request, which finds no server here, may fail with its
    // own popup soon after, depending on the request thread).
    Seconds(0.2);
    EXPECT_EQ(m_title->GetMessageLine()->getString(), "Check your information.");
}

}  // namespace
