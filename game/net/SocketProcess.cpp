#include "net/SocketProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Log.h"
#include "net/ServerEnv.h"

namespace game {

CSocketProcess::CSocketProcess() = default;

CSocketProcess::~CSocketProcess() = default;

bool CSocketProcess::SendAndRecv(char* reply, const char* request) {
    reply[0] = '\0';
    m_szError[0] = '\0';
    if (request == nullptr) {
        request = "";
    }
    const int requestLength = static_cast<int>(std::strlen(request));
    base::logVerbose("CSocketProcess::SendAndRecv Send len(%d)", requestLength);

    const std::string address = g_pSrvEnv->GetServerAddress();
    if (!m_socket.Create(address.c_str(), g_pSrvEnv->GetServerPort())) {
        std::snprintf(m_szError, sizeof(m_szError), "NetWork Create Error");
        return false;
    }
    // Without the time-outs the exchange is still bounded by the connect wait only; a
    // failure to set them is as harmless as the system's defaults.
    m_socket.SetSendTimeout(kTimeoutMs);
    m_socket.SetRecvTimeout(kTimeoutMs);

    if (!m_socket.ConnectNonBlock(kConnectTimeoutSeconds)) {
        std::snprintf(m_szError, sizeof(m_szError), "NetWork Connect Error code(%d)",
                      m_socket.GetErrorCode());
        return false;
    }
    if (!m_socket.Send(request, requestLength)) {
        std::snprintf(m_szError, sizeof(m_szError), "NetWork Send Error code(%d)",
                      m_socket.GetErrorCode());
        return false;
    }

    char received[kReplyBufferBytes] = {};
    if (!m_socket.Recv(received, kMaxReplyBytes)) {
        std::snprintf(m_szError, sizeof(m_szError), "NetWork Recv Error code(%d)",
                      m_socket.GetErrorCode());
        return false;
    }
    // The reply has no framing: it is whole only when the server closed after it (or it
    // filled the buffer). A reply still arriving at the time-out was cut, and a close
    // without a byte is how the server says it could not answer (full, or its storage
    // failed); neither is a reply, so neither may read as one.
    const bool full = m_socket.GetRecvCount() >= kMaxReplyBytes;
    if (!full && !m_socket.HasPeerClosed()) {
        std::snprintf(m_szError, sizeof(m_szError), "NetWork Recv Error code(%d)", EAGAIN);
        return false;
    }
    if (m_socket.GetRecvCount() == 0) {
        std::snprintf(m_szError, sizeof(m_szError), "NetWork Recv Error code(%d)", ECONNRESET);
        return false;
    }
    // The buffer was cleared and at most kMaxReplyBytes were written: it ends with a NUL.
    std::memcpy(reply, received, sizeof(received));
    const int pending = m_socket.GetPendingDataCount();
    base::logVerbose("CSocketProcess::SendAndRecv Recv len(%d) pending(%lu)",
                     static_cast<int>(std::strlen(reply)),
                     static_cast<unsigned long>(pending > 0 ? pending : 0));
    return true;
}

bool CSocketProcess::SendUDPPacket(const char* address, int port, const char* text,
                                   int /*length: the text's own length is sent*/) {
    sockaddr_in destination = {};
    destination.sin_family = AF_INET;
    if (address == nullptr || text == nullptr || port < 1 || port > 65535 ||
        ::inet_pton(AF_INET, address, &destination.sin_addr) != 1) {
        return false;
    }
    destination.sin_port = htons(static_cast<uint16_t>(port));

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = 0;
    // The system would bind an unbound socket the same way on the first send.
    ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local));

    const size_t textLength = std::strlen(text);
    const ssize_t sent =
        ::sendto(fd, text, textLength, MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&destination), sizeof(destination));
    ::close(fd);
    return sent >= 0 && static_cast<size_t>(sent) == textLength;
}

}  // namespace game
