/*
 * Gives typed access to the one alternative a JsonValue holds. The const readers do not fail on a
 * type mismatch: they return the caller's fallback or a shared empty object. The mutable accessors
 * instead convert the value to the requested container, dropping what it held. Lookups, set and
 * erase work on members in stored order, with a linear scan.
 */
#include "engine/json/JsonValue.h"

#include <cmath>

namespace engine {

namespace {

// Returned by reference on a type mismatch, so they must outlive the call; a local would leave the
// reference dangling.
const std::string kEmptyString;
const JsonValue::Array kEmptyArray;
const JsonValue::Object kEmptyObject;

}  // namespace

bool JsonValue::asBool(bool fallback) const {
    const bool* value = std::get_if<bool>(&_data);
    return value ? *value : fallback;
}

int64_t JsonValue::asInt64(int64_t fallback) const {
    if (const int64_t* value = std::get_if<int64_t>(&_data)) {
        return *value;
    }
    if (const double* value = std::get_if<double>(&_data)) {
        // 2^63 is exactly representable; anything at or above it does not fit.
        constexpr double kTwoPow63 = 9223372036854775808.0;
        // Accepts a double only if nothing is lost: 3.0 gives 3, while 3.5, NaN and infinities
        // give the fallback. The upper bound is strict because converting 2^63 itself would
        // overflow, which is undefined behaviour.
        if (std::isfinite(*value) && std::trunc(*value) == *value && *value >= -kTwoPow63 &&
            *value < kTwoPow63) {
            return static_cast<int64_t>(*value);
        }
    }
    return fallback;
}

double JsonValue::asDouble(double fallback) const {
    if (const double* value = std::get_if<double>(&_data)) {
        return *value;
    }
    if (const int64_t* value = std::get_if<int64_t>(&_data)) {
        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(*value);
    }
    return fallback;
}

const std::string& JsonValue::asString() const {
    const std::string* value = std::get_if<std::string>(&_data);
    return value ? *value : kEmptyString;
}

const JsonValue::Array& JsonValue::asArray() const {
    const Array* value = std::get_if<Array>(&_data);
    return value ? *value : kEmptyArray;
}

const JsonValue::Object& JsonValue::asObject() const {
    const Object* value = std::get_if<Object>(&_data);
    return value ? *value : kEmptyObject;
}

JsonValue::Array& JsonValue::mutableArray() {
    if (!isArray()) {
        _data = Array{};
    }
    return std::get<Array>(_data);
}

JsonValue::Object& JsonValue::mutableObject() {
    if (!isObject()) {
        _data = Object{};
    }
    return std::get<Object>(_data);
}

// A value that is not an object yields nullptr, since asObject() then has no members to scan.
const JsonValue* JsonValue::find(std::string_view key) const {
    for (const Member& member : asObject()) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

JsonValue* JsonValue::find(std::string_view key) {
    // Casting const away is valid because this overload is called on a non-const value, which owns
    // the member found.
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->find(key));
}

// An existing key keeps its position. On a non-object, the old content is replaced: setting "a" on
// the number 5 leaves an object with that one member.
void JsonValue::set(std::string_view key, JsonValue value) {
    if (JsonValue* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    mutableObject().emplace_back(std::string(key), std::move(value));
}

bool JsonValue::erase(std::string_view key) {
    if (!isObject()) {
        return false;
    }
    Object& members = std::get<Object>(_data);
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it->first == key) {
            members.erase(it);
            return true;
        }
    }
    return false;
}

// Counts elements or members; every other type gives 0, a string included, whatever its length.
size_t JsonValue::size() const {
    if (const Array* array = std::get_if<Array>(&_data)) {
        return array->size();
    }
    if (const Object* object = std::get_if<Object>(&_data)) {
        return object->size();
    }
    return 0;
}

}  // namespace engine
