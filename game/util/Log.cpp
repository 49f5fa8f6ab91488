/*
 * Formats a line, then hands it to the installed sink or to standard error.
 */
#include "util/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "util/Printf.h"

namespace game {

namespace {

std::mutex g_sinkMutex;
LogSink g_sink;

}  // namespace

void QLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = VPrintf(format, args);
    va_end(args);

    // Held while the sink runs, so lines go out one at a time; a sink must not call QLog or
    // SetLogSink.
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink) {
        g_sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
}

}  // namespace game
