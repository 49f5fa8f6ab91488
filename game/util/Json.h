#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The game side's one JSON library: a value, a strict reader and a compact writer. Used by
// the settings file reader of the server link, the protocol CLI's output and the server's
// catalogue file. (The engine keeps its own reader for its layouts and settings store, so
// that the engine never depends on the game.)

struct JsonError;

// One JSON value: null, true or false, a number, a UTF-8 string, an array, or an object.
// A number keeps its literal text, so that an integer is never rounded through a double.
// An object keeps its members in the order they were read or set, and each key once.
class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    JsonValue() = default;  // null
    static JsonValue Bool(bool value);
    static JsonValue Number(std::int64_t value);
    static JsonValue String(std::string_view text);
    static JsonValue Array();
    static JsonValue Object();

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == Kind::Null; }
    bool IsBool() const { return m_kind == Kind::Bool; }
    bool IsNumber() const { return m_kind == Kind::Number; }
    bool IsString() const { return m_kind == Kind::String; }
    bool IsArray() const { return m_kind == Kind::Array; }
    bool IsObject() const { return m_kind == Kind::Object; }

    // The value of true or false; false for every other kind.
    bool AsBool() const { return m_bool; }
    // A string's text, or a number's literal as it was written ("-1.5e3"); empty otherwise.
    const std::string& Text() const { return m_text; }

    // An array's items (empty for every other kind).
    const std::vector<JsonValue>& Items() const { return m_items; }
    std::vector<JsonValue>& Items() { return m_items; }
    // Arrays: appends the value; returns this array, so that pushes can be chained.
    JsonValue& Push(JsonValue value);

    // An object's members in order (empty for every other kind).
    const std::vector<Member>& Members() const { return m_members; }
    // The member's value, or null when this is not an object or has no such member.
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    // Objects: a new key is appended; a key already present keeps its place and takes the
    // new value. Returns this object, so that members can be chained.
    JsonValue& Set(std::string_view key, JsonValue value);

    // Compact text: no spaces and no line end; strings as AppendJsonString writes them.
    std::string Dump() const;

private:
    class Reader;  // the parser, which builds values in place
    friend std::optional<JsonValue> ParseJson(std::string_view text, JsonError* error);

    explicit JsonValue(Kind kind) : m_kind(kind) {}
    void DumpTo(std::string& out) const;

    Kind m_kind = Kind::Null;
    bool m_bool = false;
    std::string m_text;  // String: the text; Number: the literal
    std::vector<JsonValue> m_items;
    std::vector<Member> m_members;
};

// ---- reading --------------------------------------------------------------------------

// How deep values may nest; the outermost value is level 1. Deeper documents are refused
// rather than read by unbounded recursion.
inline constexpr int kJsonMaxDepth = 64;

// Why and where a document was refused.
struct JsonError {
    std::string reason;  // "expected ':'", "invalid UTF-8 in a string", ...
    int line = 0;        // from 1
    int column = 0;      // from 1, counted in bytes

    // "line 3, column 14: expected ',' or '}'"
    std::string Describe() const;
};

// Reads exactly one JSON document (RFC 8259) with nothing but white space around it:
//   - strings must be well-formed UTF-8 without raw control characters (0x00-0x1F); the
//     escapes are \" \\ \/ \b \f \n \r \t and \uXXXX, characters beyond the basic plane as a
//     surrogate pair (a lone surrogate is refused); escapes are stored as UTF-8;
//   - numbers follow the JSON grammar (no leading zeros, "+", ".5", "1." or bare "-");
//   - true, false and null are lower case; no comments, no trailing commas;
//   - a key repeated within an object keeps its first place and its last value;
//   - at most kJsonMaxDepth levels of nesting.
// Returns nothing for anything else, with the first fault in *error when error is given.
std::optional<JsonValue> ParseJson(std::string_view text, JsonError* error = nullptr);
// The same, with the fault as JsonError::Describe() text.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error);

// ---- writing --------------------------------------------------------------------------

// Appends text as a quoted JSON string. Well-formed UTF-8 passes through unchanged; quote,
// backslash and the control characters (0x00-0x1F and 0x7F) are escaped (\" \\ \b \f \n \r
// \t, otherwise \u00XX); every byte that is not part of a well-formed UTF-8 sequence
// (stray continuation bytes, truncated or overlong sequences, surrogates, values beyond
// U+10FFFF, CP949 bytes) becomes \u00XX of its byte value, so the output is always valid
// JSON and the byte can still be read back.
void AppendJsonString(std::string& out, std::string_view text);
std::string JsonString(std::string_view text);
