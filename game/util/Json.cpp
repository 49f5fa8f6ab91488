/*
 * Parses JSON text into a tree of JsonValue nodes and writes such a tree back as compact text.
 * ParseJson runs a Reader over the text in one forward pass; its functions call one another down
 * the nesting and share one position, so the first failure ends the pass with that position as the
 * error. Numbers stay as their literal text and strings are held decoded, both in the value's
 * m_text. Dump walks the tree the same way and sends member names and strings through
 * AppendJsonString, which restores the escapes.
 */
#include "util/Json.h"

#include <cstdio>
#include <unordered_map>

namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// Length of the well-formed UTF-8 sequence at the start of text (the table of well-formed
// byte sequences of the Unicode standard), or 0 when text does not start with one. Both the
// reader (which refuses the rest) and the writer (which escapes it) decide by this.
std::size_t WellFormedSequenceLength(std::string_view text) {
    // Reads index 0 unchecked, so text must not be empty; both callers test for remaining bytes
    // first.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // Only the second byte's range depends on the lead byte. E0 80 80 is refused because 80 lies
    // below A0, while E0 A0 80 passes as U+0800.
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of characters below
    // 0x80.
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) {
            secondLow = 0xA0;  // shorter forms are overlong
        } else if (lead == 0xED) {
            secondHigh = 0x9F;  // the surrogates D800-DFFF are not characters
        }
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) {
            // F0 followed by 80 to 8F would encode a value below U+10000, which has a shorter
            // form.
            secondLow = 0x90;
        } else if (lead == 0xF4) {
            secondHigh = 0x8F;  // nothing beyond U+10FFFF
        }
    } else {
        return 0;
    }
    // The size test must come first: it keeps byte(1), and the loop below, inside the text when a
    // sequence is cut off at the end.
    if (text.size() < length || !InRange(byte(1), secondLow, secondHigh)) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!InRange(byte(i), 0x80, 0xBF)) {
            return 0;
        }
    }
    return length;
}

// Splits the code into six-bit groups, lowest last, behind a lead byte that tells the length.
// U+20AC takes the three-byte branch and gives E2 82 AC. The function does not check for
// surrogates; ReadUnicodeEscape refuses or combines them before calling it.
void AppendUtf8(std::string& out, std::uint32_t code) {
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

bool IsHighSurrogate(std::uint32_t code) {
    return code >= 0xD800 && code <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t code) {
    return code >= 0xDC00 && code <= 0xDFFF;
}

void AppendByteEscape(std::string& out, unsigned char byte) {
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
    out += escape;
}

// Expects c below 0x80; AppendJsonString calls it just for one-byte sequences, which guarantees
// that.
void AppendAsciiChar(std::string& out, unsigned char c) {
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    // 0x7F is escaped as well, though JSON allows it bare and ReadString accepts it so.
    if (c < 0x20 || c == 0x7F) {
        AppendByteEscape(out, c);
    } else {
        out += static_cast<char>(c);
    }
}

}  // namespace

// Strict recursive-descent reader. Every Read... function starts at the first byte of its
// part (white space before it already skipped) and, on failure, leaves m_pos at the byte
// that is wrong, which the error reports.
class JsonValue::Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // Reads exactly one value with white space around it. The outermost value has depth 1, and
    // error is written on failure alone, so a caller's earlier content survives a success.
    std::optional<JsonValue> Document(JsonError* error) {
        JsonValue value;
        SkipSpace();
        bool read = ReadValue(value, 1);
        if (read) {
            SkipSpace();
            if (m_pos != m_text.size()) {
                read = Fail("text after the value");
            }
        }
        if (!read) {
            if (error != nullptr) {
                *error = ErrorAtPosition();
            }
            return std::nullopt;
        }
        return value;
    }

