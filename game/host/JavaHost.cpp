#include "host/JavaHost.h"

#include <cstdlib>
#include <utility>

#include "base/Log.h"
#include "engine/platform/Language.h"
#include "host/HostCallThread.h"
#include "host/HostSettings.h"
#include "host/JniCaller.h"
#include "host/NativeEntryPoints.h"
#include "host/ProcessJavaVM.h"

#if defined(__SANITIZE_ADDRESS__)
// A program that starts a JVM runs under AddressSanitizer only when ASan leaves SIGSEGV to
// the JVM, which takes and handles it on purpose (null checks, safepoint polls), and when the
// JVM's allocations, never freed before exit, are not reported as leaks. The environment's
// ASAN_OPTIONS still override these defaults.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
#endif

namespace game {

namespace {

// Options every host JVM gets: the game keeps its own signals (-Xrs: no JVM handlers for
// SIGINT, SIGTERM, SIGHUP, SIGQUIT), and a host that answers a few calls needs little heap,
// one collector thread and no optimising compiler.
const char* const kBuiltInOptions[] = {"-Xrs", "-Xmx128m", "-XX:+UseSerialGC",
                                       "-XX:TieredStopAtLevel=1", "-Djava.awt.headless=true"};

bool JavaVmExists() {
    JavaVM* vms[1] = {};
    jsize count = 0;
    return JNI_GetCreatedJavaVMs(vms, 1, &count) == JNI_OK && count > 0;
}

}  // namespace

std::string JavaHost::DefaultHostJarPath() {
    if (const char* jar = std::getenv("QUORVANE_HOST_JAR"); jar != nullptr && *jar != '\0') {
        return jar;
    }
    return QUORVANE_HOST_JAR_DEFAULT;
}

std::unique_ptr<JavaHost> JavaHost::Create(const JavaHostOptions& options) {
    if (JavaVmExists()) {
        base::log("JavaHost::Create a JVM already exists in this process");
        return nullptr;
    }
    const std::string classPathOption =
        "-Djava.class.path=" +
        (options.classPath.empty() ? DefaultHostJarPath() : options.classPath);
    // The host's notices over the game speak the game's language (--lang may differ from the
    // locale the JVM reads).
    const std::string languageOption =
        std::string("-Dquorvane.language=") + engine::Language::getCurrentLanguageCode();
    std::vector<JavaVMOption> vmOptions;
    vmOptions.push_back({const_cast<char*>(classPathOption.c_str()), nullptr});
    vmOptions.push_back({const_cast<char*>(languageOption.c_str()), nullptr});
    for (const char* option : kBuiltInOptions) {
        vmOptions.push_back({const_cast<char*>(option), nullptr});
    }
    for (const std::string& option : options.jvmOptions) {
        vmOptions.push_back({const_cast<char*>(option.c_str()), nullptr});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    void* env = nullptr;
    const jint created = JNI_CreateJavaVM(&vm, &env, &args);
    if (created != JNI_OK) {
        base::log("JavaHost::Create JNI_CreateJavaVM failed (%d)", static_cast<int>(created));
        return nullptr;
    }
    const std::string hostClass =
        options.hostClass.empty() ? CurrentHostSettings().hostClassPath : options.hostClass;
    std::unique_ptr<JavaHost> host(new JavaHost(vm, static_cast<JNIEnv*>(env), hostClass));
    if (!host->RegisterNativesOn(hostClass)) {
        base::log("JavaHost::Create host class %s not found or without the native entry points",
                  hostClass.c_str());
        return nullptr;  // the destructor destroys the JVM
    }
    SetProcessJavaVM(vm);
    if (options.callsOnHostThread) {
        host->m_callThread = std::make_unique<HostCallThread>(vm);
    }
    return host;
}

JavaHost::JavaHost(JavaVM* vm, JNIEnv* env, std::string hostClass)
    : m_vm(vm), m_env(env), m_hostClass(std::move(hostClass)) {}

JavaHost::~JavaHost() {
    m_callThread.reset();
    if (GetProcessJavaVM() == m_vm) {
        JniCaller::jniCommonVoidCall("stop", m_hostClass.c_str());
    }
    SetProcessJavaVM(nullptr);
    m_vm->DestroyJavaVM();
}

void JavaHost::StartHost() {
    JniCaller::jniCommonVoidCall("start", m_hostClass.c_str());
}

bool JavaHost::RegisterNativesOn(const std::string& classPath) {
    jclass cls = m_env->FindClass(classPath.c_str());
    if (cls == nullptr) {
        m_env->ExceptionClear();
        return false;
    }
    const bool registered = RegisterHostNatives(m_env, cls);
    m_env->DeleteLocalRef(cls);
    return registered;
}

}  // namespace game
