#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "HostTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "host/HostCallThread.h"
#include "host/HostNotice.h"
#include "host/HostSettings.h"
#include "host/JavaHost.h"
#include "host/JniBridge.h"
#include "net/ServerEnv.h"
#include "net/StatisProcess.h"
#include "state/Globals.h"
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

void SetJavaSystemProperty(const char* name, const std::string& value) {
    JNIEnv* env = MainEnv();
    jclass system = env->FindClass("java/lang/System");
    jmethodID set = env->GetStaticMethodID(
        system, "setProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    jstring key = env->NewStringUTF(name);
    jstring text = env->NewStringUTF(value.c_str());
    env->DeleteLocalRef(env->CallStaticObjectMethod(system, set, key, text));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(system);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A running scene for the host's notices to show over.
void RunningScene() {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    TickFrame();
}

// The text of the notice showing over the running scene; empty when none shows.
std::string NoticeText() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* notice =
        scene != nullptr ? scene->getChildByName(HostNotice::kNodeName) : nullptr;
    if (notice == nullptr || notice->getChildren().empty()) {
        return std::string();
    }
    auto* label = dynamic_cast<engine::Label*>(notice->getChildren().front());
    return label != nullptr ? label->getString() : std::string();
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
        DrainHostCalls();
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

// Every file of the config folder with its content.
std::map<std::string, std::string> ConfigFolderFiles() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(host_test::ConfigFolder())) {
        files[entry.path().filename().string()] = ReadFile(entry.path().string());
    }
    return files;
}

