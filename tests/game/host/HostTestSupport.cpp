/*
 * Runs the test program's single JVM and gives the host tests their access to it. A global test
 * environment prepares the variables, the host settings and the JVM, and the free functions reach
 * it through g_jvm, so they work only between its SetUp and TearDown. Helpers that call Java use
 * the main thread's JNI environment and must therefore run on that thread. The counting screens
 * and the pointer guard let a test observe what the host sends back to the game.
 */
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/scene/Director.h"
#include "host/HostSettings.h"
#include "host/JavaHost.h"
#include "support/TestEnvironment.h"

using namespace game;

namespace host_test {

namespace {

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_config = std::make_unique<quorvane::test::TempDir>();
        setenv("QUORVANE_HOME", m_config->Path().c_str(), 1);
        setenv("QUORVANE_PLAYER_NAME", kTestPlayerName, 1);

        // Starts from the built-in defaults, not from ReadHostSettings, so the settings do not
        // depend on the variables of the machine that runs the tests.
        HostSettings settings = DefaultHostSettings();
        settings.hostClassPath = kRecordingHost;
        SetHostSettings(settings);

        JavaHostOptions options;
        options.classPath = QUORVANE_HOST_TEST_CLASS_PATH;
        options.hostClass = kRecordingHost;
        options.jvmOptions = {"-Xcheck:jni"};
        m_host = JavaHost::Create(options);
        // A fatal failure here leaves SetUp before m_host is used, and GoogleTest then runs no
        // tests, so they do not meet a null host.
        ASSERT_NE(m_host, nullptr) << "the test JVM did not start";
        // Create was given RecordingHost as its host class, so DesktopHost has to be registered
        // separately.
        ASSERT_TRUE(m_host->RegisterNativesOn(kDesktopHost));
    }

    void TearDown() override {
        // The host goes first, while its config folder still exists. If SetUp failed early,
        // resetting an empty pointer does nothing.
        m_host.reset();
        m_config.reset();
    }

    JavaHost* Host() const { return m_host.get(); }
    const std::string& Folder() const { return m_config->Path(); }

private:
    std::unique_ptr<quorvane::test::TempDir> m_config;
    std::unique_ptr<JavaHost> m_host;
};

// Initialised before main, so the environment is registered by the time the tests are run.
// GoogleTest owns the object and deletes it; g_jvm only refers to it.
JvmEnvironment* const g_jvm =
    static_cast<JvmEnvironment*>(::testing::AddGlobalTestEnvironment(new JvmEnvironment));

// A final newline adds no empty entry: "a\nb\n" gives "a" and "b", and an empty text gives no
// lines. An empty line in the middle is kept.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // Without a further newline, end is npos and the length is larger than what remains;
        // substr then stops at the end of the text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace

JavaHost* TestHost() {
    return g_jvm->Host();
}

JNIEnv* MainEnv() {
    return g_jvm->Host()->GetEnv();
}

const std::string& ConfigFolder() {
    return g_jvm->Folder();
}

// The log is fetched as a byte array because JNI's own string functions use modified UTF-8, which
// writes a 4-byte character as two 3-byte surrogates and would not match the expected text.
std::vector<std::string> RecordedCalls() {
    JNIEnv* env = MainEnv();
    jclass cls = env->FindClass(kRecordingHost);
    EXPECT_NE(cls, nullptr);
    jmethodID method = env->GetStaticMethodID(cls, "logUtf8", "()[B");
    EXPECT_NE(method, nullptr);
    auto bytes = static_cast<jbyteArray>(env->CallStaticObjectMethod(cls, method));
    EXPECT_FALSE(env->ExceptionCheck());
    std::string text(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                            reinterpret_cast<jbyte*>(text.data()));
    env->DeleteLocalRef(bytes);
    env->DeleteLocalRef(cls);
    return SplitLines(text);
}

void ClearRecordedCalls() {
    CallStaticVoid(kRecordingHost, "clear");
}

void CallStaticVoid(const char* classPath, const char* method) {
    JNIEnv* env = MainEnv();
    jclass cls = env->FindClass(classPath);
    ASSERT_NE(cls, nullptr) << classPath;
    jmethodID id = env->GetStaticMethodID(cls, method, "()V");
    ASSERT_NE(id, nullptr) << method;
    env->CallStaticVoidMethod(cls, id);
    // The result is kept and the exception cleared before the assertion, which returns on failure;
    // an exception left pending would disturb the next JNI call.
    const bool threw = env->ExceptionCheck();
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    ASSERT_FALSE(threw) << classPath << "." << method << " threw";
}

void TickFrame() {
    engine::Director::getInstance()->tick(1.0f / 60.0f);
}

void CountingButtonScreen::SetButton() {
    ++setButtonCalls;
    lastThread = std::this_thread::get_id();
}

void CountingButtonScreen::AddTouchKeyEvent() {
    ++addTouchKeyCalls;
    lastThread = std::this_thread::get_id();
}

void CountingStore::SuccessResult() {
    ++successCalls;
    lastThread = std::this_thread::get_id();
}

void CountingStore::FailedResult() {
    ++failedCalls;
    lastThread = std::this_thread::get_id();
}

// Only clears the pointers and deletes nothing, so a test keeps ownership of the screens it
// installs. Declared after those screens, the guard is destroyed before them and leaves no pointer
// to a dead object.
ScopedNoScreens::ScopedNoScreens() {
    g_pReadyGame = g_pRankingScene = g_pGameResult = nullptr;
    g_pItemStore = nullptr;
    g_purchaseAnswerWithoutStore = nullptr;
}

ScopedNoScreens::~ScopedNoScreens() {
    g_pReadyGame = g_pRankingScene = g_pGameResult = nullptr;
    g_pItemStore = nullptr;
    g_purchaseAnswerWithoutStore = nullptr;
}

}  // namespace host_test
