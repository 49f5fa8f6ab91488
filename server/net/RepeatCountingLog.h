#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace server {

// A log for events that can repeat thousands of times a second (connections refused when
// the server is full, out of descriptors): a line equal to the one before is counted instead
// of written, and the count is written once a second and when a different line comes, so a
// flood of one event costs a line a second rather than the disk. One log is shared by
// every thread that reports such events, so its calls lock.
class RepeatCountingLog {
public:
    using Writer = std::function<void(const std::string& line)>;

    // writer: where lines go (the server's log).
    explicit RepeatCountingLog(Writer writer) : m_writer(std::move(writer)) {}
    ~RepeatCountingLog() { Flush(); }
    RepeatCountingLog(const RepeatCountingLog&) = delete;
    RepeatCountingLog& operator=(const RepeatCountingLog&) = delete;

    void Write(const std::string& line, std::int64_t nowMicros);
    // Writes the count of repeats not yet reported when a second has passed since the last.
    void Tick(std::int64_t nowMicros);
    // Writes the count of repeats not yet reported.
    void Flush();

private:
    void TickLocked(std::int64_t nowMicros);
    void FlushLocked();

    Writer m_writer;
    std::mutex m_mutex;
    std::string m_last;
    std::int64_t m_repeats = 0;  // repeats of m_last not yet reported
    std::int64_t m_reportedMicros = 0;
};

}  // namespace server
