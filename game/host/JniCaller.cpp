/*
 * Calls static Java methods by name through two templates: CallStatic for calls without text and
 * CallStaticWithText for those with one. Both build a StaticMethod, which gets the thread's
 * environment, then the class, then the method, and they run the overload's lambda only if all
 * three were found. Afterwards they clear a thrown exception and replace the result with R{}. In
 * each overload the signature string and the arguments its lambda passes must agree, because JNI's
 * variadic calls check neither.
 */
#include "host/JniCaller.h"

#include <cstring>
#include <type_traits>

#include "host/JavaText.h"
#include "host/ProcessJavaVM.h"

namespace game {

namespace {

// A text argument of a call, converted when the call's lookup has succeeded and deleted when
// the call is over.
class JavaTextArg {
public:
    // A null text becomes "", so the Java method receives an empty string and not null. When the
    // conversion fails, m_string stays null and the exception is still pending; CallStaticWithText
    // clears it.
    JavaTextArg(JNIEnv* env, const char* utf8)
        : m_env(env), m_string(NewJavaStringFromUtf8(env, utf8 != nullptr ? utf8 : "")) {}
    // Local references are otherwise freed only when native code returns to Java or the thread
    // detaches, so on a long-lived native thread they would pile up with each call.
    ~JavaTextArg() {
        if (m_string != nullptr) {
            m_env->DeleteLocalRef(m_string);
        }
    }
    // A copy would delete the same local reference a second time.
    JavaTextArg(const JavaTextArg&) = delete;
    JavaTextArg& operator=(const JavaTextArg&) = delete;

    jstring get() const { return m_string; }
    bool ok() const { return m_string != nullptr; }

private:
    JNIEnv* m_env;
    jstring m_string;
};

// The looked-up class and method of one call; the class's local reference is deleted at the
// end of the call.
struct StaticMethod {
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID method = nullptr;

    // Each step that fails returns with method still null, which is what found() tests. The order
    // is fixed: the class lookup needs the environment, and the method lookup needs the class.
    StaticMethod(const char* name, const char* classPath, const char* signature) {
        env = CurrentThreadJNIEnv();
        if (env == nullptr || name == nullptr || classPath == nullptr) {
            // Also reached with a valid environment but a null name or class path; all three
            // members are then null and the destructor has nothing to release.
            env = nullptr;
            return;
        }
        cls = env->FindClass(classPath);
        if (cls == nullptr) {
            // The failed lookup leaves its exception pending, and most JNI functions must not be
            // called while one is.
            env->ExceptionClear();  // NoClassDefFoundError
            return;
        }
        // The name and the signature must both match, so an overload with other parameters is not
        // found. This lookup also initialises the class if needed, so a static initialiser that
        // throws ends up here as well.
        method = env->GetStaticMethodID(cls, name, signature);
        if (method == nullptr) {
            env->ExceptionClear();  // NoSuchMethodError
        }
    }
    ~StaticMethod() {
        // The class can be set while the method is not, so the release depends on cls and not on
        // found(). A non-null cls implies a non-null env.
        if (cls != nullptr) {
            env->DeleteLocalRef(cls);
        }
    }
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    // True implies that env and cls are valid too, since method is set last.
    bool found() const { return method != nullptr; }

