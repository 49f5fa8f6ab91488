#pragma once

#include <netinet/in.h>

#include <chrono>
#include <optional>
#include <string>

namespace game {

// One TCP socket to one peer and what it last reported. Closed (descriptor -1) until Create,
// connected after ConnectNonBlock or Connect, closed again by CloseSocket or destruction.
// Every failing call stores the system error number in the error code.
class CMySocket {
public:
    static constexpr size_t kMessageBytes = 256;

    CMySocket();
    ~CMySocket();
    CMySocket(const CMySocket&) = delete;
    CMySocket& operator=(const CMySocket&) = delete;

    // Sets the peer (dotted IPv4 text, no name lookup; port in host order) and opens a TCP
    // socket, closing any socket opened before. False when the address is not dotted IPv4
    // text (error code EINVAL) or the socket could not be opened.
    bool Create(const char* address, int port);
    // Send and receive time-outs in milliseconds; Recv's whole wait is bounded by the latter.
    bool SetSendTimeout(int ms);
    bool SetRecvTimeout(int ms);
    // Connects to the peer, waiting at most the given seconds; error code 110 (ETIMEDOUT)
    // when the wait ran out. The descriptor is blocking again afterwards.
    bool ConnectNonBlock(int seconds);
    // Blocking connect to the peer.
    bool Connect();
    // Sends all length bytes (a partial send continues with the rest); false when a send call
    // fails or the send time-out passes. Never raises SIGPIPE.
    bool Send(const char* data, int length);
    // Receives up to size bytes into buffer, waiting until size bytes have arrived, the peer
    // has closed, or the receive time-out has passed since the call began. True with the
    // received count (possibly 0 when the peer closed at once, or the bytes that arrived
    // before the time-out); false with the error code when a call fails or nothing arrived
    // before the time-out (EAGAIN). Does not NUL-terminate.
    bool Recv(char* buffer, int size);
    // True when the last Recv ended because the peer closed the connection (so what it
    // received is everything the peer sent), false when it ended full or by its time-out.
    bool HasPeerClosed() const { return m_bPeerClosed; }
    // Bytes waiting to be read; -1 with the error code on failure.
    int GetPendingDataCount();
    void CloseSocket();
    // The first IPv4 address of a host name in dotted form; empty when there is none.
    std::string GetHostByName(const char* name);
    void Init();

    int GetSocket() const { return m_nSocket; }
    int GetErrorCode() const { return m_nErrorCode; }
    int GetRecvCount() const { return m_nRecvCount; }
    const char* GetMessage() const { return m_szMessage; }

private:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    bool WaitForConnect(int seconds, int& pendingError);
    bool WaitUntilReady(short events, Deadline deadline);

    int m_nSocket = -1;
    int m_nErrorCode = 0;
    int m_nRecvCount = 0;
    bool m_bPeerClosed = false;
    char m_szMessage[kMessageBytes] = {};
    sockaddr_in m_peer = {};
    int m_nSendTimeoutMs = 0;  // 0: no time-out, as for SO_SNDTIMEO
    int m_nRecvTimeoutMs = 0;
};

}  // namespace game
