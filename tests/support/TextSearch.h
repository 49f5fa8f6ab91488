#pragma once

#include <cstddef>
#include <string>

// Looking for what a program printed: a part of its output, how often it appears, and a text
// value of the one-line JSON that quorvane-cli prints.
namespace quorvane::test {

inline bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The value of "KEY":"value" in a JSON line; "(missing)" when the key is not there.
inline std::string JsonText(const std::string& json, const std::string& key) {
    const std::string head = "\"" + key + "\":\"";
    const std::size_t at = json.find(head);
    if (at == std::string::npos) {
        return "(missing)";
    }
    const std::size_t from = at + head.size();
    return json.substr(from, json.find('"', from) - from);
}

}  // namespace quorvane::test
