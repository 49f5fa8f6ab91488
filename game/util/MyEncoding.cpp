#include "util/MyEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "util/Alert.h"
#include "util/Printf.h"

namespace game {

namespace {

constexpr const char* kCp949 = "CP949";
constexpr const char* kUtf8 = "utf-8";
constexpr const char* kHexDigits = "0123456789ABCDEF";

// Converts a NUL-terminated text between the two sets into converted (the buffer's text,
// also after a failure, for the log); false on failure.
// The buffer is 3n + 2 bytes of which 2n + 2 are offered to the converter: CP949 -> UTF-8
// grows a text by at most half (two bytes become at most three), UTF-8 -> CP949 never grows
// it, so any valid text fits, and the bytes never offered keep the buffer NUL-terminated.
bool ConvertText(const char* from, const char* to, const char* input, std::string& converted) {
    const size_t n = std::strlen(input);
    if (n > (SIZE_MAX - 2) / 3) {
        converted.clear();
        return false;
    }
    std::vector<char> buffer(3 * n + 2, '\0');
    const int result = CMyEncoding::code_convert(from, to, input, n, buffer.data(), 2 * n + 2);
    converted = buffer.data();
    return result == 0;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

int CMyEncoding::code_convert(const char* from, const char* to, const char* in, size_t inLength,
                              char* out, size_t outSize) {
    if (out != nullptr && outSize > 0) {
        std::memset(out, 0, outSize);
    }
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return -1;
    }
    const std::string input(in != nullptr ? in : "", in != nullptr ? inLength : 0);
    // With no room at all there is nowhere for a converted byte to go, and iconv aborts the
    // process when handed no output buffer: any input does not fit, as in a buffer too small,
    // and an empty one is converted already.
    if (out == nullptr || outSize == 0) {
        iconv_close(converter);
        if (input.empty()) {
            return 0;
        }
        ShowAlert("Alert", Printf("code_convert from(%s) error inbuf(%s) EILSEQ(%d)", from,
                                  input.c_str(), E2BIG));
        return -1;
    }
    // iconv's interface is not const-correct; it only reads the input.
    char* inCursor = const_cast<char*>(in != nullptr ? in : "");
    size_t inLeft = in != nullptr ? inLength : 0;
    char* outCursor = out;
    size_t outLeft = out != nullptr ? outSize : 0;
    const size_t converted = iconv(converter, &inCursor, &inLeft, &outCursor, &outLeft);
    if (converted == static_cast<size_t>(-1)) {
        const int error = errno;
        iconv_close(converter);
        ShowAlert("Alert", Printf("code_convert from(%s) error inbuf(%s) EILSEQ(%d)", from,
                                  input.c_str(), error));
        return -1;
    }
    const std::string output(out != nullptr ? out : "", (out != nullptr ? outSize : 0) - outLeft);
    base::logVerbose("code_convert from(%s) to(%s) in(%s) in_len(%d->%d) out(%s) out_len(%d->%d)",
                     from, to, input.c_str(), static_cast<int>(inLength), static_cast<int>(inLeft),
                     output.c_str(), static_cast<int>(outSize), static_cast<int>(outLeft));
    iconv_close(converter);
    return 0;
}

std::string CMyEncoding::a2u(const char* text) {
    const char* input = text != nullptr ? text : "";
    std::string converted;
    const bool ok = ConvertText(kCp949, kUtf8, input, converted);
    base::logVerbose("::a2u in(%s) out(%s)", input, converted.c_str());
    return ok ? converted : std::string();
}

std::string CMyEncoding::u2a(const char* text) {
    const char* input = text != nullptr ? text : "";
    std::string converted;
    const bool ok = ConvertText(kUtf8, kCp949, input, converted);
    base::logVerbose("::u2a in(%s) out(%s)", input, converted.c_str());
    return ok ? converted : std::string();
}

void CMyEncoding::Char2Hex(unsigned char byte, char* out) {
    out[0] = kHexDigits[byte >> 4];
    out[1] = kHexDigits[byte & 0x0F];
    out[2] = '\0';
}

void CMyEncoding::Hex2Char(const char* text, unsigned char& byte) {
    byte = 0;
    for (int i = 0; i < 2; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0) {
            return;  // also at the NUL, so a lone last digit is read alone
        }
        byte = static_cast<unsigned char>((byte << 4) + digit);
    }
}

std::string CMyEncoding::CharStr2HexStr(const char* text) {
    std::string hex;
    if (text == nullptr) {
        return hex;
    }
    hex.reserve(2 * std::strlen(text));
    char pair[3];
    for (const char* p = text; *p != '\0'; ++p) {
        Char2Hex(static_cast<unsigned char>(*p), pair);
        hex.append(pair, 2);
    }
    return hex;
}

std::string CMyEncoding::HexStr2CharStr(const char* text) {
    std::string bytes;
    if (text == nullptr) {
        return bytes;
    }
    const size_t length = std::strlen(text);
    bytes.reserve(length / 2 + 1);
    for (size_t i = 0; i < length; i += 2) {
        unsigned char byte = 0;
        Hex2Char(text + i, byte);
        if (byte == 0) {
            break;  // the decoded text ends at its first zero byte
        }
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

}  // namespace game
