#pragma once

// A value of an XML property list: dictionary, array, string, real, integer or boolean.
// Dictionaries keep their keys in file order. <date> and <data> are kept as their text
// (white space removed from <data>), which is all the engine needs of them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type : uint8_t { String, Real, Integer, Bool, Array, Dict };

    using Array = std::vector<PlistValue>;
    using Member = std::pair<std::string, PlistValue>;
    using Dict = std::vector<Member>;

    PlistValue() : _data(std::string()) {}
    explicit PlistValue(std::string text) : _data(std::move(text)) {}
    explicit PlistValue(double real) : _data(real) {}
    explicit PlistValue(int64_t integer) : _data(integer) {}
    explicit PlistValue(bool flag) : _data(flag) {}
    explicit PlistValue(Array array) : _data(std::move(array)) {}
    explicit PlistValue(Dict dict) : _data(std::move(dict)) {}

    Type type() const { return static_cast<Type>(_data.index()); }
    bool isString() const { return type() == Type::String; }
    bool isNumber() const { return type() == Type::Real || type() == Type::Integer; }
    bool isBool() const { return type() == Type::Bool; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }

    // Empty for other types.
    const std::string& asString() const;
    const Array& asArray() const;
    const Dict& asDict() const;
    Array& mutableArray();
    Dict& mutableDict();

    // A number from <real>, <integer>, <true/> (1), <false/> (0) or a <string> that holds
    // nothing but a decimal number (some tools write numbers as strings). False otherwise.
    bool toNumber(double& out) const;

    // Dictionary member by key; nullptr when absent or when this is not a dictionary.
    const PlistValue* find(std::string_view key) const;

private:
    std::variant<std::string, double, int64_t, bool, Array, Dict> _data;
};

}  // namespace engine
