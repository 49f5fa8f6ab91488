#pragma once

// The engine's log: printf-style lines, no levels. Lines go to standard error until a sink
// is installed (the game installs its own log, tests a recorder). Callable from any thread.

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;

// Replaces the sink; an empty sink restores standard error. The sink is called with the log's
// lock held, so lines from different threads never interleave; it must not log itself.
void setLogSink(LogSink sink);

}  // namespace engine
