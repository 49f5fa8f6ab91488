/*
 * Turns JSON text into a JsonValue tree by recursive descent, in one pass and with no separate
 * token stage. readJson builds a Reader for a single call. Its parse methods share one cursor,
 * _pos, and each leaves it just past what it consumed, so the next one can carry on from there.
 * They report failure by returning false, which every caller passes straight up, while the first
 * fault's message and position wait in _error. A caller of readJson therefore gets either the
 * complete tree or nothing.
 */
#include "base/JsonReader.h"

#include "base/Utf8.h"

#include <cstdint>
#include <optional>

namespace base {

std::string JsonError::describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

namespace {

// A printable character is shown as it is; any other byte by its value, so that the message
// itself stays printable text.
std::string describeUnexpected(char c) {
    // Where char is signed, a byte such as 0xEF is negative and would index kHex out of bounds
    // after the shift, so the value is made unsigned first.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        return std::string("unexpected character '") + c + "'";
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The high four bits pick the first digit and the low four the second: 0xEF gives kHex[14] and
    // kHex[15], "EF".
    return std::string("unexpected byte 0x") + kHex[byte >> 4] + kHex[byte & 0x0F];
}

// Holds only a view of the text, so the caller's characters must outlive the reader. It serves one
// document, because neither _pos nor _error is ever reset.
class Reader {
public:
    Reader(std::string_view text, const JsonReadOptions& options)
        : _text(text), _options(options) {}

    bool parseDocument(JsonValue& out) {
        skipWhiteSpace();
        if (!parseValue(out, 0)) {
            return false;
        }
        // parseValue stops right after the value, so trailing white space is consumed before the
        // end check. Without that check "1 2" would be read as 1.
        skipWhiteSpace();
        if (_pos != _text.size()) {
            return fail("unexpected text after the value");
        }
        return true;
    }

    JsonError error() const { return _error; }

private:
    bool fail(const std::string& message) { return failAt(_pos, message); }

    bool failAt(size_t offset, const std::string& message) {
        // An empty message means no fault so far; a later report must not replace the first one.
        // Each message passed here must therefore be non-empty.
        if (_error.message.empty()) {
            _error.message = message;
            _error.line = 1;
            _error.column = 1;
            for (size_t i = 0; i < offset && i < _text.size(); ++i) {
                if (_text[i] == '\n') {
                    ++_error.line;
                    _error.column = 1;
                } else {
                    ++_error.column;
                }
            }
        }
        return false;
    }

    bool atEnd() const { return _pos >= _text.size(); }
    // The '\0' returned at the end matches no JSON token, so callers can compare without a bounds
    // check. A real zero byte in the text looks the same, which is why the error paths ask atEnd()
    // to choose their message.
    char peek() const { return atEnd() ? '\0' : _text[_pos]; }

    void skipWhiteSpace() {
        while (!atEnd()) {
            const char c = _text[_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++_pos;
        }
    }

    bool expectWord(std::string_view word) {
        // substr shortens itself near the end of the text, so "tru" simply compares unequal. On a
        // mismatch _pos stays on the first letter and the error points there. Letters after the
        // word are not looked at here: in "truex" the 'x' is refused by whoever expects the next
        // token.
        if (_text.substr(_pos, word.size()) != word) {
            return fail("invalid literal (expected '" + std::string(word) + "')");
        }
        _pos += word.size();
        return true;
    }

    // Chooses the parser from the first character alone, which is enough in JSON. White space must
    // already be skipped. The depth passed in counts the containers around this value; only '{'
    // and '[' add to it. After a failure out may already hold a value, so it counts only when true
    // is returned.
    bool parseValue(JsonValue& out, int depth) {
        if (atEnd()) {
            return fail("unexpected end of input, a value was expected");
        }
        switch (peek()) {
            case '{':
                return parseObject(out, depth + 1);
            case '[':
                return parseArray(out, depth + 1);
            case '"': {
                std::string text;
                if (!parseString(text)) {
                    return false;
                }
                out = JsonValue(std::move(text));
                return true;
            }
            case 't':
                out = JsonValue(true);
                return expectWord("true");
            case 'f':
                out = JsonValue(false);
                return expectWord("false");
            case 'n':
                out = JsonValue(nullptr);
                return expectWord("null");
            default:
                if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
                    return parseNumber(out);
                }
                return fail(describeUnexpected(peek()));
        }
    }