    // A host method that threw: the exception is dropped and the call counts as failed.
    bool ClearThrown() const {
        // Dereferences env without a test, so call it only after found() has returned true.
        if (!env->ExceptionCheck()) {
            return false;
        }
        env->ExceptionClear();
        return true;
    }
};

// Looks the method up and, when found, runs `call(env, cls, method)`; the result type R is
// value-initialised (0, 0.0f, false) on every failure.
template <typename R, typename Call>
R CallStatic(const char* name, const char* classPath, const char* signature, Call&& call) {
    StaticMethod target(name, classPath, signature);
    if (!target.found()) {
        return R{};
    }
    if constexpr (std::is_void_v<R>) {
        // With no result to replace, the answer of ClearThrown is dropped; the call is still
        // needed to clear the exception.
        call(target.env, target.cls, target.method);
        target.ClearThrown();
    } else {
        // The value is stored first and handed on only after the exception check, because what JNI
        // returns from a method that threw is meaningless.
        const R result = call(target.env, target.cls, target.method);
        return target.ClearThrown() ? R{} : result;
    }
}

// The same with one text argument, converted only once the lookup has succeeded and
// deleted right after the call: `call(env, cls, method, jstring)`.
template <typename R, typename Call>
R CallStaticWithText(const char* name, const char* classPath, const char* signature,
                     const char* text, Call&& call) {
    StaticMethod target(name, classPath, signature);
    if (!target.found()) {
        return R{};
    }
    // Declared after target, so it is destroyed first: the string's reference goes before the
    // class's, and both while the environment is in use.
    const JavaTextArg arg(target.env, text);
    if (!arg.ok()) {
        target.env->ExceptionClear();  // OutOfMemoryError
        return R{};
    }
    if constexpr (std::is_void_v<R>) {
        call(target.env, target.cls, target.method, arg.get());
        target.ClearThrown();
    } else {
        const R result = call(target.env, target.cls, target.method, arg.get());
        return target.ClearThrown() ? R{} : result;
    }
}

}  // namespace

int JniCaller::jniCommonIntCall(const char* method, const char* classPath, const char* text) {
    return CallStaticWithText<int>(
        method, classPath, "(Ljava/lang/String;)I", text,
        [](JNIEnv* env, jclass cls, jmethodID id, jstring s) {
            return static_cast<int>(env->CallStaticIntMethod(cls, id, s));
        });
}

int JniCaller::jniCommonIntCall(const char* method, const char* classPath, const char* text,
                                bool flag) {
    return CallStaticWithText<int>(method, classPath, "(Ljava/lang/String;Z)I", text,
                                   [flag](JNIEnv* env, jclass cls, jmethodID id, jstring s) {
                                       // The flag is cast to jboolean to match the Z in the
                                       // signature; C varargs then widen it to int, which is how
                                       // JNI reads it back.
                                       return static_cast<int>(env->CallStaticIntMethod(
                                           cls, id, s, static_cast<jboolean>(flag)));
                                   });
}

void JniCaller::jniCommonVoidCall(const char* method, const char* classPath) {
    CallStatic<void>(method, classPath, "()V", [](JNIEnv* env, jclass cls, jmethodID id) {
        env->CallStaticVoidMethod(cls, id);
    });
}

void JniCaller::jniCommonVoidCall(const char* method, const char* classPath, const char* text) {
    CallStaticWithText<void>(method, classPath, "(Ljava/lang/String;)V", text,
                             [](JNIEnv* env, jclass cls, jmethodID id, jstring s) {
                                 env->CallStaticVoidMethod(cls, id, s);
                             });
}

void JniCaller::jniCommonVoidCall(const char* method, const char* classPath, const char* text,
                                  bool flag) {
    CallStaticWithText<void>(method, classPath, "(Ljava/lang/String;Z)V", text,
                             [flag](JNIEnv* env, jclass cls, jmethodID id, jstring s) {
                                 env->CallStaticVoidMethod(cls, id, s, static_cast<jboolean>(flag));
                             });
}

void JniCaller::jniCommonVoidCall(const char* method, const char* classPath, const char* text,
                                  int value) {
    CallStaticWithText<void>(method, classPath, "(Ljava/lang/String;I)V", text,
                             [value](JNIEnv* env, jclass cls, jmethodID id, jstring s) {
                                 env->CallStaticVoidMethod(cls, id, s, static_cast<jint>(value));
                             });
}

void JniCaller::jniCommonVoidCall(const char* method, const char* classPath, int value) {
    CallStatic<void>(method, classPath, "(I)V", [value](JNIEnv* env, jclass cls, jmethodID id) {
        env->CallStaticVoidMethod(cls, id, static_cast<jint>(value));
    });
}

void JniCaller::jniCommonVoidCall(const char* method, const char* classPath, float value) {
    // Passed as a jvalue: through C varargs a float would travel promoted to double.
    CallStatic<void>(method, classPath, "(F)V", [value](JNIEnv* env, jclass cls, jmethodID id) {
        jvalue arg;
        arg.f = value;
        // The A variant reads its arguments from a jvalue array; with a single parameter, the
        // address of one jvalue is enough.
        env->CallStaticVoidMethodA(cls, id, &arg);
    });
}

// A bool argument selects this overload by exact match, ahead of the int and float ones. Passing
// an int flag such as 1 would instead look for a method with signature "(I)V".
void JniCaller::jniCommonVoidCall(const char* method, const char* classPath, bool flag) {
    CallStatic<void>(method, classPath, "(Z)V", [flag](JNIEnv* env, jclass cls, jmethodID id) {
        env->CallStaticVoidMethod(cls, id, static_cast<jboolean>(flag));
    });
}

float JniCaller::jniCommonFloatCall(const char* method, const char* classPath) {
    return CallStatic<float>(method, classPath, "()F", [](JNIEnv* env, jclass cls, jmethodID id) {
        return static_cast<float>(env->CallStaticFloatMethod(cls, id));
    });
}

bool JniCaller::jniCommonBoolCall(const char* method, const char* classPath) {
    return CallStatic<bool>(method, classPath, "()Z", [](JNIEnv* env, jclass cls, jmethodID id) {
        return env->CallStaticBooleanMethod(cls, id) != JNI_FALSE;
    });
}

bool JniCaller::jniCommonBoolCall(const char* method, const char* classPath, unsigned int value) {
    return CallStatic<bool>(method, classPath, "(I)Z",
                            [value](JNIEnv* env, jclass cls, jmethodID id) {
                                jint bits;
                                static_assert(sizeof(bits) == sizeof(value));
                                // Copies the bits unchanged, so values above 2147483647 arrive
                                // negative: 4294967295 becomes -1 and 3000000000 becomes
                                // -1294967296. The static_assert guards the equal sizes that this
                                // needs.
                                std::memcpy(&bits, &value, sizeof(bits));
                                return env->CallStaticBooleanMethod(cls, id, bits) != JNI_FALSE;
                            });
}

bool JniCaller::jniCommonBoolCall(const char* method, const char* classPath, const char* text) {
    return CallStaticWithText<bool>(method, classPath, "(Ljava/lang/String;)Z", text,
                                    [](JNIEnv* env, jclass cls, jmethodID id, jstring s) {
                                        return env->CallStaticBooleanMethod(cls, id, s) !=
                                               JNI_FALSE;
                                    });
}

}  // namespace game
