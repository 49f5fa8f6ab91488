#pragma once

#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "state/HostScreens.h"

namespace game {
class JavaHost;
}  // namespace game

// Shared by the host tests. One JVM exists per process, so the test program creates it once
// (a global test environment, before the first test) with the desktop host and the test
// hosts on its class path, the natives registered on DesktopHost and RecordingHost, and
// -Xcheck:jni so that any misuse of JNI fails loudly. QUORVANE_HOME and QUORVANE_PLAYER_NAME
// are set to a fresh directory and a test name before the JVM starts, as Java reads the
// environment once.
namespace host_test {

inline constexpr const char* kRecordingHost = "org/quorvane/host/RecordingHost";
inline constexpr const char* kMinimalHost = "org/quorvane/host/MinimalHost";
inline constexpr const char* kDesktopHost = "org/quorvane/host/DesktopHost";
// The player name the desktop host reports (one Hangul and one 4-byte character).
inline constexpr const char* kTestPlayerName = "Kim \xED\x95\x9C\xF0\x9F\x98\x80";

// The test program's host, and its creating (main) thread's environment.
game::JavaHost* TestHost();
JNIEnv* MainEnv();
// The config folder of this test process ($QUORVANE_HOME).
const std::string& ConfigFolder();

// RecordingHost's log: one "name(args)" line per call, in call order.
std::vector<std::string> RecordedCalls();
void ClearRecordedCalls();

// Calls a static "()V" method of a test host through plain JNI; fails the test when the
// method is missing or throws.
void CallStaticVoid(const char* classPath, const char* method);

// Runs the frame loop's queued work, as one frame does.
void TickFrame();

// A stand-in for the ready, ranking and result screens that counts its calls and notes the
// thread of the last one.
class CountingButtonScreen : public game::HostButtonScreen {
public:
    void SetButton() override;
    void AddTouchKeyEvent() override;

    int setButtonCalls = 0;
    int addTouchKeyCalls = 0;
    std::thread::id lastThread;
};

// A stand-in for the item store.
class CountingStore : public game::HostPurchaseScreen {
public:
    void SuccessResult() override;
    void FailedResult() override;

    int successCalls = 0;
    int failedCalls = 0;
    std::thread::id lastThread;
};

// Clears the live-screen pointers at both ends of a test.
class ScopedNoScreens {
public:
    ScopedNoScreens();
    ~ScopedNoScreens();
    ScopedNoScreens(const ScopedNoScreens&) = delete;
    ScopedNoScreens& operator=(const ScopedNoScreens&) = delete;
};

}  // namespace host_test
