#pragma once

// The command-line options of a game run on the desktop backend:
//   --offscreen              render into a software surface, no window or display needed
//   --screenshot PATH        write the frame shown after --after seconds as PNG, then end
//   --after S                seconds of game time before the screenshot (default 3)
// Both "--opt VALUE" and "--opt=VALUE" are accepted. Other arguments are left to the
// caller (the game has its own, such as --lang), so parsing skips them.

#include <string>
#include <vector>

namespace engine {

struct ScreenshotOptions {
    static constexpr double kDefaultAfterSeconds = 3.0;

    bool offscreen = false;
    std::string screenshotPath;  // empty: no screenshot
    double afterSeconds = kDefaultAfterSeconds;

    bool wantsScreenshot() const { return !screenshotPath.empty(); }
};

// False, with the reason in `error`, when an option lacks its value or --after is not a
// finite number of seconds >= 0.
bool parseScreenshotOptions(const std::vector<std::string>& arguments, ScreenshotOptions& options,
                            std::string& error);
bool parseScreenshotOptions(int argc, const char* const* argv, ScreenshotOptions& options,
                            std::string& error);

}  // namespace engine
