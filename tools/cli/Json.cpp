/*
 * Builds a JSON value as a tree and writes it out as compact text. The static factories make a
 * value of one kind, Set and Push add children to it, and Dump walks the tree depth first while
 * every level appends to the same string. Keys and string values both pass through
 * AppendJsonString, which takes its input one UTF-8 sequence at a time and decides for each
 * whether to copy or escape it.
 */
#include "tools/cli/Json.h"

#include <cstdio>

namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// Length of the well-formed UTF-8 sequence at the start of text (the table of well-formed
// byte sequences of the Unicode standard), or 0 when text does not start with one.
std::size_t WellFormedSequenceLength(std::string_view text) {
    // The text must not be empty, because its first byte is read at once. The cast matters where
    // char is signed: a byte such as 0xC2 would otherwise compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // Second bytes normally run from 80 to BF; four lead bytes below narrow one end of that range.
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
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
            // F0 90 starts at U+10000; a lower second byte would encode a value that fits in three
            // bytes.
            secondLow = 0x90;
        } else if (lead == 0xF4) {
            secondHigh = 0x8F;  // nothing beyond U+10FFFF
        }
    } else {
        return 0;
    }
    // The size test comes first so that a truncated sequence is never read past its end: E2 82
    // alone needs three bytes and gives 0.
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

void AppendByteEscape(std::string& out, unsigned char byte) {
    // Room for a backslash, the u, four hex digits and the terminating null.
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
    out += escape;
}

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
    // JSON allows a raw 0x7F, but it is escaped here along with the control characters.
    if (c < 0x20 || c == 0x7F) {
        AppendByteEscape(out, c);
    } else {
        out += static_cast<char>(c);
    }
}

}  // namespace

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

Json Json::String(std::string_view text) {
    Json value(Kind::String);
    value.m_text = std::string(text);
    return value;
}

Json Json::Bool(bool flag) {
    Json value(Kind::Bool);
    value.m_bool = flag;
    return value;
}

Json Json::Int(std::int64_t number) {
    Json value(Kind::Int);
    value.m_int = number;
    return value;
}

Json Json::Array() {
    return Json(Kind::Array);
}

Json Json::Object() {
    return Json(Kind::Object);
}

// Output order is call order. A field set on a value that is not an object is stored but does not
// appear in the dump, since DumpTo reads only the member belonging to the kind.
Json& Json::Set(std::string_view key, Json value) {
    m_fields.emplace_back(std::string(key), std::move(value));
    return *this;
}

Json& Json::Push(Json value) {
    m_items.push_back(std::move(value));
    return *this;
}

std::string Json::Dump() const {
    std::string out;
    DumpTo(out);
    return out;
}

void Json::DumpTo(std::string& out) const {
    switch (m_kind) {
        case Kind::String:
            AppendJsonString(out, m_text);
            return;
        case Kind::Bool:
            out += m_bool ? "true" : "false";
            return;
        case Kind::Int:
            out += std::to_string(m_int);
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
            for (std::size_t i = 0; i < m_fields.size(); ++i) {
                if (i > 0) {
                    out += ',';
                }
                AppendJsonString(out, m_fields[i].first);
                out += ':';
                m_fields[i].second.DumpTo(out);
            }
            out += '}';
            return;
        }
    }
}
