#include "server/net/RepeatCountingLog.h"

namespace server {

namespace {

constexpr std::int64_t kReportIntervalMicros = 1000000;

}  // namespace

void RepeatCountingLog::Write(const std::string& line, std::int64_t nowMicros) {
    if (line == m_last) {
        ++m_repeats;
        Tick(nowMicros);
        return;
    }
    Flush();
    m_writer(line);
    m_last = line;
    m_reportedMicros = nowMicros;
}

void RepeatCountingLog::Tick(std::int64_t nowMicros) {
    if (m_repeats > 0 && nowMicros - m_reportedMicros >= kReportIntervalMicros) {
        Flush();
        m_reportedMicros = nowMicros;
    }
}

void RepeatCountingLog::Flush() {
    if (m_repeats > 0) {
        m_writer(m_last + " (repeated " + std::to_string(m_repeats) + " times)");
        m_repeats = 0;
    }
}

}  // namespace server