private:
    bool Fail(const char* reason) {
        m_reason = reason;
        return false;
    }

    JsonError ErrorAtPosition() const {
        JsonError error;
        error.reason = m_reason;
        error.line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < m_pos && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++error.line;
                lineStart = i + 1;
            }
        }
        error.column = static_cast<int>(m_pos - lineStart) + 1;
        return error;
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // The zero returned at the end matches no bracket, quote or digit, so callers can compare
    // without an end test. A real zero byte in the text looks the same, hence ReadValue's separate
    // AtEnd check.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

    bool Consume(char c) {
        if (AtEnd() || m_text[m_pos] != c) {
            return false;
        }
        ++m_pos;
        return true;
    }

    void SkipSpace() {
        while (!AtEnd() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                            m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
            ++m_pos;
        }
    }

    // Chooses the reader by the first byte and gives out its kind before the content is read.
    // After a failure out may be partly filled; Document then discards the whole tree.
    bool ReadValue(JsonValue& out, int depth) {
        if (AtEnd()) {
            return Fail("unexpected end of text");
        }
        switch (Peek()) {
            case '{':
                return ReadObject(out, depth);
            case '[':
                return ReadArray(out, depth);
            case '"':
                out = JsonValue(JsonValue::Kind::String);
                return ReadString(out.m_text);
            case 't':
                out = JsonValue::Bool(true);
                return ReadWord("true");
            case 'f':
                out = JsonValue::Bool(false);
                return ReadWord("false");
            case 'n':
                out = JsonValue();
                return ReadWord("null");
            default:
                // Anything unrecognised lands here too, and ReadNumber rejects it with "expected a
                // value".
                out = JsonValue(JsonValue::Kind::Number);
                return ReadNumber(out.m_text);
        }
    }

    bool ReadWord(std::string_view word) {
        // Near the end substr returns fewer bytes, so a cut-off "tru" simply compares unequal. On
        // a mismatch m_pos stays at the first letter. "truex" passes here, and the caller then
        // stops at the x.
        if (m_text.substr(m_pos, word.size()) != word) {
            return Fail("unknown word (true, false or null expected)");
        }
        m_pos += word.size();
        return true;
    }

    // Bounds the recursion, and with it the stack that hostile or broken nesting could use. The
    // test precedes the step, so the error points at the bracket that goes too deep. The message
    // spells the limit out, so it has to change together with kJsonMaxDepth.
    bool EnterNested(int depth) {
        if (depth > kJsonMaxDepth) {
            return Fail("nesting deeper than 64 levels");
        }
        ++m_pos;  // the opening bracket
        SkipSpace();
        return true;
    }

    bool ReadObject(JsonValue& out, int depth) {
        if (!EnterNested(depth)) {
            return false;
        }
        out = JsonValue::Object();
        if (Consume('}')) {
            return true;
        }
        // Where each key stands in the member list, so that a repeated key replaces its
        // value without a search through every member read so far.
        std::unordered_map<std::string, std::size_t> places;
        while (true) {
            // Also reached after a comma, so {"a":1,} fails at the closing brace; an empty object
            // has already returned above.
            if (Peek() != '"') {
                return Fail("expected a member name");
            }
            std::string key;
            if (!ReadString(key)) {
                return false;
            }
            SkipSpace();
            if (!Consume(':')) {
                return Fail("expected ':'");
            }
            SkipSpace();
            JsonValue member;
            if (!ReadValue(member, depth + 1)) {
                return false;
            }
            // The size is the index the member will get if the key is new. emplace receives key as
            // a copy, which leaves the original intact for the move below.
            const auto [place, added] = places.emplace(key, out.m_members.size());
            if (added) {
                out.m_members.emplace_back(std::move(key), std::move(member));
            } else {
                // The member keeps its first place and takes the last value: {"a":1,"b":2,"a":3}
                // reads as a = 3, then b = 2.
                out.m_members[place->second].second = std::move(member);
            }
            SkipSpace();
            if (Consume('}')) {
                return true;
            }
            if (!Consume(',')) {
                return Fail("expected ',' or '}'");
            }
            SkipSpace();
        }
    }

    bool ReadArray(JsonValue& out, int depth) {
        if (!EnterNested(depth)) {
            return false;
        }
        out = JsonValue::Array();
        if (Consume(']')) {
            return true;
        }
        while (true) {
            JsonValue item;
            // After a comma a value is required, so [1,] fails at the bracket with "expected a
            // value".
            if (!ReadValue(item, depth + 1)) {
                return false;
            }
            out.m_items.push_back(std::move(item));
            SkipSpace();
            if (Consume(']')) {
                return true;
            }
            if (!Consume(',')) {
                return Fail("expected ',' or ']'");
            }
            SkipSpace();
        }
    }

    // Appends the decoded content to out, which both callers pass in empty. Plain text is copied
    // one whole UTF-8 sequence at a time, so a quote or backslash is always recognised at a
    // character boundary.
    bool ReadString(std::string& out) {
        ++m_pos;  // the opening quote
        while (!AtEnd()) {
            const auto c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            // Must be tested before the UTF-8 check, which would accept these bytes as one-byte
            // sequences. A line break inside a string therefore has to be written as \n.
            if (c < 0x20) {
                return Fail("control character in a string");
            }
            if (c == '\\') {
                ++m_pos;
                if (!ReadEscape(out)) {
                    return false;
                }
                continue;
            }
            const std::size_t length = WellFormedSequenceLength(m_text.substr(m_pos));
            if (length == 0) {
                return Fail("invalid UTF-8 in a string");
            }
            out.append(m_text.substr(m_pos, length));
            m_pos += length;
        }
        return Fail("unterminated string");
    }

    // Entered with m_pos just after the backslash. An unknown escape leaves it on the offending
    // letter for the error.
    bool ReadEscape(std::string& out) {
        if (AtEnd()) {
            return Fail("unterminated string");
        }
        const char c = m_text[m_pos];
        const char* replacement = nullptr;
        switch (c) {
            case '"':
                replacement = "\"";
                break;
            case '\\':
                replacement = "\\";
                break;
            case '/':
                replacement = "/";
                break;
            case 'b':
                replacement = "\b";
                break;
            case 'f':
                replacement = "\f";
                break;
            case 'n':
                replacement = "\n";
                break;
            case 'r':
                replacement = "\r";
                break;
            case 't':
                replacement = "\t";
                break;
            case 'u':
                ++m_pos;
                return ReadUnicodeEscape(out);
            default:
                return Fail("unknown escape");
        }
        ++m_pos;
        out += replacement;
        return true;
    }

    // Shifts in four bits per digit, so 00e9 gives 0xE9. At the end of the text Peek returns zero,
    // which is no digit and takes the failure branch.
    bool ReadHex4(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return Fail("\\u needs four hexadecimal digits");
            }
            ++m_pos;
        }
        return true;
    }

    // \uXXXX after the "\u"; a character beyond the basic plane comes as a high surrogate
    // followed at once by an escaped low one.
    bool ReadUnicodeEscape(std::string& out) {
        std::uint32_t code = 0;
        if (!ReadHex4(code)) {
            return false;
        }
        if (IsLowSurrogate(code)) {
            // Steps back over the backslash, the u and four digits, so the error points at the
            // start of the escape.
            m_pos -= 6;
            return Fail("lone surrogate");
        }
        if (IsHighSurrogate(code)) {
            // Here m_pos stays behind the first escape, at the place where the second half was
            // expected.
            if (m_text.substr(m_pos, 2) != "\\u") {
                return Fail("lone surrogate");
            }
            m_pos += 2;
            std::uint32_t low = 0;
            if (!ReadHex4(low)) {
                return false;
            }
            if (!IsLowSurrogate(low)) {
                m_pos -= 6;
                return Fail("a high surrogate must be followed by a low one");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        return true;
    }

    bool ConsumeDigits() {
        const std::size_t start = m_pos;
        while (!AtEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            ++m_pos;
        }
        return m_pos > start;
    }

    // Checks the grammar and keeps the literal unconverted, so no digit is lost to rounding or
    // overflow: -12.50e+3 is stored just so. A lone minus gives "expected digits", because m_pos
    // has already moved.
    bool ReadNumber(std::string& literal) {
        const std::size_t start = m_pos;
        Consume('-');
        // A leading zero stands alone: "01" is a zero followed by stray text.
        if (!Consume('0') && !ConsumeDigits()) {
            return Fail(m_pos == start ? "expected a value" : "expected digits");
        }
        // The fraction is optional, but a point once read needs a digit after it: "1." fails.
        if (Consume('.') && !ConsumeDigits()) {
            return Fail("expected digits after '.'");
        }
        if (Consume('e') || Consume('E')) {
            // Takes at most one sign; a second one then fails as a missing digit.
            if (!Consume('+')) {
                Consume('-');
            }
            if (!ConsumeDigits()) {
                return Fail("expected digits in the exponent");
            }
        }
        literal.assign(m_text.substr(start, m_pos - start));
        return true;
    }

    // A view, so the caller's text must outlive the Reader; the values it produces hold their own
    // copies.
    std::string_view m_text;
    std::size_t m_pos = 0;
    // A bare pointer is enough because each Fail call passes a string literal.
    const char* m_reason = "";
};

// ---- the value ------------------------------------------------------------------------

JsonValue JsonValue::Bool(bool value) {
    JsonValue made(Kind::Bool);
    made.m_bool = value;
    return made;
}

// Stored as decimal text, the same form ReadNumber leaves, so DumpTo needs one case for both.
JsonValue JsonValue::Number(std::int64_t value) {
    JsonValue made(Kind::Number);
    made.m_text = std::to_string(value);
    return made;
}

// Takes the bytes unchecked; malformed UTF-8 is dealt with when the string is written.
JsonValue JsonValue::String(std::string_view text) {
    JsonValue made(Kind::String);
    made.m_text = std::string(text);
    return made;
}

JsonValue JsonValue::Array() {
    return JsonValue(Kind::Array);
}

JsonValue JsonValue::Object() {
    return JsonValue(Kind::Object);
}

// For arrays: the kind is not changed here, and DumpTo writes m_items for Kind::Array alone.
// Returning *this lets calls be chained.
JsonValue& JsonValue::Push(JsonValue value) {
    m_items.push_back(std::move(value));
    return *this;
}

// Searches from the front, so the cost grows with the member count. A value without members gives
// null. The pointer refers into the member list, so do not hold it across a Set that adds a key.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const Member& member : m_members) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

JsonValue* JsonValue::Find(std::string_view key) {
    // Casting const away is valid because this overload is called on a non-const object.
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Find(key));
}

