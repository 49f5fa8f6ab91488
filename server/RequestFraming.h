#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cipher/AESEncrypt.h"
#include "server/RequestTable.h"

namespace server {

// The client sends a request with no terminator and no length, then waits for the reply and
// the close. Whether the bytes read so far are a whole request follows from the code's row:
// the count of "&" for the plain form, whole cipher blocks that decipher to a payload ending
// in "&" for the enciphered one.
enum class Framing {
    NeedMore,           // wait for more bytes
    Complete,           // answer now
    CompleteWhenQuiet,  // whole unless more bytes follow at once (an open last field)
    Malformed,          // no more bytes can make this a request: answer with a failure
};

// The longest request the server reads.
inline constexpr std::size_t kMaxRequestBytes = 8192;

// Frames and decodes requests with its own field cipher (the cipher keeps state: one decoder
// per thread).
class RequestDecoder {
public:
    // key: the 16-character field key.
    explicit RequestDecoder(const std::string& key);
    bool IsKeyed() const { return m_keyed; }

    Framing Assess(std::string_view bytes);
    // The request, or nothing with *problem set to the result code of the failure reply.
    std::optional<ServerRequest> Decode(std::string_view bytes, const char** problem);

private:
    // The deciphered payload without its padding, or nothing when the hexadecimal is not
    // whole blocks of upper-case digits.
    std::optional<std::string> Decipher(std::string_view hex, bool* padded);

    game::CAESEncrypt m_cipher;
    bool m_keyed;
};

// The failure reply for a code's row (null for an unknown code).
std::string FailureReply(const RequestRow* row, const char* result);

}  // namespace server
