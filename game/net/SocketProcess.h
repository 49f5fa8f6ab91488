#pragma once

#include "net/MySocket.h"

namespace game {

// One request/reply exchange with the game server over a fresh TCP connection, and the
// statistics datagrams. Each exchange uses its own object: create it for one SendAndRecv and
// drop it afterwards (destruction closes the connection).
class CSocketProcess {
public:
    static constexpr int kReplyBufferBytes = 8192;  // the caller's reply buffer
    static constexpr int kMaxReplyBytes = kReplyBufferBytes - 1;
    static constexpr size_t kErrorTextBytes = 256;
    static constexpr int kTimeoutMs = 5000;  // send and receive, each
    static constexpr int kConnectTimeoutSeconds = 5;

    CSocketProcess();
    ~CSocketProcess();
    CSocketProcess(const CSocketProcess&) = delete;
    CSocketProcess& operator=(const CSocketProcess&) = delete;

    // Sends the NUL-terminated request to the request server of g_pSrvEnv exactly as it
    // stands and reads the reply until the server closes (at most 8,191 bytes). reply must
    // hold kReplyBufferBytes; it receives the reply text and a NUL. False with the error text
    // ("NetWork Create Error", "NetWork Connect Error code(%d)", "NetWork Send Error code(%d)",
    // "NetWork Recv Error code(%d)") when the exchange failed; reply is then an empty text.
    // A reply counts only when the server closed after it: a close without a byte is
    // "NetWork Recv Error code(104)" and a reply still arriving at the receive time-out
    // "NetWork Recv Error code(11)", like a server that never answers.
    bool SendAndRecv(char* reply, const char* request);

    // Sends the text's bytes (without the NUL) as one UDP datagram to address:port. The
    // length argument is not consulted. True when the datagram was handed to the network.
    static bool SendUDPPacket(const char* address, int port, const char* text, int length);

    // The error text of the last failed exchange; empty when none failed.
    const char* GetErrorText() const { return m_szError; }

private:
    CMySocket m_socket;
    char m_szError[kErrorTextBytes] = {};
};

}  // namespace game
