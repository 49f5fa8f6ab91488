#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Log.h"

// Records every log line for the scope's lifetime, the verbose detail included (the level is
// Verbose while it records and goes back to what it was after). Header-only, so that it costs
// the support library no dependency on the log. Safe to read while other threads log.
namespace quorvane::test {

class LogCapture {
public:
    LogCapture() : m_state(std::make_shared<State>()), m_level(base::logLevel()) {
        base::setLogLevel(base::LogLevel::Verbose);
        base::setLogSink([state = m_state](const std::string& line) {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->lines.push_back(line);
        });
    }
    ~LogCapture() {
        base::setLogSink({});
        base::setLogLevel(m_level);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->lines;
    }
    // Forgets the lines recorded so far; recording goes on.
    void Clear() {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->lines.clear();
    }
    // The lines that contain the fragment.
    std::vector<std::string> LinesContaining(const std::string& fragment) const {
        std::vector<std::string> found;
        for (const std::string& line : Lines()) {
            if (line.find(fragment) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<State> m_state;
    base::LogLevel m_level;
};

}  // namespace quorvane::test
