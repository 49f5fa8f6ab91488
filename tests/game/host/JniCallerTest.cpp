/*
 * Checks the static calls that look up a Java method by name, class and argument types, run it and
 * return its answer. Calls go to RecordingHost, whose log shows what arrived, so the tests compare
 * both the returned values and the recorded lines. The rest covers the ways a call can come to
 * nothing: a failed lookup, a Java exception, no process JVM, or a thread the JVM does not know.
 * In those cases the result is zero or false and the thread stays fit for its next call.
 */
#include "host/JniCaller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HostTestSupport.h"
#include "host/ProcessJavaVM.h"

using namespace game;

namespace {

using host_test::ClearRecordedCalls;
using host_test::kMinimalHost;
using host_test::kRecordingHost;
using host_test::RecordedCalls;
using Calls = std::vector<std::string>;

// "A", a 4-byte emoji and a Hangul syllable: three code points, four UTF-16 units.
const char* const kMixedText = "A\xF0\x9F\x98\x80\xED\x95\x9C";

// The log lives in the shared JVM and would otherwise still hold the lines of earlier tests, while
// the tests here compare the whole log.
class JniCallerTest : public ::testing::Test {
protected:
    void SetUp() override { ClearRecordedCalls(); }
};

// Each member reaches its method with its arguments and gives back the method's answer.
TEST_F(JniCallerTest, EveryCallFormPassesItsArgumentsAndResult) {
    const char* host = kRecordingHost;
    // The answer counts code points, so the emoji must arrive as one character: a count of UTF-16
    // units would be 4 and a count of bytes 8.
    EXPECT_EQ(JniCaller::jniCommonIntCall("probeCodePoints", host, kMixedText), 3);
    // The flag shows in the sign: "abcd" with true gives -4, while CallEveryForm passes false with
    // "abc" and gets 3. One answer thus proves that both arguments arrived.
    EXPECT_EQ(JniCaller::jniCommonIntCall("probeTextFlag", host, "abcd", true), -4);
    JniCaller::jniCommonVoidCall("setVibrate", host);
    JniCaller::jniCommonVoidCall("unlockAchievement", host, "Ach1");
    JniCaller::jniCommonVoidCall("probeTextFlagVoid", host, "t", false);
    JniCaller::jniCommonVoidCall("submitScore", host, "Board", -7);
    JniCaller::jniCommonVoidCall("probeInt", host, 2147483647);
    // 0.375 and the 2.5 below have exact binary forms, so they can be compared and printed without
    // rounding.
    JniCaller::jniCommonVoidCall("probeFloat", host, 0.375f);
    JniCaller::jniCommonVoidCall("KeepScreen", host, true);
    EXPECT_EQ(JniCaller::jniCommonFloatCall("probeFloatAnswer", host), 2.5f);
    EXPECT_FALSE(JniCaller::jniCommonBoolCall("isSignedIn", host));
    // This value does not fit a signed 32-bit int, where it would turn into -294967296. The
    // recorded line shows that it reaches Java as 4000000000.
    EXPECT_TRUE(JniCaller::jniCommonBoolCall("probeUnsigned", host, 4000000000u));
    EXPECT_FALSE(JniCaller::jniCommonBoolCall("probeUnsigned", host, 7u));
    EXPECT_TRUE(JniCaller::jniCommonBoolCall("probeHasText", host, "x"));
    // The cast gives the null pointer the type const char*, so the form that takes a text is
    // called. A null text is allowed: the method still runs and is recorded with nothing between
    // the parentheses.
    EXPECT_FALSE(
        JniCaller::jniCommonBoolCall("probeHasText", host, static_cast<const char*>(nullptr)));

    const Calls expected = {
        std::string("probeCodePoints(") + kMixedText + ")",
        "probeTextFlag(abcd,true)",
        "setVibrate()",
        "unlockAchievement(Ach1)",
        "probeTextFlagVoid(t,false)",
        "submitScore(Board,-7)",
        "probeInt(2147483647)",
        "probeFloat(0.375)",
        "KeepScreen(true)",
        "probeFloatAnswer()",
        "isSignedIn()",
        "probeUnsigned(4000000000)",
        "probeUnsigned(7)",
        "probeHasText(x)",
        "probeHasText()",
    };
    EXPECT_EQ(RecordedCalls(), expected);
}

// Both answers are tried, because false alone could not be told from the result of a failed call.
// The host keeps the answer between calls, and the test ends with it set to false.
TEST_F(JniCallerTest, BoolAnswerFollowsTheHost) {
    JniCaller::jniCommonVoidCall("setSignedInAnswer", kRecordingHost, true);
    EXPECT_TRUE(JniCaller::jniCommonBoolCall("isSignedIn", kRecordingHost));
    JniCaller::jniCommonVoidCall("setSignedInAnswer", kRecordingHost, false);
    EXPECT_FALSE(JniCaller::jniCommonBoolCall("isSignedIn", kRecordingHost));
}

// A missing class, a missing method or one with another signature is not called, and the
// thread's next call works (the lookup's exception was cleared).
TEST_F(JniCallerTest, FailedLookupsCallNothingAndYieldZero) {
    // The entries return double so that the int, float and bool forms fit one table and share one
    // check against zero.
    const std::function<double()> calls[] = {
        [] { return JniCaller::jniCommonIntCall("probeCodePoints", "org/quorvane/NoHost", "x"); },
        [] { return JniCaller::jniCommonIntCall("noSuchMethod", kRecordingHost, "x"); },
        // setVibrate is "()V", probeCodePoints "(Ljava/lang/String;)I":
        [] { return JniCaller::jniCommonIntCall("setVibrate", kRecordingHost, "x"); },
        [] { return JniCaller::jniCommonIntCall("probeCodePoints", kRecordingHost, "x", true); },
        [] { return JniCaller::jniCommonFloatCall("probeInt", kRecordingHost); },
        [] { return double(JniCaller::jniCommonBoolCall("probeFloatAnswer", kRecordingHost)); },
        [] { return double(JniCaller::jniCommonBoolCall("probeHasText", kRecordingHost, 1u)); },
        [] { return double(JniCaller::jniCommonBoolCall("probeUnsigned", kRecordingHost, "1")); },
        [] { return double(JniCaller::jniCommonBoolCall("isSignedIn", kMinimalHost)); },
        [] { return double(JniCaller::jniCommonBoolCall("isSignedIn", "not a/class//path")); },
        [] {
            // The C++ argument type decides which Java signature is looked up, and Java's numeric
            // conversions play no part: 1.0f asks for a float parameter and does not find the int
            // method, and the int 1 on the next line misses the float one.
            JniCaller::jniCommonVoidCall("probeInt", kRecordingHost, 1.0f);
            JniCaller::jniCommonVoidCall("probeFloat", kRecordingHost, 1);
            JniCaller::jniCommonVoidCall("showReview", kRecordingHost, true);
            JniCaller::jniCommonVoidCall("unlockAchievement", kRecordingHost);
            JniCaller::jniCommonVoidCall("submitScore", kRecordingHost, "b", true);
            JniCaller::jniCommonVoidCall("showReview", kMinimalHost);
            // The void calls have no result to check, so this zero only fills the table. That they
            // called nothing is shown by the log at the end of the test.
            return 0.0;
        },
    };
    for (const auto& call : calls) {
        EXPECT_EQ(call(), 0.0);
    }
    // Runs after all the failed lookups on the same thread, so it would break if one of them had
    // left its exception pending. Its line must be the only one in the log.
    JniCaller::jniCommonVoidCall("setVibrate", kMinimalHost);
    EXPECT_EQ(RecordedCalls(), Calls{"MinimalHost.setVibrate()"});
}

// A host method that throws gives 0, and the exception does not reach the next call.
TEST_F(JniCallerTest, ThrownExceptionIsClearedAndYieldsZero) {
    // The method records its call before it throws. The line "probeThrows(boom)" in the log
    // therefore shows that the zero comes from the exception and not from a failed lookup.
    EXPECT_EQ(JniCaller::jniCommonIntCall("probeThrows", kRecordingHost, "boom"), 0);
    EXPECT_EQ(JniCaller::jniCommonIntCall("probeCodePoints", kRecordingHost, "ok"), 2);
    EXPECT_EQ(RecordedCalls(), (Calls{"probeThrows(boom)", "probeCodePoints(ok)"}));
}

// Sets no process JVM for the scope's lifetime.
class ScopedNoProcessJavaVM {
public:
    // The initialiser list runs before the body, so the current JVM is saved before it is replaced
    // by null. The destructor must put it back, as the tests that follow use the same process JVM.
    ScopedNoProcessJavaVM() : m_saved(GetProcessJavaVM()) { SetProcessJavaVM(nullptr); }
    ~ScopedNoProcessJavaVM() { SetProcessJavaVM(m_saved); }

private:
    JavaVM* m_saved;
};

// Makes fourteen calls and adds six answers to results, in a fixed order that the attached-thread
// test relies on. The arguments are chosen so that each answer is nonzero when the host is
// reached, which separates a real answer from the zero of a call that did nothing.
void CallEveryForm(std::vector<double>& results) {
    const char* host = kRecordingHost;
    results.push_back(JniCaller::jniCommonIntCall("probeCodePoints", host, "abc"));
    results.push_back(JniCaller::jniCommonIntCall("probeTextFlag", host, "abc", false));
    results.push_back(JniCaller::jniCommonFloatCall("probeFloatAnswer", host));
    results.push_back(JniCaller::jniCommonBoolCall("probeUnsigned", host, 2u));
    results.push_back(JniCaller::jniCommonBoolCall("probeHasText", host, "abc"));
    // Makes isSignedIn answer true below, since false would look like a failed call. The last call
    // of this function sets it back.
    JniCaller::jniCommonVoidCall("setSignedInAnswer", host, true);
    results.push_back(JniCaller::jniCommonBoolCall("isSignedIn", host));
    JniCaller::jniCommonVoidCall("setVibrate", host);
    JniCaller::jniCommonVoidCall("unlockAchievement", host, "a");
    JniCaller::jniCommonVoidCall("probeTextFlagVoid", host, "a", true);
    JniCaller::jniCommonVoidCall("submitScore", host, "a", 1);
    JniCaller::jniCommonVoidCall("probeInt", host, 1);
    JniCaller::jniCommonVoidCall("probeFloat", host, 1.0f);
    JniCaller::jniCommonVoidCall("setSignedInAnswer", host, false);
}

TEST_F(JniCallerTest, WithoutJvmNothingIsCalled) {
    std::vector<double> results;
    {
        // The inner scope ends before the log is read, so the process JVM is back in place by
        // then.
        ScopedNoProcessJavaVM noJvm;
        CallEveryForm(results);
    }
    EXPECT_EQ(results, std::vector<double>(results.size(), 0.0));
    EXPECT_EQ(RecordedCalls(), Calls{});
}

// A thread that is not attached to the JVM has no environment; it is not attached for it.
TEST_F(JniCallerTest, OnAnUnattachedThreadNothingIsCalled) {
    std::vector<double> results;
    // Starts as true, so the check below fails unless the thread has really stored false.
    bool hadEnv = true;
    std::thread unattached([&] {
        CallEveryForm(results);
        // Asked after the calls and not before them, so it would also notice if one of the calls
        // had attached the thread.
        hadEnv = CurrentThreadJNIEnv() != nullptr;
    });
    // The join makes it certain that the thread has finished writing results and hadEnv before
    // this thread reads them.
    unattached.join();
    EXPECT_FALSE(hadEnv);
    EXPECT_EQ(results, std::vector<double>(results.size(), 0.0));
    EXPECT_EQ(RecordedCalls(), Calls{});
}

// The same calls from a thread attached by its owner do reach the host.
TEST_F(JniCallerTest, OnAnAttachedThreadCallsReachTheHost) {
    std::vector<double> results;
    std::thread attached([&] {
        JavaVM* vm = GetProcessJavaVM();
        void* env = nullptr;
        // On failure this returns from the lambda only. The test then goes on and fails again
        // below, because results is still empty.
        ASSERT_EQ(vm->AttachCurrentThread(&env, nullptr), JNI_OK);
        CallEveryForm(results);
        // A native thread that attached itself has to detach before it ends; the JVM would
        // otherwise keep it as a live thread.
        vm->DetachCurrentThread();
    });
    attached.join();
    // In the order of CallEveryForm: three code points in "abc", its length with the flag false,
    // the float answer, then true from probeUnsigned, probeHasText and isSignedIn, each stored as
    // 1.
    const std::vector<double> expected = {3, 3, 2.5, 1, 1, 1};
    EXPECT_EQ(results, expected);
    // Fourteen calls less the two to setSignedInAnswer leave twelve lines.
    EXPECT_EQ(RecordedCalls().size(), 12u);  // setSignedInAnswer is not recorded
}

}  // namespace
