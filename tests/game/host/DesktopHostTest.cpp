#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "HostTestSupport.h"
#include "app/Globals.h"
#include "engine/scene/Director.h"
#include "host/HostSettings.h"
#include "host/JniBridge.h"
#include "net/ServerEnv.h"
#include "net/StatisProcess.h"
#include "support/LoopbackServer.h"

using namespace game;

// The desktop host in the test JVM: its answers come from its own worker thread, and the
// entry points it calls hand their screen work to the frame loop of the test's thread.
namespace {

using host_test::CallStaticVoid;
using host_test::CountingStore;
using host_test::kDesktopHost;
using host_test::MainEnv;
using host_test::ScopedNoScreens;
using host_test::TickFrame;

std::string JavaSystemProperty(const char* name) {
    JNIEnv* env = MainEnv();
    jclass system = env->FindClass("java/lang/System");
    jmethodID get =
        env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    jstring key = env->NewStringUTF(name);
    auto value = static_cast<jstring>(env->CallStaticObjectMethod(system, get, key));
    EXPECT_FALSE(env->ExceptionCheck());
    const char* chars = env->GetStringUTFChars(value, nullptr);
    std::string text(chars);
    env->ReleaseStringUTFChars(value, chars);
    env->DeleteLocalRef(value);
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(system);
    return text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        m_saved = CurrentHostSettings();
        HostSettings settings = m_saved;
        settings.hostClassPath = kDesktopHost;
        SetHostSettings(settings);
        g_bFuncResult = false;
        g_bLoginSuccess = false;
        g_bGCMIDResult = false;
        std::remove((host_test::ConfigFolder() + "/settings.json").c_str());
    }
    void TearDown() override {
        CallStaticVoid(kDesktopHost, "awaitIdle");
        engine::Director::getInstance()->reset();
        SetHostSettings(m_saved);
    }

    // The host's answers so far delivered, and the frame that runs their screen work.
    void Settle() {
        CallStaticVoid(kDesktopHost, "awaitIdle");
        TickFrame();
    }

    HostSettings m_saved;
    ScopedNoScreens m_noScreens;
};

TEST_F(DesktopHostTest, StartDeliversTheDeviceFactsAtOnce) {
    g_pSrvEnv->SetOSName("");
    g_strVersionName.clear();
    CallStaticVoid(kDesktopHost, "start");
    EXPECT_EQ(g_pSrvEnv->GetOSName(), "Linux");
    EXPECT_EQ(g_pSrvEnv->GetOSVersion(),
              JavaSystemProperty("os.version").substr(0, CServerEnv::kDeviceTextBytes - 1));
    EXPECT_EQ(g_pSrvEnv->GetDeviceModel(), "Desktop " + JavaSystemProperty("os.arch"));
    EXPECT_EQ(g_pSrvEnv->GetLanguage(), JavaSystemProperty("user.language"));
    EXPECT_EQ(g_strVersionName, "20140926.1");
    EXPECT_EQ(g_strVersionCode, "1");
}

// Push messages are on by default: the registration id follows from the host's thread, is
// kept in the config folder and is the same at the next start.
TEST_F(DesktopHostTest, PushIdArrivesWhenPushMessagesAreOn) {
    CallStaticVoid(kDesktopHost, "start");
    CallStaticVoid(kDesktopHost, "awaitIdle");
    EXPECT_TRUE(g_bGCMIDResult.load());
    const std::string pushId = g_pSrvEnv->GetGCMRegID();
    EXPECT_EQ(pushId + "\n", ReadFile(host_test::ConfigFolder() + "/push-id"));

    g_bGCMIDResult = false;
    g_pSrvEnv->SetGCMRegID("");
    CallStaticVoid(kDesktopHost, "start");
    CallStaticVoid(kDesktopHost, "awaitIdle");
    EXPECT_TRUE(g_bGCMIDResult.load());
    EXPECT_EQ(g_pSrvEnv->GetGCMRegID(), pushId);
}

