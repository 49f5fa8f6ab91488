/*
 * Checks the conversion of UTF-8 text to the UTF-16 that Java strings use, with one table of valid
 * and ill-formed inputs run through two tests. The first compares with code units written by hand,
 * the second with what Java's decoder makes of the same bytes. An error in the table and an error
 * in the converter are therefore unlikely to hide each other.
 */
#include "host/JavaText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "HostTestSupport.h"

using namespace game;

namespace {

// The texts are built from literals without a length, so a case containing a zero byte would be
// cut off at it.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Expected UTF-16 written out by hand from the code points.
const Utf8Case kCases[] = {
    {"ascii", "A1#@!Kim", u"A1#@!Kim"},
    {"hangul", "\xEA\xB9\x80", u"\uAE40"},
    {"four_byte_emoji", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
    {"highest_code_point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
    {"stray_continuation", "a\x80z", {u'a', 0xFFFD, u'z'}},
    {"truncated_at_end", "a\xE2\x82", {u'a', 0xFFFD}},
    {"truncated_then_ascii", "\xF0\x9F\x98z", {0xFFFD, u'z'}},
    {"overlong_slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
    {"overlong_three_byte", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
    {"encoded_surrogate", "\xED\xA0\x80", {0xFFFD}},
    {"surrogate_prefix_then_ascii", "\xED\xA0\x41", {0xFFFD, u'A'}},
    {"last_before_surrogates", "\xED\x9F\xBF", {0xD7FF}},
    {"above_max", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
    {"invalid_lead", "\xFF\xFE", {0xFFFD, 0xFFFD}},
    {"empty", "", u""},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.name;
}

class Utf8ToUtf16Test : public ::testing::TestWithParam<Utf8Case> {};

// Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00. For bad input the number of
// U+FFFD matters too: a cut-off F0 9F 98 counts as one and the "z" after it survives, while the
// overlong E0 80 AF gives three.
TEST_P(Utf8ToUtf16Test, DecodesCodePointsAndReplacesEachIllFormedPart) {
    EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// Java's own decoder (new String(bytes, UTF_8)) gives the same string as the host calls'
// conversion, so a text reaches the host as Java itself would have read it.
TEST_P(Utf8ToUtf16Test, MatchesJavasUtf8Decoder) {
    JNIEnv* env = host_test::MainEnv();
    const std::string& utf8 = GetParam().utf8;
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(utf8.size()));
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()),
                            reinterpret_cast<const jbyte*>(utf8.data()));
    jclass charsets = env->FindClass("java/nio/charset/StandardCharsets");
    jfieldID utf8Field = env->GetStaticFieldID(charsets, "UTF_8", "Ljava/nio/charset/Charset;");
    jobject charset = env->GetStaticObjectField(charsets, utf8Field);
    jclass stringClass = env->FindClass("java/lang/String");
    // This constructor replaces malformed bytes instead of throwing, so the ill-formed cases can
    // be compared as well.
    jmethodID constructor =
        env->GetMethodID(stringClass, "<init>", "([BLjava/nio/charset/Charset;)V");
    jobject javaDecoded = env->NewObject(stringClass, constructor, bytes, charset);
    ASSERT_FALSE(env->ExceptionCheck());

    jstring ours = NewJavaStringFromUtf8(env, utf8);
    ASSERT_NE(ours, nullptr);
    // String.equals compares every UTF-16 unit, so a different number of replacement characters
    // also fails.
    jmethodID equals = env->GetMethodID(stringClass, "equals", "(Ljava/lang/Object;)Z");
    EXPECT_TRUE(env->CallBooleanMethod(javaDecoded, equals, ours));
    ASSERT_FALSE(env->ExceptionCheck());

    // The main thread does not return to Java between tests, so local references would pile up
    // with each case unless deleted here.
    for (jobject ref : {static_cast<jobject>(ours), javaDecoded, static_cast<jobject>(stringClass),
                        charset, static_cast<jobject>(charsets), static_cast<jobject>(bytes)}) {
        env->DeleteLocalRef(ref);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which the name column has to respect.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8ToUtf16Test, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
