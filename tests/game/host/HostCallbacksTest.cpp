#include "host/HostCallbacks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "HostTestSupport.h"
#include "engine/scene/Director.h"
#include "net/OutsideWait.h"
#include "net/ServerEnv.h"
#include "net/StatisProcess.h"
#include "state/Globals.h"
#include "support/LoopbackServer.h"

using namespace game;

namespace {

using host_test::CountingButtonScreen;
using host_test::CountingStore;
using host_test::ScopedNoScreens;
using host_test::TickFrame;

class HostCallbacksTest : public ::testing::Test {
protected:
    // The ids and names start as "before" so that a test can tell a stored empty string from a
    // store that never happened. The three flags are process-wide and would otherwise carry over
    // from an earlier test.
    void SetUp() override {
        engine::Director::getInstance()->reset();
        g_bFuncResult = false;
        g_bLoginSuccess = false;
        g_bGCMIDResult = false;
        g_pUserData->SetUserID("before");
        g_pUserData->SetUserName("before");
        g_statisSrv.SetUserID("before");
        g_statisSrv.SetUserName("before");
    }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    ScopedNoScreens m_noScreens;
};

// --- SetData ----------------------------------------------------------------------------

TEST_F(HostCallbacksTest, SetDataStoresEachDeviceFactInItsField) {
    // Each key is paired with a function that reads its field, so the field is read after SetData
    // has run and not when the table is built.
    const struct {
        const char* key;
        std::function<std::string()> read;
    } cases[] = {
        {"OS", [] { return g_pSrvEnv->GetOSName(); }},
        {"BUILD_VERSION", [] { return g_pSrvEnv->GetOSVersion(); }},
        {"BUILD_MODEL", [] { return g_pSrvEnv->GetDeviceModel(); }},
        {"LANGUAGE", [] { return g_pSrvEnv->GetLanguage(); }},
        {"GCM_REG_ID", [] { return g_pSrvEnv->GetGCMRegID(); }},
        {"APP_VERSION_NAME", [] { return g_strVersionName; }},
        {"APP_VERSION_CODE", [] { return g_strVersionCode; }},
    };
    for (const auto& c : cases) {
        // The values must fit the fixed-width fields uncut, so each is limited to 20 characters:
        // "value of BUILD_VERSION" goes in as "value of BUILD_VERSI".
        const std::string value = std::string("value of ") + c.key;
        HostCallbacks::SetData(c.key, value.substr(0, 20).c_str());
        EXPECT_EQ(c.read(), value.substr(0, 20)) << c.key;
    }
}

// Keys are matched with their case, so "language" leaves the initial "ko" in place and only
// "LANGUAGE" stores "en".
TEST_F(HostCallbacksTest, LanguageReplacesKoreanAndOtherCaseIsIgnored) {
    g_pSrvEnv->SetLanguage(CServerEnv::kInitialLanguage);
    HostCallbacks::SetData("language", "en");
    EXPECT_EQ(g_pSrvEnv->GetLanguage(), "ko");
    HostCallbacks::SetData("LANGUAGE", "en");
    EXPECT_EQ(g_pSrvEnv->GetLanguage(), "en");
}

TEST_F(HostCallbacksTest, UnknownKeysChangeNothing) {
    g_pSrvEnv->SetOSName("Linux");
    g_strVersionName = "1.0";
    // Near misses of real keys: wrong case, a trailing space, a mere prefix and an extra
    // character. A match by prefix or without regard to case would fail here. The null key below
    // must be ignored in the same way.
    for (const char* key : {"os", "OS ", "", "APP_VERSION", "GCM_REG_ID2"}) {
        HostCallbacks::SetData(key, "changed");
    }
    HostCallbacks::SetData(nullptr, "changed");
    EXPECT_EQ(g_pSrvEnv->GetOSName(), "Linux");
    EXPECT_EQ(g_strVersionName, "1.0");
    EXPECT_FALSE(g_bGCMIDResult.load());
}

TEST_F(HostCallbacksTest, LongValuesAreCutToTheFieldWidthLessOne) {
    const std::string longText(300, 'x');
    HostCallbacks::SetData("BUILD_MODEL", longText.c_str());
    EXPECT_EQ(g_pSrvEnv->GetDeviceModel(), longText.substr(0, CServerEnv::kDeviceTextBytes - 1));
    // The version texts have no fixed width.
    HostCallbacks::SetData("APP_VERSION_NAME", longText.c_str());
    EXPECT_EQ(g_strVersionName, longText);
}

TEST_F(HostCallbacksTest, PushIdOf300BytesKeeps249AndRaisesTheFlag) {
    std::string pushId;
    // The letters repeat every 26 characters, so a cut that kept the wrong end would show. The
    // last character kept is at index 248, and 248 % 26 = 14 makes it 'O'.
    for (int i = 0; i < 300; ++i) {
        pushId.push_back(static_cast<char>('A' + i % 26));
    }
    HostCallbacks::SetData("GCM_REG_ID", pushId.c_str());
    EXPECT_TRUE(g_bGCMIDResult.load());
    EXPECT_EQ(g_pSrvEnv->GetGCMRegID(), pushId.substr(0, 249));
}

// The flag is stored after the push id, so a poll on another thread that sees it also sees
// the id.
TEST_F(HostCallbacksTest, PushIdFromAnotherThreadIsVisibleOnceTheFlagIs) {
    g_pSrvEnv->SetGCMRegID("");
    std::thread host([] { HostCallbacks::SetData("GCM_REG_ID", "push-from-host-thread"); });
    // The acquire load makes everything written before the flag's release store visible here. The
    // loop ends only once the flag is raised.
    while (!g_bGCMIDResult.load(std::memory_order_acquire)) {
        std::this_thread::yield();
    }
    // Read before the join, because joining would itself make the id visible and hide a wrong
    // order of id and flag. A failed EXPECT does not leave the test, so the join is still reached;
    // destroying a joinable thread would end the process.
    EXPECT_EQ(g_pSrvEnv->GetGCMRegID(), "push-from-host-thread");
    host.join();
}

// --- LoginSuccess -----------------------------------------------------------------------

TEST_F(HostCallbacksTest, SignInTextSplitsAtTheFirstSeparator) {
    // The separator is "#@!". The text before the first one is the id, and the name runs from
    // there to the next separator or the end, with anything further dropped. An incomplete
    // separator such as "#@" stays part of the id, and multi-byte UTF-8 names pass through
    // unchanged.
    const struct {
        const char* text;
        const char* id;
        const char* name;
    } cases[] = {
        {"A1#@!Kim", "A1", "Kim"},
        {"A1#@!Kim#@!x", "A1", "Kim"},
        {"A1#@!Kim#@!x#@!y", "A1", "Kim"},
        {"A1", "A1", ""},
        {"A1#@!", "A1", ""},
        {"#@!Kim", "", "Kim"},
        {"A1#@Kim", "A1#@Kim", ""},
        {"", "", ""},
        {"g123#@!\xEA\xB9\x80 \xF0\x9F\x98\x80", "g123", "\xEA\xB9\x80 \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        const HostCallbacks::SignInName split = HostCallbacks::SplitSignInText(c.text);
        EXPECT_EQ(split.id, c.id) << c.text;
        EXPECT_EQ(split.name, c.name) << c.text;
    }
}

TEST_F(HostCallbacksTest, SignInLandsOnTheNextFrameStringsBeforeFlags) {
    HostCallbacks::LoginSuccess(true, true, "A1#@!Kim#@!x");
    // Nothing is visible before the frame loop has run the work.
    EXPECT_FALSE(g_bFuncResult.load());
    EXPECT_FALSE(g_bLoginSuccess.load());
    EXPECT_EQ(g_pUserData->GetUserID(), "before");

    // A poll scheduled like the title screen's sees the strings whenever it sees the flags.
    bool pollSawFlags = false;
    // Queued after the sign-in work and run by the same TickFrame. The checks inside count only if
    // the flag is seen, which is why pollSawFlags is tested afterwards; otherwise a poll that ran
    // too early would pass unnoticed.
    engine::Director::getInstance()->runOnFrameLoop([&] {
        if (g_bFuncResult.load(std::memory_order_acquire)) {
            pollSawFlags = true;
            EXPECT_EQ(g_pUserData->GetUserID(), "A1");
            EXPECT_EQ(g_statisSrv.GetUserID(), "A1");
        }
    });
    TickFrame();
    EXPECT_TRUE(pollSawFlags);
    EXPECT_TRUE(g_bFuncResult.load());
    EXPECT_TRUE(g_bLoginSuccess.load());
    EXPECT_EQ(g_pUserData->GetUserID(), "A1");
    EXPECT_EQ(g_pUserData->GetUserName(), "Kim");
    EXPECT_EQ(g_statisSrv.GetUserID(), "A1");
    EXPECT_EQ(g_statisSrv.GetUserName(), "Kim");
}

// The answers the title waits for end their own outside wait when they arrive, from the
// host's own thread, before the frame loop has delivered them: game time then runs free again
// up to the poll that takes them. An answer never ends the other answer's wait (the push id
// the host sends at its start can arrive while the sign-in is awaited), and the other
// callbacks end none.
TEST_F(HostCallbacksTest, EachAnswerTheTitleAwaitsClosesItsOwnWaitOnArrival) {
    const struct {
        const char* name;
        std::function<void()> callback;
        bool closesSignIn;
        bool closesPushId;
    } cases[] = {
        {"sign-in", [] { HostCallbacks::LoginSuccess(true, true, "A1#@!Kim"); }, true, false},
        {"failed sign-in", [] { HostCallbacks::LoginSuccess(true, false, ""); }, true, false},
        {"push id", [] { HostCallbacks::SetData("GCM_REG_ID", "push-1"); }, false, true},
        {"device fact", [] { HostCallbacks::SetData("OS", "Linux"); }, false, false},
        {"button code", [] { HostCallbacks::SetButtonEnable(10000); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_signInAnswerWait.Open();
        g_pushIdAnswerWait.Open();
        std::thread host(c.callback);
        host.join();
        EXPECT_EQ(g_signInAnswerWait.IsOpen(), !c.closesSignIn);
        EXPECT_EQ(g_pushIdAnswerWait.IsOpen(), !c.closesPushId);
        EXPECT_TRUE(IsOutsideWaitOpen() == (!c.closesSignIn || !c.closesPushId));
        // The title's own close after its poll ends what is left, once.
        g_signInAnswerWait.Close();
        g_pushIdAnswerWait.Close();
        EXPECT_FALSE(IsOutsideWaitOpen());
        TickFrame();
    }
}

// The first argument ends up in g_bFuncResult and the second in g_bLoginSuccess, so an answer that
// arrived but was refused reads as true and false.
TEST_F(HostCallbacksTest, FailedSignInStillStoresIdAndName) {
    HostCallbacks::LoginSuccess(true, false, "B2#@!Lee");
    TickFrame();
    EXPECT_TRUE(g_bFuncResult.load());
    EXPECT_FALSE(g_bLoginSuccess.load());
    EXPECT_EQ(g_pUserData->GetUserID(), "B2");
    EXPECT_EQ(g_pUserData->GetUserName(), "Lee");
}

// The name must become empty and not stay "before": a text without a separator still overwrites
// the old name.
TEST_F(HostCallbacksTest, SignInTextWithoutSeparatorIsAllId) {
    HostCallbacks::LoginSuccess(true, true, "LoneId");
    TickFrame();
    EXPECT_EQ(g_pUserData->GetUserID(), "LoneId");
    EXPECT_EQ(g_pUserData->GetUserName(), "");
}

// --- SetButtonEnable --------------------------------------------------------------------

TEST_F(HostCallbacksTest, ButtonCodesReachTheScreensThatExist) {
    struct Case {
        int code;
        bool ready, ranking, result;  // which screens show
        int readySetButton, rankingSetButton, resultSetButton, readyTouchKey;
    };
    // Codes 10000 to 10004 call the set-button method of every screen that is showing, while the
    // neighbours 9999 and 10005 reach none. Code 11000 adds the touch key on the ready screen
    // alone, and does nothing when that screen is absent, even with the other two showing.
    const Case cases[] = {
        {10000, true, true, true, 1, 1, 1, 0},    {10003, false, true, false, 0, 1, 0, 0},
        {10003, false, true, true, 0, 1, 1, 0},   {10004, true, false, false, 1, 0, 0, 0},
        {10005, true, true, true, 0, 0, 0, 0},    {9999, true, true, true, 0, 0, 0, 0},
        {11000, true, true, true, 0, 0, 0, 1},    {11000, false, true, true, 0, 0, 0, 0},
        {10002, false, false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // New screens for each row keep the counts of one code from adding to the next.
        CountingButtonScreen ready, ranking, result;
        g_pReadyGame = c.ready ? &ready : nullptr;
        g_pRankingScene = c.ranking ? &ranking : nullptr;
        g_pGameResult = c.result ? &result : nullptr;
        HostCallbacks::SetButtonEnable(c.code);
        EXPECT_EQ(ready.setButtonCalls + ranking.setButtonCalls + result.setButtonCalls, 0)
            << "ran before the frame";
        TickFrame();
        EXPECT_EQ(ready.setButtonCalls, c.readySetButton);
        EXPECT_EQ(ranking.setButtonCalls, c.rankingSetButton);
        EXPECT_EQ(result.setButtonCalls, c.resultSetButton);
        EXPECT_EQ(ready.addTouchKeyCalls, c.readyTouchKey);
        EXPECT_EQ(ranking.addTouchKeyCalls + result.addTouchKeyCalls, 0);
        // The screens are locals of this loop pass, so the global pointers must be cleared before
        // they go out of scope.
        g_pReadyGame = g_pRankingScene = g_pGameResult = nullptr;
    }
}

// The screens are looked up when the frame runs the work, not when the host called.
TEST_F(HostCallbacksTest, ScreenClosedBeforeTheFrameIsNotCalled) {
    CountingButtonScreen result;
    g_pGameResult = &result;
    HostCallbacks::SetButtonEnable(10001);
    // Stands for the screen closing between the host's call and the frame. Had the pointer been
    // taken at the time of the call, the count below would be 1.
    g_pGameResult = nullptr;
    TickFrame();
    EXPECT_EQ(result.setButtonCalls, 0);
}

// --- SendResult -------------------------------------------------------------------------

TEST_F(HostCallbacksTest, PurchaseOutcomeReachesTheStore) {
    CountingStore store;
    g_pItemStore = &store;
    // Two outcomes are queued before a single frame, which must deliver both, one to each counter.
    HostCallbacks::SendResult(true);
    HostCallbacks::SendResult(false);
    EXPECT_EQ(store.successCalls + store.failedCalls, 0);
    TickFrame();
    EXPECT_EQ(store.successCalls, 1);
    EXPECT_EQ(store.failedCalls, 1);
    EXPECT_EQ(store.lastThread, std::this_thread::get_id());
}

TEST_F(HostCallbacksTest, PurchaseOutcomeWithoutStoreDoesNothing) {
    CountingStore closed;
    HostCallbacks::SendResult(false);
    HostCallbacks::SendResult(true);
    TickFrame();
    g_pItemStore = &closed;
    TickFrame();  // nothing left over for a store that opens later
    EXPECT_EQ(closed.successCalls + closed.failedCalls, 0);
}

// --- statistics -------------------------------------------------------------------------

class HostStatisticsTest : public HostCallbacksTest {
protected:
    // The base SetUp has to come first, since it sets the statistics user id to "before" and would
    // overwrite "P7". The receiver is a member, so its port is already known when the server table
    // is pointed at it.
    void SetUp() override {
        HostCallbacksTest::SetUp();
        g_pSrvEnv->SetServerTable("127.0.0.1", m_receiver.Port());
        g_statisSrv.SetUserID("P7");
    }

    quorvane::test::LoopbackUdpReceiver m_receiver;
};

TEST_F(HostStatisticsTest, ReceiptGoesOutOnTheFrameLoop) {
    // An unchanged datagram text after the call shows that the message is not even composed until
    // the frame runs.
    const std::string before = g_statisSrv.GetDatagram();
    HostCallbacks::SendReceiptNumber("GPA.1234-5678");
    EXPECT_EQ(g_statisSrv.GetDatagram(), before);
    TickFrame();
    ASSERT_TRUE(m_receiver.WaitForDatagrams(1));
    const std::string datagram = m_receiver.Datagrams()[0];
    // rfind with position 0 matches only at the start of the text, so this checks the prefix and
    // leaves what follows "Buy Item (" open. The user id "P7" is the third field between the '&'
    // signs.
    EXPECT_EQ(datagram.rfind("8101&0000&P7&9998&Receipt Number (GPA.1234-5678) Buy Item (", 0), 0u)
        << datagram;
}

TEST_F(HostStatisticsTest, AdvertisementViewGoesOutOnTheFrameLoop) {
    HostCallbacks::SendViewAdUDP();
    EXPECT_TRUE(m_receiver.Datagrams().empty());
    TickFrame();
    ASSERT_TRUE(m_receiver.WaitForDatagrams(1));
    // Only the code, the second field and the user id are compared; the rest of the datagram is
    // free to vary.
    EXPECT_EQ(m_receiver.Datagrams()[0].rfind("8006&0000&P7&", 0), 0u) << m_receiver.Datagrams()[0];
}

}  // namespace
