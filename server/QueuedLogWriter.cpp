/*
 * Gathers log lines in one shared string and writes them out in batches from a single thread.
 * Logging threads append under the mutex; the writer swaps the whole string out and writes it with
 * the mutex released, so a slow write does not hold them up.
 */
#include "server/QueuedLogWriter.h"

#include <unistd.h>

#include <cerrno>

#include "base/Log.h"

namespace server {

namespace {

void WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    // write may take only part of the text, so the rest is offered again.
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;  // the log's file is gone: nothing better to do with the lines
        }
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace

// The thread starts during construction, which is why m_thread is declared after the members Run
// uses.
QueuedLogWriter::QueuedLogWriter(int fd) : m_fd(fd), m_thread([this] { Run(); }) {
    base::setLogSink([this](const std::string& line) { Queue(line); });
}

QueuedLogWriter::~QueuedLogWriter() {
    base::setLogSink(nullptr);  // no line can be queued after this returns
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_ready.notify_one();
    m_thread.join();
}

void QueuedLogWriter::Queue(const std::string& line) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending += line;
        m_pending += '\n';
        // Only the first line after an idle spell notifies; clearing the flag spares the following
        // lines the call.
        wake = m_writerIdle;
        m_writerIdle = false;
    }
    if (wake) {
        m_ready.notify_one();
    }
}

void QueuedLogWriter::Run() {
    std::string batch;
    while (true) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_pending.empty() && !m_stopping) {
                m_writerIdle = true;
                m_ready.wait(lock, [this] { return !m_pending.empty() || m_stopping; });
                m_writerIdle = false;
            }
            // Stopping ends the loop only once nothing is pending.
            if (m_pending.empty() && m_stopping) {
                return;
            }
            batch.swap(m_pending);
            // Set under the same lock as the swap, or Flush could see an empty queue while the
            // batch is still unwritten.
            m_writing = true;
        }
        WriteAll(m_fd, batch);
        batch.clear();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_writing = false;
        }
        m_written.notify_all();
    }
}

void QueuedLogWriter::Flush() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_written.wait(lock, [this] { return (m_pending.empty() && !m_writing) || m_stopping; });
}

}  // namespace server
