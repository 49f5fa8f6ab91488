#pragma once

// A JSON value: null, bool, integer, real, string, array or object. Objects keep their keys
// in the order they were read or added, so a file the engine rewrites keeps its order and
// the keys it does not know. Integers that fit in 64 bits stay exact (int64); every other
// number is a double. Strings hold UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Integer, Real, String, Array, Object };

    using Array = std::vector<JsonValue>;
    using Member = std::pair<std::string, JsonValue>;
    using Object = std::vector<Member>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : _data(value) {}
    JsonValue(int value) : _data(static_cast<int64_t>(value)) {}
    JsonValue(int64_t value) : _data(value) {}
    JsonValue(double value) : _data(value) {}
    JsonValue(const char* value) : _data(std::string(value)) {}
    JsonValue(std::string value) : _data(std::move(value)) {}
    JsonValue(std::string_view value) : _data(std::string(value)) {}
    JsonValue(Array value) : _data(std::move(value)) {}
    JsonValue(Object value) : _data(std::move(value)) {}

    static JsonValue makeArray() { return JsonValue(Array{}); }
    static JsonValue makeObject() { return JsonValue(Object{}); }

    Type type() const { return static_cast<Type>(_data.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // Typed reads; a value of another type yields the fallback.
    bool asBool(bool fallback = false) const;
    // Integers as they are; reals only when they hold a whole number inside int64.
    int64_t asInt64(int64_t fallback = 0) const;
    double asDouble(double fallback = 0.0) const;
    // A reference to the held string, or to an empty string for other types.
    const std::string& asString() const;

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
    // Replaces the member in place (keeping its position) or appends it.
    void set(std::string_view key, JsonValue value);
    bool erase(std::string_view key);

    // Arrays and objects: number of elements/members; 0 otherwise.
    size_t size() const;

    bool operator==(const JsonValue& other) const = default;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object> _data;
};

}  // namespace engine
