#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A small strict JSON reader for the catalogue file: objects, arrays, strings (with \u
// escapes, surrogate pairs included, written out as UTF-8), numbers, true, false and null.
// Numbers keep their literal so that integers are read exactly.
class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // the string, or the number's literal
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    bool IsObject() const { return kind == Kind::Object; }
    bool IsArray() const { return kind == Kind::Array; }
    // The member, or null when this is not an object or has no such member.
    const JsonValue* Find(const std::string& name) const;
};

// The parsed document, or nothing with a description of the first error in *error.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error);