    bool parseObject(JsonValue& out, int depth) {
        // The outermost container arrives with depth 1, so 256 nested levels are accepted and the
        // 257th is refused before any of it is read. Objects and arrays share the count, since
        // both recurse through parseValue.
        if (depth > kJsonMaxDepth) {
            return fail("nesting deeper than " + std::to_string(kJsonMaxDepth));
        }
        ++_pos;  // '{'
        // Members are collected in a local and moved to out only at the closing brace, so a failed
        // object never reaches the caller half filled.
        JsonValue object = JsonValue::makeObject();
        skipWhiteSpace();
        // The empty object is handled before the loop because inside it a key is mandatory. That
        // is also what refuses a trailing comma: after the ',' in {"a":1,} the loop finds '}'
        // instead of a quote.
        if (peek() == '}') {
            ++_pos;
            out = std::move(object);
            return true;
        }
        for (;;) {
            skipWhiteSpace();
            if (peek() != '"') {
                return fail(atEnd() ? "unexpected end of input inside an object"
                                    : "an object key (a string) was expected");
            }
            // Kept because _pos will be past the key by the time a duplicate is noticed, and the
            // error should point at its opening quote.
            const size_t keyOffset = _pos;
            std::string key;
            if (!parseString(key)) {
                return false;
            }
            JsonValue* earlier = object.find(key);
            if (earlier && _options.duplicateKeys == DuplicateKeys::Refused) {
                return failAt(keyOffset, "duplicate key \"" + key + "\"");
            }
            skipWhiteSpace();
            if (peek() != ':') {
                return fail("':' was expected after the object key");
            }
            ++_pos;
            skipWhiteSpace();
            JsonValue member;
            if (!parseValue(member, depth)) {
                return false;
            }
            // With LastWins the new value takes the earlier slot: {"a":1,"b":2,"a":3} becomes a=3,
            // b=2, in that order.
            if (earlier) {
                *earlier = std::move(member);
            } else {
                object.mutableObject().emplace_back(std::move(key), std::move(member));
            }
            skipWhiteSpace();
            if (peek() == ',') {
                ++_pos;
                continue;
            }
            if (peek() == '}') {
                ++_pos;
                out = std::move(object);
                return true;
            }
            return fail(atEnd() ? "unexpected end of input inside an object"
                                : "',' or '}' was expected in the object");
        }
    }

