/*
 * Stores and interprets JSON values held in one variant, _data, whose alternatives must stay in
 * the order of the Type enumerators because type() casts the variant's index. Reads never fail:
 * they return a fallback or a shared empty object when the type does not match. The mutable
 * accessors, and set and push built on them, instead turn the value into the container they need.
 * Numbers stay text throughout and are converted anew on each typed read.
 */
#include "base/JsonValue.h"

#include <charconv>
#include <cmath>

namespace base {

namespace {

// asString, numberText, asArray and asObject return references, so a mismatch needs an object that
// outlives the call. These shared constants serve every value.
const std::string kEmptyString;
const JsonValue::Array kEmptyArray;
const JsonValue::Object kEmptyObject;

// Judges the spelling, not the value: "1e3" and "2.0" are whole but do not count as integers here.
bool isIntegerLiteral(const std::string& text) {
    return text.find_first_of(".eE") == std::string::npos;
}

}  // namespace

JsonValue::JsonValue(int64_t value) : _data(Number{std::to_string(value)}) {}

JsonValue::JsonValue(double value) {
    if (!std::isfinite(value)) {
        return;  // null
    }
    char buffer[32];
    // Without a precision argument to_chars writes the shortest text that reads back to the same
    // double, at most 24 characters, so the buffer is large enough.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Keep the value a real when read back: "2" would come back as an integer.
    if (isIntegerLiteral(text)) {
        text += ".0";
    }
    _data = Number{std::move(text)};
}

JsonValue JsonValue::makeNumber(std::string_view literal) {
    JsonValue value;
    value._data = Number{std::string(literal)};
    return value;
}

// The text must also convert: 9223372036854775807 is an integer here, while 9223372036854775808 is
// out of range and is not.
bool JsonValue::isInteger() const {
    const Number* number = std::get_if<Number>(&_data);
    if (!number || !isIntegerLiteral(number->text)) {
        return false;
    }
    int64_t value = 0;
    const char* first = number->text.data();
    const char* last = first + number->text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
}

bool JsonValue::asBool(bool fallback) const {
    const bool* value = std::get_if<bool>(&_data);
    return value ? *value : fallback;
}

int64_t JsonValue::asInt64(int64_t fallback) const {
    const Number* number = std::get_if<Number>(&_data);
    if (!number) {
        return fallback;
    }
    // Plain integers are converted directly, because a detour through double would round values
    // beyond 2^53, such as 9007199254740993.
    if (isIntegerLiteral(number->text)) {
        int64_t value = 0;
        const char* first = number->text.data();
        const char* last = first + number->text.size();
        const auto [end, ec] = std::from_chars(first, last, value);
        return ec == std::errc() && end == last ? value : fallback;
    }
    // NAN as the fallback lets a failed conversion fall out at the isfinite test below. "1e3"
    // passes as 1000, while "2.5" differs from its truncated value and yields the fallback.
    const double value = asDouble(NAN);
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double kTwoPow63 = 9223372036854775808.0;
    if (std::isfinite(value) && std::trunc(value) == value && value >= -kTwoPow63 &&
        value < kTwoPow63) {
        return static_cast<int64_t>(value);
    }
    return fallback;
}

double JsonValue::asDouble(double fallback) const {
    const Number* number = std::get_if<Number>(&_data);
    if (!number) {
        return fallback;
    }
    double value = 0.0;
    const char* first = number->text.data();
    const char* last = first + number->text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // Out of range (1e400, 1e-400) is not a value a double holds: the fallback.
    return ec == std::errc() && end == last ? value : fallback;
}

const std::string& JsonValue::asString() const {
    const std::string* value = std::get_if<std::string>(&_data);
    return value ? *value : kEmptyString;
}

const std::string& JsonValue::numberText() const {
    const Number* number = std::get_if<Number>(&_data);
    return number ? number->text : kEmptyString;
}

const JsonValue::Array& JsonValue::asArray() const {
    const Array* value = std::get_if<Array>(&_data);
    return value ? *value : kEmptyArray;
}

const JsonValue::Object& JsonValue::asObject() const {
    const Object* value = std::get_if<Object>(&_data);
    return value ? *value : kEmptyObject;
}

// Whatever else the value held is discarded on conversion, and references into it become invalid.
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

// A linear scan that returns the first match. The pointer is good only until members are added or
// removed, as either can move the vector's elements.
const JsonValue* JsonValue::find(std::string_view key) const {
    for (const Member& member : asObject()) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

JsonValue* JsonValue::find(std::string_view key) {
    // The const overload does the search. Casting const away is allowed because this overload is
    // called only on a non-const object.
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->find(key));
}

JsonValue& JsonValue::set(std::string_view key, JsonValue value) {
    // For a value that is not an object, find returns nullptr, so the call goes on to
    // mutableObject, which replaces the old content with a new object.
    if (JsonValue* existing = find(key)) {
        *existing = std::move(value);
    } else {
        mutableObject().emplace_back(std::string(key), std::move(value));
    }
    return *this;
}

bool JsonValue::erase(std::string_view key) {
    if (!isObject()) {
        return false;
    }
    Object& members = std::get<Object>(_data);
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it->first == key) {
            // Later members move up one place, so the remaining order is kept. Returning at once
            // matters, since the erase invalidates the iterator.
            members.erase(it);
            return true;
        }
    }
    return false;
}

JsonValue& JsonValue::push(JsonValue value) {
    mutableArray().push_back(std::move(value));
    return *this;
}

size_t JsonValue::size() const {
    if (const Array* array = std::get_if<Array>(&_data)) {
        return array->size();
    }
    if (const Object* object = std::get_if<Object>(&_data)) {
        return object->size();
    }
    return 0;
}

}  // namespace base
