/*
 * Formats printf-style messages and hands each finished line to one process-wide sink, or to
 * stderr when none is installed. The public log functions differ only in the level they pass to
 * emit, which filters, formats and delivers. The level is an atomic read without locking, while
 * the sink is used and replaced only under the mutex.
 */
#include "base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace base {

namespace {

std::atomic<LogLevel> g_level{kDefaultLogLevel};

// Never destroyed: threads that outlive main (a loader finishing its file) may still log
// while the program's statics are being torn down.
std::mutex& sinkMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

LogSink& installedSink() {
    static auto* sink = new LogSink;
    return *sink;
}

std::string formatLine(const char* format, va_list args) {
    // Most lines fit the stack buffer and are formatted once; a longer one is formatted
    // again into a buffer of its length.
    char shortText[256];
    // vsnprintf uses up the list it is given, so the first attempt works on a copy and args stays
    // intact for a second one.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(shortText, sizeof shortText, format, copy);
    va_end(copy);
    if (length <= 0) {
        return {};
    }
    // length does not count the terminating zero: 255 characters still fit, 256 need the larger
    // buffer.
    if (static_cast<size_t>(length) < sizeof shortText) {
        return std::string(shortText, static_cast<size_t>(length));
    }
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return std::string(text.data(), static_cast<size_t>(length));
}

void emit(LogLevel level, const char* format, va_list args) {
    // A higher value means more detail, so with the level at info (2) a verbose message (3) is
    // dropped before any formatting cost.
    if (level > g_level.load(std::memory_order_relaxed)) {
        return;
    }
    const std::string line = formatLine(format, args);
    // Held while the sink runs, so lines are delivered one at a time. A sink must not log or call
    // setLogSink itself, as the mutex is not recursive.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (installedSink()) {
        installedSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Indexed by the LogLevel value in both directions, so the order must match the enumerators.
constexpr const char* kLevelNames[] = {"error", "warning", "info", "verbose"};

}  // namespace

void setLogLevel(LogLevel level) {
    g_level.store(level, std::memory_order_relaxed);
}

LogLevel logLevel() {
    return g_level.load(std::memory_order_relaxed);
}

std::optional<LogLevel> logLevelFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kLevelNames); ++i) {
        if (name == kLevelNames[i]) {
            return static_cast<LogLevel>(i);
        }
    }
    return std::nullopt;
}

const char* logLevelName(LogLevel level) {
    return kLevelNames[static_cast<size_t>(level)];
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Info, format, args);
    va_end(args);
}

void logAt(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(level, format, args);
    va_end(args);
}

void logVerbose(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Verbose, format, args);
    va_end(args);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    // Taking the lock waits for a running sink call to finish, so the old sink is not called after
    // this returns. An empty sink brings back stderr.
    installedSink() = std::move(sink);
}

}  // namespace base
