#pragma once

// The one log of the project: printf-style lines ("CSocketProcess::SendAndRecv Send len(%d)"),
// each at a level. A line above the current level is dropped before it is formatted. Lines go
// to standard error until a sink is installed (tests install a recorder). Callable from any
// thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Ordered from the fewest lines to the most.
enum class LogLevel { Error, Warning, Info, Verbose };

// The level comes from a setting: QUORVANE_LOG_LEVEL, else the settings file's "log_level",
// else Info (see applyLogLevelSetting in base/SettingsFile.h).
inline constexpr const char* kLogLevelEnvVar = "QUORVANE_LOG_LEVEL";
inline constexpr const char* kLogLevelFileKey = "log_level";
inline constexpr LogLevel kDefaultLogLevel = LogLevel::Info;

void setLogLevel(LogLevel level);
LogLevel logLevel();
// "error", "warning", "info", "verbose"; nothing for any other text.
std::optional<LogLevel> logLevelFromName(std::string_view name);
const char* logLevelName(LogLevel level);

// A line at Info, the level of everything the program reports in its ordinary run.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Detail that only --verbose (or the Verbose level) shows.
void logVerbose(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;

// Replaces the sink; an empty sink restores standard error. The sink is called with the log's
// lock held, so lines from different threads never interleave; it must not log itself.
void setLogSink(LogSink sink);

}  // namespace base
