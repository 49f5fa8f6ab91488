/*
 * Lets Java call into the game: RegisterHostNatives binds static native methods of the host class
 * to the Native functions here. Each of those converts its JNI arguments to plain C++ values, byte
 * arrays through CopyByteArrayText, and passes them straight to the HostCallbacks function of the
 * same name. Registration must come before Java first calls one of these methods, or the JVM may
 * find no implementation for it.
 */
#include "host/NativeEntryPoints.h"

#include <algorithm>
#include <vector>

#include "host/HostCallbacks.h"

namespace game {

// Returns an owned copy, so nothing refers to the Java array afterwards. A null array and a failed
// element access both give an empty text, which callers cannot tell apart from an empty array.
std::string CopyByteArrayText(JNIEnv* env, jbyteArray bytes) {
    if (bytes == nullptr) {
        return std::string();
    }
    const jsize length = env->GetArrayLength(bytes);
    jbyte* elements = env->GetByteArrayElements(bytes, nullptr);
    if (elements == nullptr) {
        env->ExceptionClear();  // OutOfMemoryError
        return std::string();
    }
    // The extra byte is the terminator: an array of 5 bytes gives a buffer of 6 whose last byte
    // stays zero.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    std::copy(elements, elements + length, buffer.begin());
    env->ReleaseByteArrayElements(bytes, elements, JNI_ABORT);
    // Built from a C pointer, so the text stops at the first zero: the bytes 'a', 0, 'b' give "a".
    return std::string(buffer.data());
}

namespace {

void JNICALL NativeSetData(JNIEnv* env, jclass, jbyteArray key, jbyteArray value) {
    // The strings are locals of this function, so the pointers given to the callback are valid
    // only until it returns; the same holds for the other text entry points.
    const std::string keyText = CopyByteArrayText(env, key);
    const std::string valueText = CopyByteArrayText(env, value);
    HostCallbacks::SetData(keyText.c_str(), valueText.c_str());
}

void JNICALL NativeLoginSuccess(JNIEnv* env, jclass, jboolean finished, jboolean success,
                                jbyteArray text) {
    const std::string signIn = CopyByteArrayText(env, text);
    HostCallbacks::LoginSuccess(finished != JNI_FALSE, success != JNI_FALSE, signIn.c_str());
}

void JNICALL NativeSetButtonEnable(JNIEnv*, jclass, jint code) {
    HostCallbacks::SetButtonEnable(static_cast<int>(code));
}

void JNICALL NativeSendResult(JNIEnv*, jclass, jboolean ok) {
    HostCallbacks::SendResult(ok != JNI_FALSE);
}

void JNICALL NativeSendReceiptNumber(JNIEnv* env, jclass, jbyteArray receipt) {
    const std::string text = CopyByteArrayText(env, receipt);
    HostCallbacks::SendReceiptNumber(text.c_str());
}

void JNICALL NativeSendViewAdUDP(JNIEnv*, jclass) {
    HostCallbacks::SendViewAdUDP();
}

void JNICALL NativeShowNotice(JNIEnv* env, jclass, jbyteArray text) {
    const std::string notice = CopyByteArrayText(env, text);
    HostCallbacks::ShowNotice(notice.c_str());
}

void JNICALL NativeShowBillingDialog(JNIEnv* env, jclass, jbyteArray productId) {
    const std::string product = CopyByteArrayText(env, productId);
    HostCallbacks::ShowBillingDialog(product.c_str());
}

}  // namespace

// The function pointers lose their types in the casts, so each signature string must be kept in
// step with its function's parameters by hand: "(ZZ[B)V" stands for two jboolean and one
// jbyteArray, after the environment and the class.
bool RegisterHostNatives(JNIEnv* env, jclass hostClass) {
    // JNINativeMethod's fields are char* in older JNI headers.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("SetData"), const_cast<char*>("([B[B)V"),
         reinterpret_cast<void*>(&NativeSetData)},
        {const_cast<char*>("LoginSuccess"), const_cast<char*>("(ZZ[B)V"),
         reinterpret_cast<void*>(&NativeLoginSuccess)},
        {const_cast<char*>("SetButtonEnable"), const_cast<char*>("(I)V"),
         reinterpret_cast<void*>(&NativeSetButtonEnable)},
        {const_cast<char*>("SendResult"), const_cast<char*>("(Z)V"),
         reinterpret_cast<void*>(&NativeSendResult)},
        {const_cast<char*>("SendReceiptNumber"), const_cast<char*>("([B)V"),
         reinterpret_cast<void*>(&NativeSendReceiptNumber)},
        {const_cast<char*>("SendViewAdUDP"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&NativeSendViewAdUDP)},
    };
    if (env == nullptr || hostClass == nullptr) {
        return false;
    }
    if (env->RegisterNatives(hostClass, methods, sizeof(methods) / sizeof(methods[0])) != JNI_OK) {
        env->ExceptionClear();  // NoSuchMethodError
        return false;
    }
    // The notice and the billing dialog are the desktop host's own, not device entry points:
    // a host class without them is whole.
    const JNINativeMethod desktopOnly[] = {
        {const_cast<char*>("ShowNotice"), const_cast<char*>("([B)V"),
         reinterpret_cast<void*>(&NativeShowNotice)},
        {const_cast<char*>("ShowBillingDialog"), const_cast<char*>("([B)V"),
         reinterpret_cast<void*>(&NativeShowBillingDialog)},
    };
    // Registered one at a time, so a class that declares only one of the two still gets that one;
    // a failure is cleared and does not change the result.
    for (const JNINativeMethod& method : desktopOnly) {
        if (env->RegisterNatives(hostClass, &method, 1) != JNI_OK) {
            env->ExceptionClear();
        }
    }
    return true;
}

}  // namespace game
