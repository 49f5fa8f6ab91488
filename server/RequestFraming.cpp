#include "server/RequestFraming.h"

#include <algorithm>

#include "server/ResultCodes.h"

namespace server {

namespace {

constexpr std::string_view kHeader = "0000";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsUpperHex(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F');
}

std::vector<std::string> SplitVerbatim(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find('&', start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool HasControlBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// "dddd&" at the start; nothing while fewer bytes have arrived, false when they are wrong.
std::optional<bool> CodePrefixValid(std::string_view bytes) {
    const std::size_t digits = std::min<std::size_t>(bytes.size(), 4);
    for (std::size_t i = 0; i < digits; ++i) {
        if (!IsDigit(bytes[i])) {
            return false;
        }
    }
    if (bytes.size() < 5) {
        return std::nullopt;
    }
    return bytes[4] == '&';
}

}  // namespace

RequestDecoder::RequestDecoder(const std::string& key)
    : m_keyed(m_cipher.Initialize(key.c_str())) {}

std::optional<std::string> RequestDecoder::Decipher(std::string_view hex, bool* padded) {
    if (hex.empty() || hex.size() % 32 != 0 || hex.size() > game::CAESEncrypt::kMaxHexDigits ||
        !std::all_of(hex.begin(), hex.end(), IsUpperHex) || !m_keyed) {
        return std::nullopt;
    }
    const std::string digits(hex);
    const std::size_t plainBytes = hex.size() / 2;
    try {
        const char* plain = m_cipher.Decrypt(digits.c_str());
        // The result is NUL-terminated; a payload that deciphers to a zero byte is nonsense
        // and is cut there, so its closing "&" check fails.
        std::string text(plain, std::min(plainBytes, std::char_traits<char>::length(plain)));
        *padded = !text.empty() && text.back() == ' ';
        const std::size_t last = text.find_last_not_of(' ');
        text.resize(last == std::string::npos ? 0 : last + 1);
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Framing RequestDecoder::Assess(std::string_view bytes) {
    const std::optional<bool> prefix = CodePrefixValid(bytes);
    if (!prefix) {
        return Framing::NeedMore;
    }
    if (!*prefix) {
        return Framing::Malformed;
    }
    const RequestRow* row = FindRequestRow(bytes.substr(0, 4));
    if (row == nullptr) {
        return Framing::Malformed;
    }
    if (row->form == ServerRequestForm::Plain) {
        const auto separators = std::count(bytes.begin(), bytes.end(), '&');
        const auto required = RequiredSeparators(*row);
        if (separators < required) {
            return Framing::NeedMore;
        }
        return row->lastField == LastField::Open && separators == required
                   ? Framing::CompleteWhenQuiet
                   : Framing::Complete;
    }
    const std::string_view hex = bytes.substr(5);
    if (!std::all_of(hex.begin(), hex.end(), IsUpperHex)) {
        return Framing::Malformed;
    }
    if (hex.empty()) {
        // The client sends the bare code and "&" when its cipher failed, then waits for the
        // refusal; cipher text that is on its way arrives within the quiet time.
        return Framing::CompleteWhenQuiet;
    }
    if (hex.size() % 32 != 0) {
        return Framing::NeedMore;
    }
    bool padded = false;
    const std::optional<std::string> payload = Decipher(hex, &padded);
    if (!payload || payload->empty() || payload->back() != '&') {
        // Whole blocks that do not end a payload: more blocks may follow.
        return Framing::NeedMore;
    }
    const auto separators = std::count(payload->begin(), payload->end(), '&');
    if (separators < RequiredSeparators(*row)) {
        return Framing::NeedMore;
    }
    if (HasVariableFields(*row) && !padded) {
        // The payload filled its last block exactly, so the "&" at its end may be the end of
        // a block in the middle of a longer payload.
        return Framing::CompleteWhenQuiet;
    }
    return Framing::Complete;
}

std::optional<ServerRequest> RequestDecoder::Decode(std::string_view bytes, const char** problem) {
    *problem = kResultMalformed;
    const std::optional<bool> prefix = CodePrefixValid(bytes);
    if (!prefix || !*prefix) {
        return std::nullopt;
    }
    const RequestRow* row = FindRequestRow(bytes.substr(0, 4));
    if (row == nullptr) {
        *problem = kResultUnknownCode;
        return std::nullopt;
    }
    std::string body;
    if (row->form == ServerRequestForm::Plain) {
        body = std::string(bytes.substr(5));
    } else {
        bool padded = false;
        std::optional<std::string> payload = Decipher(bytes.substr(5), &padded);
        if (!payload || payload->empty() || payload->back() != '&') {
            return std::nullopt;
        }
        body = std::move(*payload);
    }
    if (HasControlBytes(body)) {
        return std::nullopt;
    }
    std::vector<std::string> pieces = SplitVerbatim(body);
    if (pieces.front() != kHeader) {
        return std::nullopt;
    }
    // Separators in the body: the plain count includes the one after the code.
    const long separators =
        static_cast<long>(pieces.size()) - 1 + (row->form == ServerRequestForm::Plain ? 1 : 0);
    const long required = RequiredSeparators(*row);
    if (HasVariableFields(*row) ? separators < required : separators != required) {
        return std::nullopt;
    }
    const bool closed =
        row->form == ServerRequestForm::Enciphered || row->lastField == LastField::Closed;
    if (closed) {
        if (!pieces.back().empty()) {
            return std::nullopt;
        }
        pieces.pop_back();
    }
    ServerRequest request;
    request.code = row->code;
    request.fields.assign(std::make_move_iterator(pieces.begin() + 1),
                          std::make_move_iterator(pieces.end()));
    *problem = nullptr;
    return request;
}

std::string FailureReply(const RequestRow* row, const char* result) {
    if (row != nullptr && row->replyLayout == ReplyLayout::Version) {
        // Field 1 is the version flag: a refused check never says "accepted".
        return std::string(result) + "&0&" + kSecondStatus;
    }
    return std::string(result) + "&" + kSecondStatus;
}

}  // namespace server
