/*
 * Serialises a JsonValue by walking it recursively and appending to a single output string. Both
 * public write functions run the same Writer and differ only in the indent they give it, where a
 * negative indent means no line breaks or spaces at all. Keys and string values go through
 * appendJsonString, which can also be used on its own and decides byte by byte what to escape.
 */
#include "base/JsonWriter.h"

#include <cstdio>

#include "base/Utf8.h"

namespace base {

namespace {

void appendByteEscape(std::string& out, unsigned char byte) {
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
    out += escape;
}

void appendAsciiChar(std::string& out, unsigned char c) {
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
    // The control characters with a short escape have already returned above. 0x7F is escaped as
    // well, although JSON would allow it raw.
    if (c < 0x20 || c == 0x7F) {
        appendByteEscape(out, c);
    } else {
        out += static_cast<char>(c);
    }
}

class Writer {
public:
    explicit Writer(int indentSpaces) : _indent(indentSpaces) {}

    // depth is the level of the line this value starts on and affects indentation only. The
    // children of a container are written at depth + 1, and its closing bracket returns to depth.
    void write(const JsonValue& value, int depth) {
        switch (value.type()) {
            case JsonValue::Type::Null:
                _out += "null";
                break;
            case JsonValue::Type::Bool:
                _out += value.asBool() ? "true" : "false";
                break;
            case JsonValue::Type::Number:
                _out += value.numberText();
                break;
            case JsonValue::Type::String:
                appendJsonString(_out, value.asString());
                break;
            case JsonValue::Type::Array:
                writeArray(value.asArray(), depth);
                break;
            case JsonValue::Type::Object:
                writeObject(value.asObject(), depth);
                break;
        }
    }

    // Moves the text out, so the writer is finished after this call.
    std::string take() { return std::move(_out); }

private:
    void newLine(int depth) {
        // In compact mode this does nothing, so the container code needs no separate path. An
        // indent of 0 still breaks lines, just without leading spaces.
        if (_indent < 0) {
            return;
        }
        _out.push_back('\n');
        _out.append(static_cast<size_t>(depth * _indent), ' ');
    }

    void writeArray(const JsonValue::Array& array, int depth) {
        _out.push_back('[');
        for (size_t i = 0; i < array.size(); ++i) {
            if (i > 0) {
                _out.push_back(',');
            }
            newLine(depth + 1);
            write(array[i], depth + 1);
        }
        // Only a container with content puts its closing bracket on a new line, so an empty one
        // stays "[]". With indent 2, [1,2] becomes "[", "  1,", "  2" and "]" on four lines.
        if (!array.empty()) {
            newLine(depth);
        }
        _out.push_back(']');
    }

    void writeObject(const JsonValue::Object& object, int depth) {
        _out.push_back('{');
        for (size_t i = 0; i < object.size(); ++i) {
            if (i > 0) {
                _out.push_back(',');
            }
            newLine(depth + 1);
            appendJsonString(_out, object[i].first);
            _out += _indent < 0 ? ":" : ": ";
            write(object[i].second, depth + 1);
        }
        if (!object.empty()) {
            newLine(depth);
        }
        _out.push_back('}');
    }

    int _indent;  // negative: compact
    std::string _out;
};

}  // namespace

// Appends to out without clearing it, so text already there is kept.
void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            appendAsciiChar(out, c);
            ++i;
            continue;
        }
        const Utf8Sequence sequence = decodeUtf8Sequence(text, i);
        if (sequence.status == Utf8Status::Valid) {
            out.append(text.substr(i, sequence.length));
            i += sequence.length;
        } else {
            appendByteEscape(out, c);
            ++i;
        }
    }
    out += '"';
}

std::string jsonString(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

std::string writeJsonCompact(const JsonValue& value) {
    Writer writer(-1);
    writer.write(value, 0);
    return writer.take();
}

std::string writeJsonPretty(const JsonValue& value, int indentSpaces) {
    // A negative indent would switch Writer to compact mode, so it is raised to 0 here to keep the
    // line breaks.
    Writer writer(indentSpaces < 0 ? 0 : indentSpaces);
    writer.write(value, 0);
    std::string text = writer.take();
    text.push_back('\n');
    return text;
}

}  // namespace base
