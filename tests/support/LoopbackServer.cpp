#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <utility>

namespace quorvane::test {

namespace {

// Setting the descriptor to -1 makes a second call do nothing, rather than close a number the
// process may have reused since.
void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Binds a socket of the given type to 127.0.0.1 on a free port and returns the port.
int BindLoopbackFreePort(int fd) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        throw std::runtime_error("loopback bind failed: errno " + std::to_string(errno));
    }
    socklen_t length = sizeof(address);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("getsockname failed: errno " + std::to_string(errno));
    }
    return ntohs(address.sin_port);
}

// O_CLOEXEC keeps both ends out of programs that a test executes while the server runs.
void MakeWakePipe(int (&fds)[2]) {
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed: errno " + std::to_string(errno));
    }
}

// Nothing reads the byte back, so the pipe stays readable and one write ends the current wait and
// every later one on it.
void Wake(int (&fds)[2]) {
    const char byte = 'x';
    // A full pipe already wakes every poll, so a failed write changes nothing.
    [[maybe_unused]] ssize_t written = ::write(fds[1], &byte, 1);
}

// Waits until fd is readable or the wake pipe is written. Returns true only for fd.
bool WaitReadableOrWoken(int fd, int wakeFd, int timeoutMs) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // A timeout (0), a poll error and a wake all give false. The wake pipe is checked before
        // fd, so stopping wins when both are ready.
        if (ready <= 0 || (fds[1].revents & POLLIN) != 0) {
            return false;
        }
        // A hang-up or socket error counts as readable, so that the caller goes on to recv() and
        // learns of it there.
        return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a client that has already gone show up as a failed send; otherwise
        // SIGPIPE could end the whole test program.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        // send() may take only part of the bytes, so the next round starts after those already
        // taken.
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads whatever is already waiting so that closing sends FIN rather than a reset (a reset
// could discard the reply before the client has read it).
void DrainWaiting(int fd) {
    char buffer[4096];
    while (::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT) > 0) {
    }
}

template <typename Predicate>
bool WaitFor(std::mutex& mutex, std::condition_variable& changed, std::chrono::milliseconds limit,
             Predicate predicate) {
    // The predicate is tested under the lock before any sleep, so an event that came before the
    // call still counts. At the limit the result is the predicate's last value.
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, limit, predicate);
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler, RequestComplete complete)
    : LoopbackServer(std::move(handler), std::move(complete), true) {}

LoopbackServer::LoopbackServer(NeverAnswer, RequestComplete complete)
    : LoopbackServer(Handler{}, std::move(complete), false) {}

// Both public constructors end here. The separate flag is needed because an empty Handler is also
// valid in answering mode, where it gives an empty reply.
LoopbackServer::LoopbackServer(Handler handler, RequestComplete complete, bool answers)
    : m_handler(std::move(handler)), m_complete(std::move(complete)), m_answers(answers) {
    MakeWakePipe(m_wakePipe);
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) {
        throw std::runtime_error("socket failed: errno " + std::to_string(errno));
    }
    m_port = BindLoopbackFreePort(m_listener);
    if (::listen(m_listener, 16) != 0) {
        throw std::runtime_error("listen failed: errno " + std::to_string(errno));
    }
    // Started last, when the socket is listening and the fields Run() uses are set. A client can
    // connect as soon as the constructor returns, even before the thread reaches its first accept.
    m_thread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
    Wake(m_wakePipe);
    // The join must come before the closes: the thread may still be polling these descriptors, and
    // a closed number could be reused for something else.
    m_thread.join();
    CloseIfOpen(m_listener);
    CloseIfOpen(m_wakePipe[0]);
    CloseIfOpen(m_wakePipe[1]);
}

LoopbackServer::Handler LoopbackServer::AnswerText(std::string reply) {
    return [reply = std::move(reply)](const std::string&) { return reply; };
}

LoopbackServer::Handler LoopbackServer::AnswerBytes(size_t count) {
    return AnswerText(PatternBytes(count));
}

std::string LoopbackServer::PatternBytes(size_t count) {
    static constexpr char kPattern[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i) {
        // sizeof counts the closing NUL, so 1 is taken off to leave 62 characters. Byte 62 is
        // therefore '0' again, and PatternBytes(64) ends in "z01".
        bytes[i] = kPattern[i % (sizeof(kPattern) - 1)];
    }
    return bytes;
}

std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t LoopbackServer::AcceptedCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accepted;
}

bool LoopbackServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
    return WaitFor(m_mutex, m_changed, limit, [&] { return m_requests.size() >= count; });
}

