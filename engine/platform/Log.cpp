#include "engine/platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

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
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return {};
    }
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return std::string(text.data(), static_cast<size_t>(length));
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(sinkMutex());
    if (installedSink()) {
        installedSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    installedSink() = std::move(sink);
}

}  // namespace engine