// The warm-up the start hands to the worker writes nothing into the config folder, so the
// first real calls after it do what they would have done: a first sign-in on the machine
// draws the player's id, the first score is the leaderboard's first best.
TEST_F(DesktopHostTest, TheWarmUpLeavesWhatTheFirstCallsDoAsItWas) {
    RunningScene();
    const std::string folder = host_test::ConfigFolder();
    std::remove((folder + "/player-id").c_str());
    std::remove((folder + "/leaderboards.properties").c_str());
    const auto before = ConfigFolderFiles();

    CallStaticVoid(kDesktopHost, "warmUp");
    EXPECT_EQ(ConfigFolderFiles(), before);

    JniBridge::signIn();
    JniBridge::submitScore("LB_FIRST", 5000);
    Settle();
    EXPECT_EQ(NoticeText(), "New best score: 5,000");
    ASSERT_TRUE(g_bLoginSuccess.load());
    const std::string id = g_pUserData->GetUserID();
    EXPECT_EQ(id.size(), 21u);
    EXPECT_EQ(id + "\n", ReadFile(folder + "/player-id"));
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

// As the game runs it, with the calls on the host call thread: the answers still reach the
// screens on the frame loop's thread, and only there.
TEST_F(DesktopBillingTest, OnTheHostCallThreadTheAnswersStillReachTheFrameLoop) {
    HostCallThread thread(host_test::TestHost()->GetJavaVM());
    host_test::CountingButtonScreen ready;
    g_pReadyGame = &ready;
    JniBridge::signIn();
    JniBridge::showReview();
    JniBridge::InAppBuyItem("quorvane.coins.100");
    DrainHostCalls();
    CallStaticVoid(kDesktopHost, "awaitIdle");
    EXPECT_FALSE(g_bFuncResult.load()) << "the sign-in answer waits for the frame loop";
    EXPECT_EQ(ready.addTouchKeyCalls, 0);
    EXPECT_EQ(m_store.successCalls, 0);
    TickFrame();
    EXPECT_TRUE(g_bFuncResult.load());
    EXPECT_TRUE(g_bLoginSuccess.load());
    EXPECT_EQ(ready.addTouchKeyCalls, 1);
    EXPECT_EQ(ready.lastThread, std::this_thread::get_id());
    EXPECT_EQ(m_store.successCalls, 1);
    EXPECT_EQ(m_store.lastThread, std::this_thread::get_id());
    ASSERT_TRUE(m_statistics.WaitForDatagrams(1));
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

// The share goes to standard output, shows its notice, and its end is reported (10000) so
// the result screen that asked gets its buttons back on the frame loop.
TEST_F(DesktopHostTest, ShareGoesToStandardOutputAndGivesTheButtonsBack) {
    host_test::CountingButtonScreen result;
    g_pGameResult = &result;
    RunningScene();
    ::testing::internal::CaptureStdout();
    JniBridge::shareSendMsg("Score 12,340 \xEC\xA0\x90");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Score 12,340 \xEC\xA0\x90\n");
    Settle();
    EXPECT_EQ(result.setButtonCalls, 1);
    EXPECT_EQ(NoticeText(), "Shared: Score 12,340 \xEC\xA0\x90");
}

// Scores and achievements are kept in the config folder as a Play Games account keeps them:
// the best score of each leaderboard, an achievement unlocked once, the steps so far; each
// change that counts shows its notice (identifiers the host has no name for are not named).
TEST_F(DesktopHostTest, PlayGamesKeepsTheBestScoresAndTheAchievementsInTheConfigFolder) {
    RunningScene();
    const std::string leaderboards = host_test::ConfigFolder() + "/leaderboards.properties";
    const std::string achievements = host_test::ConfigFolder() + "/achievements.properties";
    std::remove(leaderboards.c_str());
    std::remove(achievements.c_str());

    JniBridge::submitScore("LB_WEEK", 5000);
    Settle();
    EXPECT_EQ(NoticeText(), "New best score: 5,000");
    JniBridge::submitScore("LB_WEEK", 3000);
    Settle();
    EXPECT_EQ(NoticeText(), "Score 3,000 sent (best 5,000)");
    JniBridge::submitScore("LB_WEEK", 9000);
    JniBridge::unlockAchievement("ACH_A");
    JniBridge::unlockAchievement("ACH_A");
    JniBridge::incrementAchievement("ACH_B", 2);
    JniBridge::incrementAchievement("ACH_B", 3);
    Settle();
    EXPECT_EQ(NoticeText(), "Achievement progress: 5 steps");

    const std::string kept = ReadFile(leaderboards);
    EXPECT_NE(kept.find("LB_WEEK=9000"), std::string::npos) << kept;
    const std::string unlocked = ReadFile(achievements);
    EXPECT_NE(unlocked.find("ACH_A=unlocked"), std::string::npos) << unlocked;
    EXPECT_NE(unlocked.find("ACH_B=5"), std::string::npos) << unlocked;

    // The pages list what was kept.
    JniBridge::showLeaderboards();
    Settle();
    EXPECT_EQ(NoticeText(), "Leaderboards: LB_WEEK 9,000;");
    JniBridge::showAchievements();
    Settle();
    EXPECT_EQ(NoticeText(), "Achievements: ACH_A unlocked; ACH_B 5 steps;");
}

// The notices speak the game's language (the JVM is told it at its creation) and name the
// built-in leaderboard and achievements; scores have their digits grouped. The log line
// keeps the identifiers and the config folder keeps the plain number, in either language.
TEST_F(DesktopHostTest, NoticesSpeakTheGamesLanguageAndNameWhatTheHostKnows) {
    const std::string leaderboard = DefaultHostSettings().leaderboardId;
    const std::string achievement = DefaultHostSettings().achievementIds[0];
    const std::string language = JavaSystemProperty("quorvane.language");
    EXPECT_TRUE(language == "en" || language == "ko") << language;
    struct Case {
        const char* language;
        const char* newBest;
        const char* submitted;
        const char* unlocked;
        const char* shared;
    } const cases[] = {
        {"en", "New best score: 304,313 (Weekly ranking)",
         "Score 1,200 sent to Weekly ranking (best 304,313)",
         "Achievement unlocked: A Million Points", "Shared: 304,313"},
        {"ko",
         "\xEC\xB5\x9C\xEA\xB3\xA0 \xEC\xA0\x90\xEC\x88\x98 \xEA\xB0\xB1\xEC\x8B\xA0! "
         "304,313\xEC\xA0\x90 (\xEC\xA3\xBC\xEA\xB0\x84 \xEB\x9E\xAD\xED\x82\xB9)",
         "\xEC\xA3\xBC\xEA\xB0\x84 \xEB\x9E\xAD\xED\x82\xB9\xEC\x97\x90 1,200\xEC\xA0\x90 "
         "\xEB\x93\xB1\xEB\xA1\x9D (\xEC\xB5\x9C\xEA\xB3\xA0 304,313\xEC\xA0\x90)",
         "\xEC\x97\x85\xEC\xA0\x81 \xEB\x8B\xAC\xEC\x84\xB1: \xEB\xB0\xB1\xEB\xA7\x8C \xEC\xA0\x90 "
         "\xEB\x8F\x8C\xED\x8C\x8C",
         "\xEA\xB3\xB5\xEC\x9C\xA0\xED\x96\x88\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4: 304,313"},
    };
    host_test::CountingButtonScreen result;
    g_pGameResult = &result;
    RunningScene();
    const std::string leaderboards = host_test::ConfigFolder() + "/leaderboards.properties";
    const std::string achievements = host_test::ConfigFolder() + "/achievements.properties";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetJavaSystemProperty("quorvane.language", c.language);
        std::remove(leaderboards.c_str());
        std::remove(achievements.c_str());

        ::testing::internal::CaptureStderr();
        JniBridge::submitScore(leaderboard, 304313);
        Settle();
        EXPECT_EQ(NoticeText(), c.newBest);
        JniBridge::submitScore(leaderboard, 1200);
        Settle();
        EXPECT_EQ(NoticeText(), c.submitted);
        JniBridge::unlockAchievement(achievement);
        Settle();
        EXPECT_EQ(NoticeText(), c.unlocked);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("New best score 304313 on leaderboard " + leaderboard),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("Achievement unlocked: " + achievement), std::string::npos) << log;

        ::testing::internal::CaptureStdout();
        JniBridge::shareSendMsg("304,313");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "304,313\n");
        Settle();
        EXPECT_EQ(NoticeText(), c.shared);

        EXPECT_NE(ReadFile(leaderboards).find(leaderboard + "=304313"), std::string::npos);
        EXPECT_NE(ReadFile(achievements).find(achievement + "=unlocked"), std::string::npos);
    }
    SetJavaSystemProperty("quorvane.language", language);
    g_pGameResult = nullptr;
}

}  // namespace