TEST_F(DesktopHostTest, NoPushIdWhenPushMessagesAreOff) {
    std::ofstream(host_test::ConfigFolder() + "/settings.json")
        << R"({"option_0": true, "option_3": false})";
    CallStaticVoid(kDesktopHost, "start");
    CallStaticVoid(kDesktopHost, "awaitIdle");
    EXPECT_FALSE(g_bGCMIDResult.load());
}

// Sign-in answers from the host's thread with the id kept in the config folder and the
// name from QUORVANE_PLAYER_NAME; a second sign-in gives the same id.
TEST_F(DesktopHostTest, LocalSignInGivesAStablePlayer) {
    JniBridge::signIn();
    Settle();
    ASSERT_TRUE(g_bFuncResult.load());
    EXPECT_TRUE(g_bLoginSuccess.load());
    const std::string id = g_pUserData->GetUserID();
    EXPECT_EQ(id + "\n", ReadFile(host_test::ConfigFolder() + "/player-id"));
    EXPECT_EQ(id.size(), 21u);
    EXPECT_EQ(g_pUserData->GetUserName(), host_test::kTestPlayerName);
    EXPECT_EQ(g_statisSrv.GetUserID(), id);
    EXPECT_TRUE(JniBridge::isSignedIn());

    g_bFuncResult = false;
    g_pUserData->SetUserID("");
    JniBridge::signIn();
    Settle();
    EXPECT_TRUE(g_bFuncResult.load());
    EXPECT_EQ(g_pUserData->GetUserID(), id);

    JniBridge::signOut();
    EXPECT_FALSE(JniBridge::isSignedIn());
}

class DesktopBillingTest : public DesktopHostTest {
protected:
    void SetUp() override {
        DesktopHostTest::SetUp();
        g_pSrvEnv->SetServerTable("127.0.0.1", m_statistics.Port());
        g_pItemStore = &m_store;
    }

    quorvane::test::LoopbackUdpReceiver m_statistics;
    CountingStore m_store;
};

// The purchase answers with a receipt and the outcome; the store hears it on the frame loop.
TEST_F(DesktopBillingTest, PurchaseAnswersWithReceiptAndSuccess) {
    EXPECT_EQ(JniBridge::InAppBuyItem("quorvane.coins.100"), 0);
    CallStaticVoid(kDesktopHost, "awaitIdle");
    EXPECT_EQ(m_store.successCalls, 0) << "the outcome waits for the frame loop";
    TickFrame();
    EXPECT_EQ(m_store.successCalls, 1);
    EXPECT_EQ(m_store.failedCalls, 0);
    EXPECT_EQ(m_store.lastThread, std::this_thread::get_id());
    ASSERT_TRUE(m_statistics.WaitForDatagrams(1));
    EXPECT_NE(m_statistics.Datagrams()[0].find("Receipt Number (DESKTOP.quorvane.coins.100."),
              std::string::npos)
        << m_statistics.Datagrams()[0];
}

TEST_F(DesktopBillingTest, PurchaseWithoutProductFailsWithoutReceipt) {
    JniBridge::InAppBuyItem("");
    Settle();
    EXPECT_EQ(m_store.failedCalls, 1);
    EXPECT_EQ(m_store.successCalls, 0);
    EXPECT_TRUE(m_statistics.Datagrams().empty());
}

// The review page's end is reported (11000), so the ready screen that asked for it gets its
// buttons back on the frame loop.
TEST_F(DesktopHostTest, TheReviewFlowEndsWithTheButtonsOfTheReadyScreenRestored) {
    host_test::CountingButtonScreen ready;
    g_pReadyGame = &ready;
    JniBridge::showReview();
    Settle();
    EXPECT_EQ(ready.addTouchKeyCalls, 1);
    EXPECT_EQ(ready.lastThread, std::this_thread::get_id());
}

TEST_F(DesktopHostTest, ShareGoesToStandardOutput) {
    ::testing::internal::CaptureStdout();
    JniBridge::shareSendMsg("Score 12,340 \xEC\xA0\x90");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Score 12,340 \xEC\xA0\x90\n");
}

}  // namespace
