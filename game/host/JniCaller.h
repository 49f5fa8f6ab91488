#pragma once

namespace game {

// Calls of static methods of the host's Java classes, one member per JNI signature. Every
// member takes the method name first and the slash-separated class path second, then the
// method's arguments. Texts are UTF-8 (a null text is passed as the empty text).
//
// Each call runs on the JNI environment of the calling thread and looks the class and the
// method up again; nothing is cached. When there is no JVM, the calling thread is not
// attached to it, or the class or a method of that name and signature is missing, nothing is
// called and the result is 0 or false. A Java exception that a host method lets escape is
// cleared, so that it cannot break the thread's next JNI call, and the result is then 0 or
// false too. Nothing is logged.
class JniCaller {
public:
    // "(Ljava/lang/String;)I"
    static int jniCommonIntCall(const char* method, const char* classPath, const char* text);
    // "(Ljava/lang/String;Z)I"
    static int jniCommonIntCall(const char* method, const char* classPath, const char* text,
                                bool flag);

    // "()V"
    static void jniCommonVoidCall(const char* method, const char* classPath);
    // "(Ljava/lang/String;)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const char* text);
    // "(Ljava/lang/String;Z)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const char* text,
                                  bool flag);
    // "(Ljava/lang/String;I)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, const char* text,
                                  int value);
    // "(I)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, int value);
    // "(F)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, float value);
    // "(Z)V"
    static void jniCommonVoidCall(const char* method, const char* classPath, bool flag);

    // "()F"
    static float jniCommonFloatCall(const char* method, const char* classPath);

    // "()Z"
    static bool jniCommonBoolCall(const char* method, const char* classPath);
    // "(I)Z": the value's 32 bits arrive as Java's (signed) int.
    static bool jniCommonBoolCall(const char* method, const char* classPath, unsigned int value);
    // "(Ljava/lang/String;)Z"
    static bool jniCommonBoolCall(const char* method, const char* classPath, const char* text);
};

}  // namespace game
