#pragma once

// A JSON value: null, bool, number, string, array or object. Objects keep their keys in the
// order they were read or added, so a file that is rewritten keeps its order and the keys
// its reader does not know. Strings hold UTF-8.
//
// A number keeps the text it was written with ("-1.5e3", "1e400", "12345678901234567890"),
// and the writer writes that text back unchanged: a value no C++ type can hold is never
// refused, rounded or lost on a rewrite. The typed reads interpret the text: asInt64 for a
// whole number inside int64, asDouble for a number a double can hold; a number outside
// those ranges reads as the fallback.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace base {

class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };

    using Array = std::vector<JsonValue>;
    using Member = std::pair<std::string, JsonValue>;
    using Object = std::vector<Member>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : _data(value) {}
    JsonValue(int value) : JsonValue(static_cast<int64_t>(value)) {}
    JsonValue(int64_t value);
    // A double that is not finite has no JSON form and becomes null.
    JsonValue(double value);
    JsonValue(const char* value) : _data(std::string(value)) {}
    JsonValue(std::string value) : _data(std::move(value)) {}
    JsonValue(std::string_view value) : _data(std::string(value)) {}
    JsonValue(Array value) : _data(std::move(value)) {}
    JsonValue(Object value) : _data(std::move(value)) {}

    static JsonValue makeArray() { return JsonValue(Array{}); }
    static JsonValue makeObject() { return JsonValue(Object{}); }
    // A number from its JSON text, which the caller has checked against the JSON grammar.
    static JsonValue makeNumber(std::string_view literal);

    Type type() const { return static_cast<Type>(_data.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    // A number written without fraction or exponent whose value fits int64.
    bool isInteger() const;
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // Typed reads; a value of another type (or a number out of range) yields the fallback.
    bool asBool(bool fallback = false) const;
    // Whole numbers inside int64, also when written as "2.0" or "1e3".
    int64_t asInt64(int64_t fallback = 0) const;
    double asDouble(double fallback = 0.0) const;
    // A reference to the held string, or to an empty string for other types.
    const std::string& asString() const;
    // A number's JSON text as read or written; empty for other types.
    const std::string& numberText() const;

    // Empty for non-arrays / non-objects.
    const Array& asArray() const;
    const Object& asObject() const;
    // Turn this value into an empty array/object first when it is of another type.
    Array& mutableArray();
    Object& mutableObject();

    // Object members: nullptr when absent or when this is not an object.
    const JsonValue* find(std::string_view key) const;
    JsonValue* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces the member in place (keeping its position) or appends it. Returns this
    // object, so that members can be chained.
    JsonValue& set(std::string_view key, JsonValue value);
    bool erase(std::string_view key);
    // Arrays: appends the value; returns this array, so that pushes can be chained.
    JsonValue& push(JsonValue value);

    // Arrays and objects: number of elements/members; 0 otherwise.
    size_t size() const;

    // Numbers compare by their text: 1 and 1.0 are different values.
    bool operator==(const JsonValue& other) const = default;

private:
    struct Number {
        std::string text;
        bool operator==(const Number&) const = default;
    };

    std::variant<std::monostate, bool, Number, std::string, Array, Object> _data;
};

}  // namespace base
