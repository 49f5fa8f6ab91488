#include "host/JavaText.h"

#include <cstdint>

namespace game {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The second byte's allowed range for each lead byte, which rules out overlong forms and
// values above U+10FFFF at the first byte where they show. Surrogates (lead 0xED, second byte
// 0xA0 and up) are let through here and replaced once complete: Java's decoder counts an
// encoded surrogate as one ill-formed unit.
struct LeadRule {
    int length;  // bytes of the whole sequence, 0 for a byte that cannot lead
    uint8_t secondLow;
    uint8_t secondHigh;
};

LeadRule RuleForLead(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (lead == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (lead >= 0xE1 && lead <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (lead == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (lead >= 0xF1 && lead <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (lead == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

void AppendCodePoint(std::u16string& out, uint32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        const LeadRule rule = RuleForLead(lead);
        if (rule.length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        uint32_t codePoint = lead & (0xFF >> (rule.length + 1));
        size_t taken = 1;
        // A maximal subpart ends at the first byte that cannot continue the sequence; that
        // byte is not consumed and starts the next character.
        for (; taken < static_cast<size_t>(rule.length) && i + taken < utf8.size(); ++taken) {
            const auto next = static_cast<uint8_t>(utf8[i + taken]);
            const uint8_t low = taken == 1 ? rule.secondLow : 0x80;
            const uint8_t high = taken == 1 ? rule.secondHigh : 0xBF;
            if (next < low || next > high) {
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (taken == static_cast<size_t>(rule.length) && !surrogate) {
            AppendCodePoint(out, codePoint);
        } else {
            out.push_back(kReplacement);
        }
        i += taken;
    }
    return out;
}

jstring NewJavaStringFromUtf8(JNIEnv* env, std::string_view utf8) {
    const std::u16string utf16 = Utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                          static_cast<jsize>(utf16.size()));
}

}  // namespace game
