#pragma once

#include <functional>
#include <string>

namespace game {

// The system's one log function: printf-style formats named after the class and operation
// ("CSocketProcess::SendAndRecv Send len(%d)"), no levels. Lines go to standard error
// unless a sink is installed; the application installs the engine's log, tests a recorder.
void QLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;

// Replaces the sink (an empty sink restores standard error). Thread-safe: request threads
// log while the main thread may swap the sink.
void SetLogSink(LogSink sink);

}  // namespace game
