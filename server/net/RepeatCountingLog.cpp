/*
 * Collapses runs of equal log lines into the line itself and a count of its repeats. The public
 * methods take the mutex and the Locked helpers rely on it being held; it is not recursive, so a
 * helper must not call a public method.
 */
#include "server/net/RepeatCountingLog.h"

namespace server {

namespace {

constexpr std::int64_t kReportIntervalMicros = 1000000;

}  // namespace

void RepeatCountingLog::Write(const std::string& line, std::int64_t nowMicros) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (line == m_last) {
        ++m_repeats;
        TickLocked(nowMicros);
        return;
    }
    // The old line's count goes out before m_last changes, because the summary is built from
    // m_last.
    FlushLocked();
    m_writer(line);
    m_last = line;
    m_reportedMicros = nowMicros;
}

void RepeatCountingLog::Tick(std::int64_t nowMicros) {
    std::lock_guard<std::mutex> lock(m_mutex);
    TickLocked(nowMicros);
}

void RepeatCountingLog::Flush() {
    std::lock_guard<std::mutex> lock(m_mutex);
    FlushLocked();
}

void RepeatCountingLog::TickLocked(std::int64_t nowMicros) {
    if (m_repeats > 0 && nowMicros - m_reportedMicros >= kReportIntervalMicros) {
        FlushLocked();
        m_reportedMicros = nowMicros;
    }
}

void RepeatCountingLog::FlushLocked() {
    if (m_repeats > 0) {
        m_writer(m_last + " (repeated " + std::to_string(m_repeats) + " times)");
        m_repeats = 0;
    }
}

}  // namespace server
