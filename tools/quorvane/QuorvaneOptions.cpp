#include "QuorvaneOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kFramesPerSecond = 60.0;

class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : m_arguments(arguments) {}

    bool Done() const { return m_next >= m_arguments.size(); }
    const std::string& Next() { return m_arguments[m_next++]; }
    const std::string& ValueOf(const std::string& option) {
        if (Done()) {
            throw UsageError(option + " needs a value");
        }
        return Next();
    }

private:
    const std::vector<std::string>& m_arguments;
    std::size_t m_next = 0;
};

std::uint64_t ParseFrameCount(const std::string& option, const std::string& text) {
    const bool digitsOnly = !text.empty() && text.size() <= 12 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
    if (!digitsOnly) {
        throw UsageError(option + " \"" + text + "\" is not a whole number of frames");
    }
    return std::strtoull(text.c_str(), nullptr, 10);
}

double ParseSeconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text.c_str(), &end);
    // At most a day, so the frame count stays far inside 64 bits.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(seconds) || seconds < 0.0 ||
        seconds > 86400.0) {
        throw UsageError(option + " \"" + text + "\" is not a number of seconds (0 to 86400)");
    }
    return seconds;
}

}  // namespace

QuorvaneOptions ParseQuorvaneOptions(const std::vector<std::string>& arguments) {
    QuorvaneOptions options;
    ArgumentReader reader(arguments);
    while (!reader.Done()) {
        const std::string& option = reader.Next();
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--offscreen") {
            options.offscreen = true;
        } else if (option == "--server") {
            options.server = reader.ValueOf(option);
        } else if (option == "--lang") {
            options.language = reader.ValueOf(option);
        } else if (option == "--scene") {
            options.scene = reader.ValueOf(option);
        } else if (option == "--frames") {
            options.maxFrames = ParseFrameCount(option, reader.ValueOf(option));
        } else if (option == "--seconds") {
            const double seconds = ParseSeconds(option, reader.ValueOf(option));
            options.maxFrames =
                static_cast<std::uint64_t>(std::llround(seconds * kFramesPerSecond));
        } else if (option == "--screenshot") {
            options.screenshotPath = reader.ValueOf(option);
        } else if (option == "--after") {
            options.screenshotAfterSeconds = ParseSeconds(option, reader.ValueOf(option));
        } else if (option == "--no-host") {
            options.withHost = false;
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else {
            throw UsageError("unknown option \"" + option + "\"");
        }
    }
    if (options.headless && options.offscreen) {
        throw UsageError("--headless and --offscreen exclude each other");
    }
    if (options.screenshotAfterSeconds && !options.screenshotPath) {
        throw UsageError("--after needs --screenshot");
    }
    if (options.screenshotPath && options.headless) {
        throw UsageError("--screenshot needs a renderer: use --offscreen or a window");
    }
    return options;
}

const char* QuorvaneUsage() {
    return "usage: quorvane [--headless | --offscreen] [--server HOST:PORT] [--lang ko|en]\n"
           "                [--scene logo|shell-check] [--frames N | --seconds S]\n"
           "                [--screenshot PATH [--after S]] [--no-host]\n"
           "  --headless          no window; fixed 1/60 s frames\n"
           "  --offscreen         render into an offscreen frame (no display needed)\n"
           "  --server HOST:PORT  the game server (default: the QUORVANE_SERVER setting)\n"
           "  --lang ko|en        the language instead of the locale's\n"
           "  --scene NAME        the first scene (default: logo when built, else shell-check)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of frames\n"
           "  --screenshot PATH   write the frame shown after --after S seconds (default 3) as\n"
           "                      PNG and exit\n"
           "  --no-host           start without the Java host activity (no JVM)\n"
           "The assets are read from $QUORVANE_ASSETS, else from the build's generated tree.\n";
}
