/*
 * Parses a JSON text by recursive descent into a tree of JsonValue. ParseJson makes one JsonReader
 * per text; its methods share the cursor m_pos, and each moves it past what it has accepted. The
 * first method to fail returns false, the callers pass that up, and Document adds the byte
 * position to the message. Numbers stay as source text, so converting them and checking their
 * range is left to whoever reads the tree.
 */
#include "server/Json.h"

#include <cstdint>

namespace {

// The root has depth 0, so a plain value may sit inside 64 arrays or objects but not inside 65.
// The limit bounds the recursion and with it the use of the stack.
constexpr int kMaxDepth = 64;

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : m_text(text) {}

    std::optional<JsonValue> Document(std::string* error) {
        JsonValue value;
        if (!Value(value, 0)) {
            *error = m_error + " at byte " + std::to_string(m_pos);
            return std::nullopt;
        }
        SkipSpace();
        // A JSON text holds exactly one value, so anything but white space after it is an error:
        // "1 2" fails at byte 2.
        if (m_pos != m_text.size()) {
            *error = "trailing characters at byte " + std::to_string(m_pos);
            return std::nullopt;
        }
        return value;
    }

private:
    // A later call replaces the earlier message. That is why a broken escape in a member name is
    // reported as "expected a member name".
    bool Fail(const char* what) {
        m_error = what;
        return false;
    }

    void SkipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
            ++m_pos;
        }
    }

    // substr shortens itself at the end of the text, so a cut-off "tru" simply compares unequal.
    bool Literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) {
            return Fail("unknown literal");
        }
        m_pos += word.size();
        return true;
    }

    // The first character alone decides the kind of value. Callers pass a newly built JsonValue,
    // because the branches for false and null do not reset what out already holds.
    bool Value(JsonValue& out, int depth) {
        if (depth > kMaxDepth) {
            return Fail("nesting too deep");
        }
        SkipSpace();
        if (m_pos >= m_text.size()) {
            return Fail("unexpected end");
        }
        const char c = m_text[m_pos];
        if (c == '{') {
            return Object(out, depth);
        }
        if (c == '[') {
            return Array(out, depth);
        }
        if (c == '"') {
            out.kind = JsonValue::Kind::String;
            return String(out.text);
        }
        if (c == 't') {
            out.kind = JsonValue::Kind::Bool;
            out.boolean = true;
            return Literal("true");
        }
        if (c == 'f') {
            out.kind = JsonValue::Kind::Bool;
            return Literal("false");
        }
        if (c == 'n') {
            return Literal("null");
        }
        // Everything else lands here, stray characters included, and is refused with "bad value"
        // when no digit follows.
        return Number(out);
    }

    // Entered with the cursor on '{'. The empty object is handled first, because the loop demands
    // a member name in each round; that also makes a comma before '}' an error.
    bool Object(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Object;
        ++m_pos;
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return true;
        }
        while (true) {
            SkipSpace();
            std::string name;
            if (m_pos >= m_text.size() || m_text[m_pos] != '"' || !String(name)) {
                return Fail("expected a member name");
            }
            SkipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != ':') {
                return Fail("expected ':'");
            }
            ++m_pos;
            JsonValue member;
            if (!Value(member, depth + 1)) {
                return false;
            }
            // When a name occurs twice, the later value replaces the earlier one.
            out.members[name] = std::move(member);
            SkipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    // Follows the same pattern as Object. After a comma another value must come, so "[1,]" fails
    // with "bad value" when Value meets the ']'.
    bool Array(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Array;
        ++m_pos;
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        while (true) {
            JsonValue item;
            if (!Value(item, depth + 1)) {
                return false;
            }
            out.items.push_back(std::move(item));
            SkipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    bool Hex4(std::uint32_t& value) {
        // Checked once for all four digits, so the loop can read without testing for the end of
        // the text.
        if (m_pos + 4 > m_text.size()) {
            return Fail("short \\u escape");
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return Fail("bad \\u escape");
            }
        }
        return true;
    }

    // Writes one to four bytes according to the size of the code: 0xE9 becomes C3 A9. Surrogates
    // must not reach it, since UTF-8 has no form for them; Escape sorts them out beforehand.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Entered with the cursor just past the backslash. An escape can produce control characters
    // that String refuses in raw form, so a reader of the tree that cannot take them needs its own
    // test, as IsReplyText has.
    bool Escape(std::string& out) {
        if (m_pos >= m_text.size()) {
            return Fail("unexpected end in escape");
        }
        const char c = m_text[m_pos++];
        switch (c) {
            case '"':
                out += '"';
                return true;
            case '\\':
                out += '\\';
                return true;
            case '/':
                out += '/';
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return Fail("bad escape");
        }
        std::uint32_t code = 0;
        if (!Hex4(code)) {
            return false;
        }
        // A character above 0xFFFF is written as two escapes, a high and a low surrogate, each
        // carrying ten bits. For D83D and DE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (m_text.substr(m_pos, 2) != "\\u") {
                return Fail("lone surrogate");
            }
            m_pos += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return Fail("bad surrogate pair");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return Fail("lone surrogate");
        }
        AppendUtf8(out, code);
        return true;
    }

    bool String(std::string& out) {
        ++m_pos;  // the opening quote
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') {
                return true;
            }
            // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
            // negative and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                return Fail("control character in string");
            }
            if (c == '\\') {
                if (!Escape(out)) {
                    return false;
                }
                continue;
            }
            out += c;
        }
        return Fail("unterminated string");
    }

    // Requires at least one digit, which rules out "-", "1." and "1e".
    bool Digits() {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            ++m_pos;
        }
        return m_pos > start;
    }

    // Checks the form and copies the characters without converting them, so no precision is lost.
    // Value has already made sure that there is a character at the cursor.
    bool Number(JsonValue& out) {
        const std::size_t start = m_pos;
        if (m_text[m_pos] == '-') {
            ++m_pos;
        }
        if (!Digits()) {
            return Fail("bad value");
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            if (!Digits()) {
                return Fail("bad fraction");
            }
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) {
                ++m_pos;
            }
            if (!Digits()) {
                return Fail("bad exponent");
            }
        }
        out.kind = JsonValue::Kind::Number;
        out.text = std::string(m_text.substr(start, m_pos - start));
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::string m_error;
};

}  // namespace

// Gives null both for a missing name and for a value that is not an object, so a caller needs only
// one test. The pointer refers into this value and is good only as long as the tree stays alive
// and unchanged.
const JsonValue* JsonValue::Find(const std::string& name) const {
    if (kind != Kind::Object) {
        return nullptr;
    }
    const auto found = members.find(name);
    return found == members.end() ? nullptr : &found->second;
}

// The text is only viewed during the call; the returned tree owns copies of its strings. *error is
// written only on failure and must not be null.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error) {
    return JsonReader(text).Document(error);
}