// Replaces in place or appends, so keys stay unique and Dump writes them in the order they were
// first set.
JsonValue& JsonValue::Set(std::string_view key, JsonValue value) {
    if (JsonValue* present = Find(key)) {
        *present = std::move(value);
    } else {
        m_members.emplace_back(std::string(key), std::move(value));
    }
    return *this;
}

std::string JsonValue::Dump() const {
    std::string out;
    DumpTo(out);
    return out;
}

// Appends to one shared string at each level instead of joining partial results. No white space is
// written: an object holding an array comes out as {"a":[1,true]}.
void JsonValue::DumpTo(std::string& out) const {
    switch (m_kind) {
        case Kind::Null:
            out += "null";
            return;
        case Kind::Bool:
            out += m_bool ? "true" : "false";
            return;
        case Kind::Number:
            out += m_text;
            return;
        case Kind::String:
            AppendJsonString(out, m_text);
            return;
        case Kind::Array: {
            out += '[';
            for (std::size_t i = 0; i < m_items.size(); ++i) {
                if (i > 0) {
                    out += ',';
                }
                m_items[i].DumpTo(out);
            }
            out += ']';
            return;
        }
        case Kind::Object: {
            out += '{';
            for (std::size_t i = 0; i < m_members.size(); ++i) {
                if (i > 0) {
                    out += ',';
                }
                AppendJsonString(out, m_members[i].first);
                out += ':';
                m_members[i].second.DumpTo(out);
            }
            out += '}';
            return;
        }
    }
}

// ---- reading and writing --------------------------------------------------------------

std::string JsonError::Describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

std::optional<JsonValue> ParseJson(std::string_view text, JsonError* error) {
    // The Reader lives just for this expression, which is enough since the returned value does not
    // refer to it.
    return JsonValue::Reader(text).Document(error);
}

std::optional<JsonValue> ParseJson(std::string_view text, std::string* error) {
    JsonError fault;
    std::optional<JsonValue> value = ParseJson(text, &fault);
    // error is touched on failure alone and may be null if the caller does not need the reason.
    if (!value && error != nullptr) {
        *error = fault.Describe();
    }
    return value;
}

// Each round consumes at least one byte, so the loop ends on malformed input too, and the output
// is always valid UTF-8 when out was before.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        const std::size_t length = WellFormedSequenceLength(rest);
        if (length == 1) {
            AppendAsciiChar(out, static_cast<unsigned char>(rest[0]));
            at += 1;
        } else if (length > 1) {
            out.append(rest.substr(0, length));
            at += length;
        } else {
            AppendByteEscape(out, static_cast<unsigned char>(rest[0]));
            at += 1;
        }
    }
    out += '"';
}

std::string JsonString(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}
