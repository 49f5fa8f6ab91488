#include "net/MySocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>

#include "util/LinkSettings.h"

namespace game {

namespace {

using Clock = std::chrono::steady_clock;

timeval ToTimeval(int ms) {
    timeval tv = {};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return tv;
}

// Milliseconds left until the deadline for poll(): -1 (wait forever) when there is none,
// never negative otherwise. Rounded up so that a wait never ends just before the deadline.
int RemainingMs(std::optional<Clock::time_point> deadline) {
    if (!deadline) {
        return -1;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The end of a wait of timeoutMs from now; none for 0 (no time-out, as for SO_RCVTIMEO).
std::optional<Clock::time_point> DeadlineAfter(int timeoutMs) {
    if (timeoutMs <= 0) {
        return std::nullopt;
    }
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

CMySocket::CMySocket() = default;

CMySocket::~CMySocket() {
    CloseSocket();
}

bool CMySocket::Create(const char* address, int port) {
    CloseSocket();
    m_peer = {};
    m_peer.sin_family = AF_INET;
    if (address == nullptr || ::inet_pton(AF_INET, address, &m_peer.sin_addr) != 1 || port < 1 ||
        port > 65535) {
        m_nErrorCode = EINVAL;
        return false;
    }
    m_peer.sin_port = htons(static_cast<uint16_t>(port));
    m_nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nSocket < 0) {
        m_nErrorCode = errno;
        return false;
    }
    return true;
}

bool CMySocket::SetSendTimeout(int ms) {
    const timeval tv = ToTimeval(ms);
    if (::setsockopt(m_nSocket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv)) != 0) {
        m_nErrorCode = errno;
        return false;
    }
    m_nSendTimeoutMs = ms;
    return true;
}

bool CMySocket::SetRecvTimeout(int ms) {
    const timeval tv = ToTimeval(ms);
    if (::setsockopt(m_nSocket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) != 0) {
        m_nErrorCode = errno;
        return false;
    }
    m_nRecvTimeoutMs = ms;
    return true;
}

bool CMySocket::ConnectNonBlock(int seconds) {
    const int flags = ::fcntl(m_nSocket, F_GETFL, 0);
    if (flags < 0 || ::fcntl(m_nSocket, F_SETFL, flags | O_NONBLOCK) < 0) {
        m_nErrorCode = errno;
        std::snprintf(m_szMessage, sizeof(m_szMessage), "fcntl error errono(%d)", m_nErrorCode);
        return false;
    }

    int pendingError = 0;
    bool waited = true;
    if (::connect(m_nSocket, reinterpret_cast<const sockaddr*>(&m_peer), sizeof(m_peer)) != 0) {
        if (errno != EINPROGRESS) {
            m_nErrorCode = errno;
            waited = false;
        } else {
            waited = WaitForConnect(seconds, pendingError);
        }
    }

    // Blocking again on every path, so that a caller never sees a half-configured socket.
    ::fcntl(m_nSocket, F_SETFL, flags);
    if (!waited) {
        return false;
    }
    if (pendingError != 0) {
        m_nErrorCode = pendingError;
        return false;
    }
    return true;
}

bool CMySocket::WaitForConnect(int seconds, int& pendingError) {
    pollfd pfd = {m_nSocket, POLLIN | POLLOUT, 0};
    const Deadline deadline = Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 0);
    int ready;
    do {
        ready = ::poll(&pfd, 1, RemainingMs(deadline));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        m_nErrorCode = errno;
        return false;
    }
    if (ready == 0) {
        m_nErrorCode = ETIMEDOUT;
        return false;
    }
    // A failed connect reports POLLERR/POLLHUP; its cause is read from SO_ERROR like a
    // finished one's.
    if ((pfd.revents & (POLLIN | POLLOUT | POLLERR | POLLHUP)) == 0) {
        return false;
    }
    socklen_t length = sizeof(pendingError);
    if (::getsockopt(m_nSocket, SOL_SOCKET, SO_ERROR, &pendingError, &length) != 0) {
        m_nErrorCode = errno;
        return false;
    }
    return true;
}

bool CMySocket::Connect() {
    if (::connect(m_nSocket, reinterpret_cast<const sockaddr*>(&m_peer), sizeof(m_peer)) != 0) {
        m_nErrorCode = errno;
        return false;
    }
    return true;
}

bool CMySocket::Send(const char* data, int length) {
    // One deadline for the whole request, so that a peer taking it slowly cannot stretch the
    // send time-out once per partial send.
    const auto deadline = DeadlineAfter(m_nSendTimeoutMs);
    int sent = 0;
    while (sent < length) {
        if (!WaitUntilReady(POLLOUT, deadline)) {
            return false;
        }
        const ssize_t n = ::send(m_nSocket, data + sent, static_cast<size_t>(length - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            m_nErrorCode = errno;
            return false;
        }
        sent += static_cast<int>(n);
    }
    return true;
}

bool CMySocket::Recv(char* buffer, int size) {
    const auto deadline = DeadlineAfter(m_nRecvTimeoutMs);
    int received = 0;
    m_nRecvCount = 0;
    m_bPeerClosed = false;
    while (received < size) {
        if (!WaitUntilReady(POLLIN, deadline)) {
            // What arrived before the time-out is the reply; nothing at all is a failure.
            return received > 0 && m_nErrorCode == EAGAIN;
        }
        const ssize_t n = ::recv(m_nSocket, buffer + received, static_cast<size_t>(size - received),
                                 MSG_DONTWAIT);
        if (n == 0) {
            m_bPeerClosed = true;  // everything the peer sent has been read
            break;
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            m_nErrorCode = errno;
            return false;
        }
        received += static_cast<int>(n);
        m_nRecvCount = received;
    }
    return true;
}

// Waits for the descriptor to accept the events before the deadline (none: no limit). False
// with the error code EAGAIN when the time ran out, or with the poll error.
bool CMySocket::WaitUntilReady(short events, Deadline deadline) {
    if (m_nSocket < 0) {
        // poll() skips a negative descriptor and would wait out the whole time-out.
        m_nErrorCode = EBADF;
        return false;
    }
    pollfd pfd = {m_nSocket, events, 0};
    for (;;) {
        const int ready = ::poll(&pfd, 1, RemainingMs(deadline));
        if (ready > 0) {
            // POLLERR/POLLHUP: let the following call report what happened.
            return true;
        }
        if (ready == 0) {
            m_nErrorCode = EAGAIN;
            return false;
        }
        if (errno != EINTR) {
            m_nErrorCode = errno;
            return false;
        }
    }
}

int CMySocket::GetPendingDataCount() {
    int count = 0;
    if (::ioctl(m_nSocket, FIONREAD, &count) != 0) {
        m_nErrorCode = errno;
        return -1;
    }
    return count;
}

void CMySocket::CloseSocket() {
    if (m_nSocket >= 0) {
        ::close(m_nSocket);
        m_nSocket = -1;
    }
}

std::string CMySocket::GetHostByName(const char* name) {
    return ResolveIPv4(name);
}

void CMySocket::Init() {}

}  // namespace game