bool LoopbackServer::WaitForServed(size_t count, std::chrono::milliseconds limit) const {
    return WaitFor(m_mutex, m_changed, limit, [&] { return m_served >= count; });
}

bool LoopbackServer::WaitReadable(int fd, int timeoutMs) const {
    return WaitReadableOrWoken(fd, m_wakePipe[0], timeoutMs);
}

void LoopbackServer::Run() {
    // With no timeout, the loop ends when the wake pipe is written or poll fails. Serve() runs
    // inside it, so a second client waits in the listen queue, not yet counted as accepted, until
    // the first is done.
    while (WaitReadable(m_listener, -1)) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_accepted;
        }
        m_changed.notify_all();
        Serve(connection);
    }
}

void LoopbackServer::Serve(int connection) {
    // A stop during the read ends it early, and the bytes received so far are still recorded
    // below.
    const std::string request = ReadRequest(connection);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the answer is written, so a client that has its reply can already find
        // its request in Requests().
        m_requests.push_back(request);
    }
    m_changed.notify_all();

    if (m_answers) {
        // The handler runs on the server's thread without m_mutex held, so it may call Requests()
        // or take its time without blocking the waiting tests.
        WriteAll(connection, m_handler ? m_handler(request) : std::string());
        DrainWaiting(connection);
        ::shutdown(connection, SHUT_WR);
    } else {
        HoldUntilClientCloses(connection);
    }
    ::close(connection);
    {
        // Counted only after the close, which is what lets WaitForServed() promise that the socket
        // is closed.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_served;
    }
    m_changed.notify_all();
}

std::string LoopbackServer::ReadRequest(int connection) {
    static constexpr int kQuietMs = static_cast<int>(kQuietTime.count());
    std::string received;
    char buffer[4096];
    // The first bytes may take as long as the client needs; after them, a quiet time ends it.
    int timeoutMs = -1;
    // The predicate is also asked before the first read, with an empty string; returning true for
    // that would record an empty request without reading. It is asked before each wait, so a
    // complete request does not cost the quiet time.
    while (!(m_complete && m_complete(received)) && WaitReadable(connection, timeoutMs)) {
        const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // the client closed its sending side (or the connection failed)
        }
        received.append(buffer, static_cast<size_t>(n));
        // Each piece starts the quiet time afresh: a 5000-byte request may come as 4096 and then
        // 904 bytes, and ends 100 ms after the second piece.
        timeoutMs = kQuietMs;
    }
    return received;
}

void LoopbackServer::HoldUntilClientCloses(int connection) {
    char buffer[4096];
    while (WaitReadable(connection, -1)) {
        const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        // Bytes that arrive after the request are read and dropped. Reading them is what lets the
        // client's close, a result of 0, be noticed.
        if (n == 0 || (n < 0 && errno != EINTR)) {
            return;
        }
    }
}

LoopbackUdpReceiver::LoopbackUdpReceiver() {
    MakeWakePipe(m_wakePipe);
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        throw std::runtime_error("socket failed: errno " + std::to_string(errno));
    }
    m_port = BindLoopbackFreePort(m_socket);
    m_thread = std::thread([this] { Run(); });
}

LoopbackUdpReceiver::~LoopbackUdpReceiver() {
    Wake(m_wakePipe);
    m_thread.join();
    CloseIfOpen(m_socket);
    CloseIfOpen(m_wakePipe[0]);
    CloseIfOpen(m_wakePipe[1]);
}

std::vector<std::string> LoopbackUdpReceiver::Datagrams() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_datagrams;
}

bool LoopbackUdpReceiver::WaitForDatagrams(size_t count, std::chrono::milliseconds limit) const {
    return WaitFor(m_mutex, m_changed, limit, [&] { return m_datagrams.size() >= count; });
}

void LoopbackUdpReceiver::Run() {
    // One buffer serves all datagrams. It is larger than the biggest IPv4 UDP payload (65507
    // bytes), so recv() cuts none short.
    std::string buffer(kMaxDatagramBytes, '\0');
    while (WaitReadableOrWoken(m_socket, m_wakePipe[0], -1)) {
        const ssize_t n = ::recv(m_socket, buffer.data(), buffer.size(), 0);
        if (n < 0) {
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Unlike on a TCP connection, a length of 0 is not an end here: an empty datagram is
            // recorded as an empty string.
            m_datagrams.emplace_back(buffer.data(), static_cast<size_t>(n));
        }
        m_changed.notify_all();
    }
}

// Reports failure as -1, where the constructors above throw. The port must fit in 16 bits, as the
// cast would turn 65616 into 80.
int ConnectToLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace quorvane::test
