#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace game {

class HostCallThread;

// The host activity's JVM inside this process: created with JNI_CreateJavaVM, the host jar on
// its class path, the host class found and the native entry points registered on it. While
// it lives, it is the process JVM of the host calls (host/ProcessJavaVM.h).
//
// A process can create a JVM once (the JDK cannot create a second one, even after the first
// was destroyed). The thread that creates the host is attached to the JVM and is the one
// that must destroy it; on a desktop that is the frame-loop thread, where the screens' host
// calls run.
struct JavaHostOptions {
    // The class path of the JVM (jars separated by ":"); empty: DefaultHostJarPath().
    std::string classPath;
    // The host activity class; empty: the host class setting (host/HostSettings.h).
    std::string hostClass;
    // Further JVM options ("-Xcheck:jni", "-Dname=value", ...), after the built-in ones.
    std::vector<std::string> jvmOptions;
    // The host calls whose answer the game does not read run on a host call thread of this
    // host (host/HostCallThread.h) instead of the thread that makes them.
    bool callsOnHostThread = false;
};

class JavaHost {
public:
    // The host jar: $QUORVANE_HOST_JAR, else the jar built with this program.
    static std::string DefaultHostJarPath();

    // Null (with one log line) when a JVM already exists, the JVM cannot be created, the host
    // class is not on the class path or does not declare the native entry points.
    static std::unique_ptr<JavaHost> Create(const JavaHostOptions& options = {});

    // Lets the host call thread run the calls made so far and ends it, calls the host class's
    // "stop" ("()V", when it has one) so that no host thread calls an entry point any more,
    // then destroys the JVM. Runs on the creating thread.
    ~JavaHost();
    JavaHost(const JavaHost&) = delete;
    JavaHost& operator=(const JavaHost&) = delete;

    // Calls the host class's "start" ("()V", when it has one): the activity's start, where
    // the desktop host delivers the device facts.
    void StartHost();

    // Registers the native entry points on one more class (a test host); false when the
    // class is missing or lacks one of them.
    bool RegisterNativesOn(const std::string& classPath);

    JavaVM* GetJavaVM() const { return m_vm; }
    // The creating thread's environment.
    JNIEnv* GetEnv() const { return m_env; }
    const std::string& GetHostClass() const { return m_hostClass; }

private:
    JavaHost(JavaVM* vm, JNIEnv* env, std::string hostClass);

    JavaVM* m_vm;
    JNIEnv* m_env;
    std::string m_hostClass;
    std::unique_ptr<HostCallThread> m_callThread;
};

}  // namespace game
