/*
 * Checks the life of the host JVM from the C++ side: that a second one is refused, where the host
 * jar is looked for, which classes accept the natives, and what starting a host without a start
 * method does. The tests share the JVM made by the global test environment, so each must leave it
 * usable for the next.
 */
#include "host/JavaHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HostTestSupport.h"
#include "host/ProcessJavaVM.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

using namespace game;

namespace {

using quorvane::test::LogCapture;
using quorvane::test::ScopedEnv;

// The test environment's host is the process JVM; a second one cannot exist.
TEST(JavaHostTest, SecondJvmIsRefusedAndTheFirstStays) {
    JavaVM* first = GetProcessJavaVM();
    ASSERT_NE(first, nullptr);
    LogCapture log;
    EXPECT_EQ(JavaHost::Create(), nullptr);
    EXPECT_EQ(log.LinesContaining("already exists").size(), 1u);
    EXPECT_EQ(GetProcessJavaVM(), first);
    // The refused attempt must not detach this thread either, or later JNI calls from it would
    // have no environment.
    EXPECT_NE(CurrentThreadJNIEnv(), nullptr);
}

TEST(JavaHostTest, HostJarIsTheBuiltOneUnlessOverridden) {
    {
        ScopedEnv unset("QUORVANE_HOST_JAR", std::nullopt);
        const std::string jar = JavaHost::DefaultHostJarPath();
        EXPECT_TRUE(std::filesystem::exists(jar)) << jar;
        EXPECT_EQ(std::filesystem::path(jar).filename(), "quorvane-host.jar");
    }
    ScopedEnv other("QUORVANE_HOST_JAR", std::string("/opt/host.jar"));
    EXPECT_EQ(JavaHost::DefaultHostJarPath(), "/opt/host.jar");
}

TEST(JavaHostTest, NativesRegisterOnlyOnClassesThatDeclareThem) {
    JavaHost* host = host_test::TestHost();
    EXPECT_EQ(host->GetHostClass(), host_test::kRecordingHost);
    EXPECT_TRUE(host->RegisterNativesOn(host_test::kRecordingHost));
    EXPECT_FALSE(host->RegisterNativesOn(host_test::kMinimalHost));
    EXPECT_FALSE(host->RegisterNativesOn("org/quorvane/host/NoSuchHost"));
    // Both failed registrations make the JVM raise an exception, for the missing native method and
    // for the missing class. It must be cleared inside RegisterNativesOn, as few JNI functions may
    // be called while one is pending.
    EXPECT_FALSE(host->GetEnv()->ExceptionCheck());
}

// The recording host has no "start": starting it calls nothing and returns.
TEST(JavaHostTest, StartWithoutStartMethodDoesNothing) {
    host_test::ClearRecordedCalls();
    host_test::TestHost()->StartHost();
    EXPECT_TRUE(host_test::RecordedCalls().empty());
}

}  // namespace
