/*
 * Holds the process's JVM pointer in one atomic, stored with release and loaded with acquire
 * order; CurrentThreadJNIEnv asks that JVM for the calling thread's environment and turns any
 * GetEnv error into null.
 */
#include "host/ProcessJavaVM.h"

#include <atomic>

namespace game {

namespace {

std::atomic<JavaVM*> g_processJavaVM{nullptr};

}  // namespace

void SetProcessJavaVM(JavaVM* vm) {
    g_processJavaVM.store(vm, std::memory_order_release);
}

JavaVM* GetProcessJavaVM() {
    return g_processJavaVM.load(std::memory_order_acquire);
}

JNIEnv* CurrentThreadJNIEnv() {
    JavaVM* vm = GetProcessJavaVM();
    if (vm == nullptr) {
        return nullptr;
    }
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

}  // namespace game
