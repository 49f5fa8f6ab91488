#pragma once

#include <jni.h>

namespace game {

// The JVM of this process, as the host calls see it. JavaHost sets it when it has created
// the JVM and clears it before destroying it; with none set, no host method is called.
// Thread-safe.
void SetProcessJavaVM(JavaVM* vm);
JavaVM* GetProcessJavaVM();

// The JNI environment of the calling thread: null when no JVM is set or when this thread is
// not attached to it. Threads are never attached implicitly.
JNIEnv* CurrentThreadJNIEnv();

}  // namespace game
