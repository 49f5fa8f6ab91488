#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A small JSON value for the CLI's output: strings, booleans, integers, arrays and objects
// whose keys keep their insertion order (so the output reads in protocol order).
class Json {
public:
    static Json String(std::string_view text);
    static Json Bool(bool value);
    static Json Int(std::int64_t value);
    static Json Array();
    static Json Object();

    // Objects: appends key (a key set twice appears twice; callers set each key once).
    Json& Set(std::string_view key, Json value);
    // Arrays: appends the value.
    Json& Push(Json value);

    // Compact text, no spaces and no line end.
    std::string Dump() const;

private:
    enum class Kind { String, Bool, Int, Array, Object };

    explicit Json(Kind kind) : m_kind(kind) {}
    void DumpTo(std::string& out) const;

    Kind m_kind;
    std::string m_text;  // String
    bool m_bool = false;
    std::int64_t m_int = 0;
    std::vector<Json> m_items;                           // Array
    std::vector<std::pair<std::string, Json>> m_fields;  // Object
};

// Appends text as a quoted JSON string. Well-formed UTF-8 passes through unchanged; quote,
// backslash and the control characters (0x00-0x1F and 0x7F) are escaped (\" \\ \b \f \n \r
// \t, otherwise \u00XX); every byte that is not part of a well-formed UTF-8 sequence
// (stray continuation bytes, truncated or overlong sequences, surrogates, values beyond
// U+10FFFF, CP949 bytes) becomes \u00XX of its byte value, so the output is always valid
// JSON and the byte can still be read back.
void AppendJsonString(std::string& out, std::string_view text);
std::string JsonString(std::string_view text);
