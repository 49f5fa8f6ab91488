#pragma once

#include <string>

#include "cipher/AESEncrypt.h"
#include "util/LinkSettings.h"

// Request texts as an in-test server received them, in a form a test can compare. Header-only
// because they use the client's field cipher, and the support library links nothing of the
// client (every test program links the support library).
namespace quorvane::test {

// The payload of an enciphered request text "code&HEX", deciphered with the field key
// setting, trailing padding removed.
inline std::string DecipheredPayload(const std::string& requestText) {
    const std::size_t separator = requestText.find('&');
    if (separator == std::string::npos) {
        return "(no separator)";
    }
    game::CAESEncrypt cipher;
    if (!cipher.Initialize(game::ReadFieldKeySetting().c_str())) {
        return "(no key)";
    }
    const std::string hex = requestText.substr(separator + 1);
    return cipher.TrimRight(cipher.Decrypt(hex.c_str()));
}

// Plain requests as they stand; the enciphered ones (0199, 0202, 0203, 0504) as their code,
// "&" and the deciphered payload.
inline std::string ReadableRequest(const std::string& request) {
    for (const char* code : {"0199", "0202", "0203", "0504"}) {
        if (request.rfind(code, 0) == 0 && request.size() > 5) {
            return std::string(code) + "&" + DecipheredPayload(request);
        }
    }
    return request;
}

// Whether the bytes received so far are a whole request, for requests that end with "&" or
// are "code&" followed by whole cipher blocks (32 hexadecimal digits each).
inline bool EndsWithSeparatorOrCipherBlocks(const std::string& received) {
    return !received.empty() &&
           (received.back() == '&' || (received.size() > 5 && (received.size() - 5) % 32 == 0));
}

}  // namespace quorvane::test
