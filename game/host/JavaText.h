#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace game {

// Texts between the system's UTF-8 and Java strings. JNI's NewStringUTF takes Modified
// UTF-8, which writes a character outside the Basic Multilingual Plane as two 3-byte
// surrogates, so standard UTF-8 with 4-byte characters would arrive corrupted (or abort a
// checked JVM). The host calls therefore decode UTF-8 to UTF-16 here and use NewString.

// Decodes UTF-8 into UTF-16 exactly as Java's own decoder (new String(bytes, UTF_8)) does:
// each maximal ill-formed subpart (a stray continuation byte, a truncated or overlong
// sequence, a value above U+10FFFF) becomes one U+FFFD, and so does a whole encoded
// surrogate (three bytes ED A0..BF xx).
std::u16string Utf8ToUtf16(std::string_view utf8);

// A new local reference to the Java string of the UTF-8 text; null (with the JVM's
// OutOfMemoryError pending) when the JVM cannot allocate it.
jstring NewJavaStringFromUtf8(JNIEnv* env, std::string_view utf8);

}  // namespace game
