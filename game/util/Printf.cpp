#include "util/Printf.h"

#include <cstdio>

namespace game {

std::string Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = VPrintf(format, args);
    va_end(args);
    return text;
}

std::string VPrintf(const char* format, va_list args) {
    // Measuring uses up the va_list it walks, so it gets a copy.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // Zero or a negative error length leaves the text empty.
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    return text;
}

}  // namespace game
