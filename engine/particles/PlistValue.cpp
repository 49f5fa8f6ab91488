/*
 * Gives typed access to the variant inside a property list value. Asking for the wrong type does
 * not throw: the const accessors fall back to shared empty objects, while the mutable ones first
 * replace the held value with an empty container. find goes through asDict, so a lookup on a value
 * that is not a dictionary simply finds nothing.
 */
#include "engine/particles/PlistValue.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Static storage lets the accessors return a reference on a type mismatch; a local would dangle.
const std::string kEmptyString;
const PlistValue::Array kEmptyArray;
const PlistValue::Dict kEmptyDict;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The whole text must be one number: " 12.5 " gives 12.5, but "12px" fails because parsing stops
// at the p. `out` is untouched on failure.
bool parseDecimal(std::string_view text, double& out) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars takes a leading minus but rejects a leading plus.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", so finiteness needs its own test.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

const std::string& PlistValue::asString() const {
    const auto* text = std::get_if<std::string>(&_data);
    return text ? *text : kEmptyString;
}

const PlistValue::Array& PlistValue::asArray() const {
    const auto* array = std::get_if<Array>(&_data);
    return array ? *array : kEmptyArray;
}

const PlistValue::Dict& PlistValue::asDict() const {
    const auto* dict = std::get_if<Dict>(&_data);
    return dict ? *dict : kEmptyDict;
}

// Whatever another type held is discarded here, so test isArray() first if it matters.
PlistValue::Array& PlistValue::mutableArray() {
    if (!isArray()) {
        _data = Array{};
    }
    return std::get<Array>(_data);
}

PlistValue::Dict& PlistValue::mutableDict() {
    if (!isDict()) {
        _data = Dict{};
    }
    return std::get<Dict>(_data);
}

bool PlistValue::toNumber(double& out) const {
    switch (type()) {
        case Type::Real:
            out = std::get<double>(_data);
            return true;
        case Type::Integer:
            out = static_cast<double>(std::get<int64_t>(_data));
            return true;
        case Type::Bool:
            out = std::get<bool>(_data) ? 1.0 : 0.0;
            return true;
        case Type::String:
            return parseDecimal(std::get<std::string>(_data), out);
        default:
            return false;
    }
}

const PlistValue* PlistValue::find(std::string_view key) const {
    // Linear scan in file order; with a repeated key the first member wins.
    for (const Member& member : asDict()) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

}  // namespace engine
