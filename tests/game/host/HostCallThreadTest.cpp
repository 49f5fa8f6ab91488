#include "host/HostCallThread.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/JavaHost.h"
#include "host/JniCaller.h"
#include "host/ProcessJavaVM.h"

using namespace game;

// The host call thread on its own: calls run there, one at a time, in the order posted; with
// none installed they run at once on the caller's thread.
namespace {

using host_test::ClearRecordedCalls;
using host_test::kRecordingHost;
using host_test::RecordedCalls;
using Calls = std::vector<std::string>;

void Probe(int value) {
    JniCaller::jniCommonVoidCall("probeInt", kRecordingHost, value);
}

class HostCallThreadTest : public ::testing::Test {
protected:
    void SetUp() override { ClearRecordedCalls(); }
    JavaVM* Vm() const { return host_test::TestHost()->GetJavaVM(); }
};

TEST_F(HostCallThreadTest, CallsRunOnTheHostCallThreadAttachedToTheJvm) {
    HostCallThread thread(Vm());
    PostHostCall([] { JniCaller::jniCommonVoidCall("probeThread", kRecordingHost); });
    DrainHostCalls();
    EXPECT_EQ(RecordedCalls(), Calls{"probeThread(quorvane-host-calls)"});
}

TEST_F(HostCallThreadTest, WithoutOneInstalledACallRunsAtOnceOnTheCallersThread) {
    PostHostCall([] { JniCaller::jniCommonVoidCall("probeThread", kRecordingHost); });
    EXPECT_EQ(RecordedCalls(), Calls{"probeThread(main)"});
}

// The frame loop goes on while the host is busy; what it asked for arrives whole and in order.
TEST_F(HostCallThreadTest, PostingDoesNotWaitForTheHostAndKeepsTheOrder) {
    HostCallThread thread(Vm());
    std::promise<void> release;
    PostHostCall([held = release.get_future().share()] { held.wait(); });
    for (int i = 1; i <= 50; ++i) {
        PostHostCall([i] { Probe(i); });
    }
    EXPECT_TRUE(RecordedCalls().empty());
    release.set_value();
    DrainHostCalls();
    Calls expected;
    for (int i = 1; i <= 50; ++i) {
        expected.push_back("probeInt(" + std::to_string(i) + ")");
    }
    EXPECT_EQ(RecordedCalls(), expected);
}

// Ending the thread (the game ending) first runs every call still waiting, so none is lost.
TEST_F(HostCallThreadTest, EndingTheThreadRunsTheCallsStillWaiting) {
    std::promise<void> release;
    {
        HostCallThread thread(Vm());
        PostHostCall([held = release.get_future().share()] { held.wait(); });
        PostHostCall([] { Probe(1); });
        PostHostCall([] { Probe(2); });
        release.set_value();
    }
    EXPECT_EQ(RecordedCalls(), (Calls{"probeInt(1)", "probeInt(2)"}));
    // Uninstalled: the next call runs at once again.
    Probe(3);
    EXPECT_EQ(RecordedCalls().back(), "probeInt(3)");
}

// A call made from inside a host call runs at once rather than waiting behind itself.
TEST_F(HostCallThreadTest, ACallMadeFromAHostCallRunsAtOnce) {
    HostCallThread thread(Vm());
    RunHostCallAndWait([] {
        PostHostCall([] { Probe(1); });
        DrainHostCalls();
        Probe(2);
    });
    EXPECT_EQ(RecordedCalls(), (Calls{"probeInt(1)", "probeInt(2)"}));
}

// With no process JVM the calls on the thread answer as without a host: nothing is called,
// 0 and false come back.
TEST_F(HostCallThreadTest, WithoutAJvmTheCallsAnswerZeroAndFalse) {
    HostCallThread thread(Vm());
    JavaVM* const vm = GetProcessJavaVM();
    SetProcessJavaVM(nullptr);
    int codePoints = -1;
    bool hasText = true;
    RunHostCallAndWait([&] {
        Probe(1);
        codePoints = JniCaller::jniCommonIntCall("probeCodePoints", kRecordingHost, "abc");
        hasText = JniCaller::jniCommonBoolCall("probeHasText", kRecordingHost, "abc");
    });
    SetProcessJavaVM(vm);
    EXPECT_EQ(codePoints, 0);
    EXPECT_FALSE(hasText);
    EXPECT_TRUE(RecordedCalls().empty());
}

}  // namespace