    // Follows the same scheme as parseObject: a local array, the empty case up front, and a move
    // to out at the closing bracket. In [1,] the comma leads back to parseValue, which refuses the
    // ']' as an unexpected character.
    bool parseArray(JsonValue& out, int depth) {
        if (depth > kJsonMaxDepth) {
            return fail("nesting deeper than " + std::to_string(kJsonMaxDepth));
        }
        ++_pos;  // '['
        JsonValue array = JsonValue::makeArray();
        skipWhiteSpace();
        if (peek() == ']') {
            ++_pos;
            out = std::move(array);
            return true;
        }
        for (;;) {
            skipWhiteSpace();
            JsonValue element;
            if (!parseValue(element, depth)) {
                return false;
            }
            array.mutableArray().push_back(std::move(element));
            skipWhiteSpace();
            if (peek() == ',') {
                ++_pos;
                continue;
            }
            if (peek() == ']') {
                ++_pos;
                out = std::move(array);
                return true;
            }
            return fail(atEnd() ? "unexpected end of input inside an array"
                                : "',' or ']' was expected in the array");
        }
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool parseNumber(JsonValue& out) {
        // The number is only checked against the grammar here, never converted. start marks where
        // its text begins, so that the exact spelling, sign and exponent included, can be cut out
        // at the end.
        const size_t start = _pos;
        if (peek() == '-') {
            ++_pos;
        }
        // A leading zero must stand alone: "0" and "0.5" pass, while "01" fails at the '1'.
        if (peek() == '0') {
            ++_pos;
            if (peek() >= '0' && peek() <= '9') {
                return fail("a number must not have leading zeros");
            }
        } else if (!skipDigits()) {
            return fail("a digit was expected in the number");
        }
        if (peek() == '.') {
            ++_pos;
            if (!skipDigits()) {
                return fail("a digit was expected after the decimal point");
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            ++_pos;
            if (peek() == '+' || peek() == '-') {
                ++_pos;
            }
            if (!skipDigits()) {
                return fail("a digit was expected in the exponent");
            }
        }
        // The cursor stops at the first character that cannot continue the number. In "12]" the
        // text "12" is stored and the ']' is left for the caller.
        out = JsonValue::makeNumber(_text.substr(start, _pos - start));
        return true;
    }

    // Returns false when there was no digit at all, which is how parseNumber refuses "-", "1." and
    // "1e".
    bool skipDigits() {
        const size_t start = _pos;
        while (peek() >= '0' && peek() <= '9') {
            ++_pos;
        }
        return _pos > start;
    }

    // Appends the decoded content to out, without the quotes, and must be entered with _pos on the
    // opening quote. Each turn handles one plain character, one escape or one multi-byte sequence,
    // so a quote inside an escape is never mistaken for the end.
    bool parseString(std::string& out) {
        ++_pos;  // opening quote
        for (;;) {
            if (atEnd()) {
                return fail("unexpected end of input inside a string");
            }
            // The range checks below need an unsigned value; as a signed char, a UTF-8 lead byte
            // would be negative and be taken for a control character.
            const auto c = static_cast<unsigned char>(_text[_pos]);
            if (c == '"') {
                ++_pos;
                return true;
            }
            if (c == '\\') {
                if (!parseEscape(out)) {
                    return false;
                }
                continue;
            }
            if (c < 0x20) {
                return fail("control character in a string (it must be escaped)");
            }
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
                ++_pos;
                continue;
            }
            if (!copyUtf8Sequence(out)) {
                return false;
            }
        }
    }

    bool parseEscape(std::string& out) {
        // Remembered so that errors point at the backslash, although _pos has moved on by then.
        const size_t escapeOffset = _pos;
        ++_pos;  // backslash
        if (atEnd()) {
            return fail("unexpected end of input inside a string");
        }
        const char c = _text[_pos++];
        switch (c) {
            case '"':
                out.push_back('"');
                return true;
            case '\\':
                out.push_back('\\');
                return true;
            case '/':
                out.push_back('/');
                return true;
            case 'b':
                out.push_back('\b');
                return true;
            case 'f':
                out.push_back('\f');
                return true;
            case 'n':
                out.push_back('\n');
                return true;
            case 'r':
                out.push_back('\r');
                return true;
            case 't':
                out.push_back('\t');
                return true;
            case 'u':
                return parseUnicodeEscape(out, escapeOffset);
            default:
                return failAt(escapeOffset, std::string("invalid escape '\\") + c + "'");
        }
    }

    // Reads four hexadecimal digits in either case and moves _pos only when all four are good.
    // Each digit shifts the earlier ones up by four bits: "00e9" goes through 0, 0, 0xE and ends
    // as 0xE9.
    std::optional<uint32_t> readHex4() {
        if (_pos + 4 > _text.size()) {
            return std::nullopt;
        }
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = _text[_pos + static_cast<size_t>(i)];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<uint32_t>(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
        }
        _pos += 4;
        return value;
    }

    // _pos is just past the 'u'.
    bool parseUnicodeEscape(std::string& out, size_t escapeOffset) {
        const std::optional<uint32_t> unit = readHex4();
        if (!unit) {
            return failAt(escapeOffset, "\\u must be followed by four hexadecimal digits");
        }
        uint32_t codePoint = *unit;
        // The low half of a pair is consumed together with its high half below, so one met here
        // has no partner.
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            return failAt(escapeOffset, "a low surrogate without a high surrogate before it");
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            if (_text.substr(_pos, 2) != "\\u") {
                return failAt(escapeOffset, "a high surrogate must be followed by a low one");
            }
            _pos += 2;
            const std::optional<uint32_t> low = readHex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                return failAt(escapeOffset, "a high surrogate must be followed by a low one");
            }
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*low - 0xDC00);
        }
        appendUtf8(out, codePoint);
        return true;
    }

    // Copies one well-formed multi-byte UTF-8 sequence starting at _pos.
    bool copyUtf8Sequence(std::string& out) {
        // The bytes are copied as they stand once the decoder accepts them. On failure _pos stays
        // on the first byte of the bad sequence, so the error names that position.
        const Utf8Sequence sequence = decodeUtf8Sequence(_text, _pos);
        if (sequence.status == Utf8Status::Truncated) {
            return fail("invalid UTF-8 in a string (truncated sequence)");
        }
        if (sequence.status != Utf8Status::Valid) {
            return fail("invalid UTF-8 in a string");
        }
        out.append(_text.substr(_pos, sequence.length));
        _pos += sequence.length;
        return true;
    }

    std::string_view _text;
    JsonReadOptions _options;
    size_t _pos = 0;
    JsonError _error;
};

}  // namespace

std::optional<JsonValue> readJson(std::string_view text, JsonError* error,
                                  const JsonReadOptions& options) {
    Reader reader(text, options);
    JsonValue value;
    // A failed parse may have left part of a result in value; it is dropped here. *error is
    // written only on failure and keeps its old content on success.
    if (!reader.parseDocument(value)) {
        if (error) {
            *error = reader.error();
        }
        return std::nullopt;
    }
    return value;
}

}  // namespace base
