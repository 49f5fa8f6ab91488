/*
 * Calls made by Java through a host class's native methods are driven here from start to end, and
 * their effects are read back from the game's globals. A call goes from a Java thread into native
 * code. Sign-in and button restore then wait until TickFrame runs a frame on the test's thread,
 * while device facts reach the server environment before any frame. Because that state is global,
 * the fixture resets the director and the result flags before each test. The last tests call the
 * array conversion and the registration directly.
 */
#include "host/NativeEntryPoints.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "HostTestSupport.h"
#include "engine/scene/Director.h"
#include "net/ServerEnv.h"
#include "state/Globals.h"

using namespace game;

namespace {

using host_test::CountingButtonScreen;
using host_test::kRecordingHost;
using host_test::MainEnv;
using host_test::ScopedNoScreens;
using host_test::TickFrame;

// Calls a static method of the recording host with the given signature and arguments
// through plain JNI and checks that it did not throw.
template <typename... Args>
void CallRecordingHost(const char* method, const char* signature, Args... args) {
    // The ASSERT macros return from this helper only. After a failed lookup the calling test goes
    // on, and its later expectations fail as well.
    JNIEnv* env = MainEnv();
    jclass cls = env->FindClass(kRecordingHost);
    ASSERT_NE(cls, nullptr);
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    ASSERT_NE(id, nullptr) << method;
    env->CallStaticVoidMethod(cls, id, args...);
    // The outcome is saved before the exception is cleared. If it stayed pending, most later JNI
    // calls on this thread would be illegal, and one failing test would disturb the next.
    const bool threw = env->ExceptionCheck();
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    ASSERT_FALSE(threw) << method;
}

// A Java string made by the JVM itself from Modified UTF-8 (the test texts are ASCII).
jstring Ascii(const char* text) {
    return MainEnv()->NewStringUTF(text);
}

class NativeEntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        g_bFuncResult = false;
        g_bLoginSuccess = false;
        g_bGCMIDResult = false;
        // NewStringUTF returns local references that the tests do not delete one by one. The frame
        // reserves room for 64 of them, and PopLocalFrame in TearDown frees them together.
        ASSERT_EQ(MainEnv()->PushLocalFrame(64), JNI_OK);  // for the test's Java strings
    }
    void TearDown() override {
        MainEnv()->PopLocalFrame(nullptr);
        engine::Director::getInstance()->reset();
    }

    ScopedNoScreens m_noScreens;
};

TEST_F(NativeEntryPointsTest, SignInFromAJavaThreadLandsOnTheNextFrame) {
    g_pUserData->SetUserID("before");
    // The text is cut at "#@!", so "A1#@!Kim#@!x" gives the id "A1" and the name "Kim". The id set
    // to "before" shows that nothing was stored early.
    CallRecordingHost("loginSuccessFromThread", "(ZZLjava/lang/String;)V", JNI_TRUE, JNI_TRUE,
                      Ascii("A1#@!Kim#@!x"));
    // The Java thread has ended; its work waits for the frame loop.
    EXPECT_FALSE(g_bFuncResult.load());
    EXPECT_EQ(g_pUserData->GetUserID(), "before");
    TickFrame();
    EXPECT_TRUE(g_bFuncResult.load());
    EXPECT_TRUE(g_bLoginSuccess.load());
    EXPECT_EQ(g_pUserData->GetUserID(), "A1");
    EXPECT_EQ(g_pUserData->GetUserName(), "Kim");
}

TEST_F(NativeEntryPointsTest, ButtonRestoreFromAJavaThreadRunsOnTheTickingThread) {
    CountingButtonScreen ranking, result;
    g_pRankingScene = &ranking;
    g_pGameResult = &result;
    // The argument passes through C varargs, so it has to be a real jint to match "(I)V". After
    // one frame each screen has exactly one call, so neither code may reach both screens.
    CallRecordingHost("setButtonEnableFromThread", "(I)V", jint{10003});
    CallRecordingHost("setButtonEnableFromThread", "(I)V", jint{10005});
    EXPECT_EQ(result.setButtonCalls, 0);
    TickFrame();
    EXPECT_EQ(ranking.setButtonCalls, 1);
    EXPECT_EQ(result.setButtonCalls, 1);
    EXPECT_EQ(result.lastThread, std::this_thread::get_id());
}

// Device facts are stored at once, on the host's thread: the title screen reads them without
// waiting for a frame.
TEST_F(NativeEntryPointsTest, DeviceFactsFromAJavaThreadAreStoredAtOnce) {
    // 249 bytes are kept, indexes 0 to 248. The mark at 248 must come out last: a cut one byte
    // shorter would end in 'p'.
    std::string pushId(300, 'p');
    pushId[248] = 'L';  // the last byte kept
    CallRecordingHost("setDataFromThread", "(Ljava/lang/String;Ljava/lang/String;)V",
                      Ascii("GCM_REG_ID"), Ascii(pushId.c_str()));
    CallRecordingHost("setDataFromThread", "(Ljava/lang/String;Ljava/lang/String;)V",
                      Ascii("BUILD_MODEL"), Ascii("Pixel 8"));
    EXPECT_TRUE(g_bGCMIDResult.load());
    EXPECT_EQ(g_pSrvEnv->GetGCMRegID(), pushId.substr(0, 249));
    EXPECT_EQ(g_pSrvEnv->GetGCMRegID().back(), 'L');
    EXPECT_EQ(g_pSrvEnv->GetDeviceModel(), "Pixel 8");
}

TEST_F(NativeEntryPointsTest, NullArraysAreEmptyTexts) {
    // A known name is stored first, so a null array that overwrote it would show.
    g_pSrvEnv->SetOSName("Linux");
    CallRecordingHost("setDataNull", "()V");
    EXPECT_EQ(g_pSrvEnv->GetOSName(), "Linux");
    EXPECT_FALSE(g_bGCMIDResult.load());
}

TEST_F(NativeEntryPointsTest, ByteArraysBecomeZeroTerminatedTexts) {
    JNIEnv* env = MainEnv();
    // The "ab\0cd" case needs its explicit length of 5, or the literal would already end at the
    // zero byte. The last case is one four-byte UTF-8 character, which has to come through byte
    // for byte.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"A1#@!Kim", "A1#@!Kim"},
        {std::string("ab\0cd", 5), "ab"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        jbyteArray array = env->NewByteArray(static_cast<jsize>(c.bytes.size()));
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(c.bytes.size()),
                                reinterpret_cast<const jbyte*>(c.bytes.data()));
        EXPECT_EQ(CopyByteArrayText(env, array), c.text);
        env->DeleteLocalRef(array);
    }
    EXPECT_EQ(CopyByteArrayText(env, nullptr), "");
}

TEST_F(NativeEntryPointsTest, ClassWithoutTheEntryPointsIsRefused) {
    JNIEnv* env = MainEnv();
    jclass minimal = env->FindClass(host_test::kMinimalHost);
    ASSERT_NE(minimal, nullptr);
    EXPECT_FALSE(RegisterHostNatives(env, minimal));
    // JNI raises NoSuchMethodError when a class lacks a method being registered. A refusal
    // therefore has to return false and also leave no exception pending for the caller's next JNI
    // call.
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(minimal);
    EXPECT_FALSE(RegisterHostNatives(env, nullptr));
}

}  // namespace
