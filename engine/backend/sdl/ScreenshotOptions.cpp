/*
 * Turns command-line arguments into a ScreenshotOptions in one pass from left to right. The
 * argc/argv overload copies the arguments into strings and hands them to the vector overload,
 * which matches each one against the known options. Options are written as they are met, so a
 * repeated option keeps its last value, and a failed parse leaves the earlier ones set.
 */
#include "engine/backend/sdl/ScreenshotOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

constexpr const char* kOffscreen = "--offscreen";
constexpr const char* kScreenshot = "--screenshot";
constexpr const char* kAfter = "--after";

// "--name=value" or "--name" followed by the value; advances `index` past what it used.
// Returns false when `arguments[index]` is not this option.
bool takeValue(const std::vector<std::string>& arguments, size_t& index, const std::string& name,
               std::string& value, bool& missing) {
    // The next argument is taken as the value whatever it looks like: "--screenshot --offscreen"
    // gives the path "--offscreen" and does not turn offscreen on.
    const std::string& argument = arguments[index];
    missing = false;
    if (argument == name) {
        if (index + 1 >= arguments.size()) {
            missing = true;
            return true;
        }
        value = arguments[++index];
        return true;
    }
    // The '=' must follow the name directly, so "--after=2" matches and yields "2", while
    // "--afterglow" is left alone.
    if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
        argument[name.size()] == '=') {
        value = argument.substr(name.size() + 1);
        missing = value.empty();
        return true;
    }
    return false;
}

bool parseSeconds(const std::string& text, double& seconds) {
    if (text.empty()) {
        return false;
    }
    // strtod reports overflow only through errno, so it is cleared first. The end check refuses
    // trailing text such as "3s", and isfinite refuses "inf" and "nan", which strtod accepts.
    // `seconds` is untouched on failure.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0.0) {
        return false;
    }
    seconds = value;
    return true;
}

}  // namespace

bool parseScreenshotOptions(const std::vector<std::string>& arguments, ScreenshotOptions& options,
                            std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string value;
        bool missing = false;
        if (arguments[i] == kOffscreen) {
            options.offscreen = true;
        } else if (takeValue(arguments, i, kScreenshot, value, missing)) {
            if (missing) {
                error = "--screenshot needs a file path";
                return false;
            }
            options.screenshotPath = value;
        } else if (takeValue(arguments, i, kAfter, value, missing)) {
            if (missing || !parseSeconds(value, options.afterSeconds)) {
                error = "--after needs a number of seconds >= 0, got \"" + value + "\"";
                return false;
            }
        }
    }
    return true;
}

bool parseScreenshotOptions(int argc, const char* const* argv, ScreenshotOptions& options,
                            std::string& error) {
    std::vector<std::string> arguments;
    // Starts at 1 because argv[0] is the program name.
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return parseScreenshotOptions(arguments, options, error);
}

}  // namespace engine
