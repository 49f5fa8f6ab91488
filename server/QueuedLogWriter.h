#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace server {

// The server's log lines, one per request under load, are queued by the threads that log
// them and written by a thread of its own, as many lines per write as have gathered: a line
// costs the logging thread an append under the log's lock instead of a system call. A line
// reaches the file a moment after it is logged (the writer wakes for it when idle); lines
// still queued when the writer is destroyed are written first.
class QueuedLogWriter {
public:
    // Installs itself as the log's sink, writing to fd (standard error by default).
    explicit QueuedLogWriter(int fd = 2);
    // Writes what is queued and gives the log back to standard error.
    ~QueuedLogWriter();
    QueuedLogWriter(const QueuedLogWriter&) = delete;
    QueuedLogWriter& operator=(const QueuedLogWriter&) = delete;

    // Returns once every line queued before the call has been written: the start-up's lines
    // are in the log before the line that tells a supervisor the server is listening.
    void Flush();

private:
    void Queue(const std::string& line);
    void Run();

    int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::string m_pending;      // whole lines, each ending in a newline
    bool m_writerIdle = false;  // the writer waits for lines: wake it
    bool m_writing = false;     // a batch taken from m_pending is being written
    std::condition_variable m_written;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace server
