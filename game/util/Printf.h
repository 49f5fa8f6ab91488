#pragma once

#include <cstdarg>
#include <string>

namespace game {

// printf-style formatting into a std::string of whatever length the result needs.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VPrintf(const char* format, va_list args);

}  // namespace game
