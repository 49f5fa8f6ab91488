/*
 * Turns a tree of JsonValue into text by recursion. Both public functions build a short-lived
 * Writer, whose write() picks a branch by type and comes back to itself through writeArray and
 * writeObject for nested values. The depth travels as an argument, while the text gathers in one
 * buffer shared by all levels. Compact and indented output run through the same code and differ by
 * the sign of the indent.
 */
#include "engine/json/JsonWriter.h"

#include "engine/base/Utf8.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Bytes that are not UTF-8 become U+FFFD: the text must stay readable by the strict reader,
// or a settings file holding one bad string would be refused as a whole.
void writeString(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // Where char is signed, bytes from 0x80 up would be negative and fail the comparisons
        // below, so the tests use the unsigned value.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            const Utf8Sequence sequence = decodeUtf8Sequence(text, i);
            if (sequence.status != Utf8Status::Valid) {
                // Only the loop's own step follows, so one byte is consumed and decoding resumes
                // at the next one.
                appendUtf8(out, kUtf8Replacement);
            } else {
                out.append(text, i, sequence.length);
                // The loop adds the last step itself: a 3-byte sequence moves i by 2 here and by 1
                // there.
                i += sequence.length - 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 0x0F]);
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
}

void writeReal(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back to the same double; at
    // most 24 characters, so the buffer is large enough.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Keep the value a real when read back: "2" would come back as an integer.
    if (text.find_first_of(".eE") == std::string::npos) {
        // 2.0 is printed as "2" and becomes "2.0"; "1e+30" already reads as a real and stays as it
        // is.
        text += ".0";
    }
    out += text;
}

class Writer {
public:
    explicit Writer(int indentSpaces) : _indent(indentSpaces) {}

    void write(const JsonValue& value, int depth) {
        switch (value.type()) {
            case JsonValue::Type::Null:
                _out += "null";
                break;
            case JsonValue::Type::Bool:
                _out += value.asBool() ? "true" : "false";
                break;
            case JsonValue::Type::Integer:
                _out += std::to_string(value.asInt64());
                break;
            case JsonValue::Type::Real:
                writeReal(_out, value.asDouble());
                break;
            case JsonValue::Type::String:
                writeString(_out, value.asString());
                break;
            case JsonValue::Type::Array:
                writeArray(value.asArray(), depth);
                break;
            case JsonValue::Type::Object:
                writeObject(value.asObject(), depth);
                break;
        }
    }

    // Moves the buffer out, so it is called once, after the last write.
    std::string take() { return std::move(_out); }

private:
    void newLine(int depth) {
        if (_indent < 0) {
            return;
        }
        _out.push_back('\n');
        // Depth 2 with an indent of 2 gives four spaces. An indent of 0 still breaks the line,
        // unlike a negative one.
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
        // The closing bracket goes on its own line at the parent's depth; an empty array stays
        // "[]" even when indented.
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
            writeString(_out, object[i].first);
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

std::string JsonWriter::writeCompact(const JsonValue& value) {
    Writer writer(-1);
    writer.write(value, 0);
    return writer.take();
}

std::string JsonWriter::writePretty(const JsonValue& value, int indentSpaces) {
    // A negative indent would switch Writer to compact output, so it is raised to 0: line breaks
    // without leading spaces.
    Writer writer(indentSpaces < 0 ? 0 : indentSpaces);
    writer.write(value, 0);
    std::string text = writer.take();
    text.push_back('\n');
    return text;
}

}  // namespace engine
