// The socket wrapper on its own: peer checks, connect outcomes, receive limits, the pending
// count and the failure message.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "net/MySocket.h"
#include "support/LoopbackServer.h"
#include "support/RefusingPort.h"

using namespace game;

namespace {

using quorvane::test::LoopbackServer;
using quorvane::test::RefusingPort;

TEST(TransportSocketTest, CreateAcceptsOnlyDottedAddressesAndValidPorts) {
    struct Case {
        const char* address;
        int port;
        bool opens;
    };
    const Case cases[] = {
        {"127.0.0.1", 7101, true}, {"10.1.2.3", 65535, true},   {"localhost", 7101, false},
        {"1.2.3", 7101, false},    {"", 7101, false},           {nullptr, 7101, false},
        {"127.0.0.1", 0, false},   {"127.0.0.1", 65536, false},
    };
    for (const Case& c : cases) {
        // The null address is swapped for text here because building a std::string from a null
        // pointer is undefined.
        SCOPED_TRACE(std::string(c.address ? c.address : "(null)") + ":" + std::to_string(c.port));
        CMySocket socket;
        EXPECT_EQ(socket.Create(c.address, c.port), c.opens);
        EXPECT_EQ(socket.GetSocket() >= 0, c.opens);
        if (!c.opens) {
            EXPECT_EQ(socket.GetErrorCode(), EINVAL);
        }
    }
}

// A new socket holds descriptor -1, error 0 and an empty message, and closing brings the
// descriptor back to -1.
TEST(TransportSocketTest, CloseMarksTheDescriptorClosedAndCreateReplacesAnOpenOne) {
    CMySocket socket;
    EXPECT_EQ(socket.GetSocket(), -1);
    EXPECT_EQ(socket.GetErrorCode(), 0);
    EXPECT_STREQ(socket.GetMessage(), "");
    ASSERT_TRUE(socket.Create("127.0.0.1", 7101));
    // POSIX hands out the lowest free descriptor number. If Create opened the new socket before
    // closing the old one, the second number would differ; so would it if another thread took the
    // freed number in between.
    const int first = socket.GetSocket();
    ASSERT_TRUE(socket.Create("127.0.0.1", 7102));
    // The first descriptor was closed, so the system hands the same number out again.
    EXPECT_EQ(socket.GetSocket(), first);
    socket.CloseSocket();
    EXPECT_EQ(socket.GetSocket(), -1);
    socket.CloseSocket();  // closing twice is harmless
    EXPECT_EQ(socket.GetSocket(), -1);
}

// Without a descriptor the calls return false with EBADF, which is 9 on Linux.
TEST(TransportSocketTest, CallsWithoutASocketFailAtOnce) {
    CMySocket socket;

    EXPECT_FALSE(socket.ConnectNonBlock(5));

    EXPECT_EQ(socket.GetErrorCode(), EBADF);
    // The message joins the name of the system call that failed and its errno in decimal. The
    // comparison is exact, so the wrapper's spelling has to stay as it stands here.
    EXPECT_STREQ(socket.GetMessage(), "fcntl error errono(9)");

    char buffer[8];
    struct Call {
        const char* name;
        // A plain function pointer is enough for the table, since lambdas that capture nothing
        // convert to one.
        bool (*run)(CMySocket&, char*);
    };
    const Call calls[] = {
        {"Send", [](CMySocket& s, char* b) { return s.Send(b, 1); }},
        {"Recv", [](CMySocket& s, char* b) { return s.Recv(b, 8); }},
        {"Connect", [](CMySocket& s, char*) { return s.Connect(); }},
        {"SetRecvTimeout", [](CMySocket& s, char*) { return s.SetRecvTimeout(5000); }},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        // A new socket for each call keeps an EBADF left by the previous call from satisfying the
        // check.
        CMySocket closed;
        EXPECT_FALSE(call.run(closed, buffer));
        EXPECT_EQ(closed.GetErrorCode(), EBADF);
    }
    // The pending count uses -1 for failure because 0 is a valid answer: connected, with nothing
    // waiting.
    EXPECT_EQ(socket.GetPendingDataCount(), -1);
}

// Recv succeeds both when the requested size is reached and when the peer closes first. With a
// 10-byte reply and size 4 it takes 4 bytes and leaves 6 pending. An immediate close also returns
// true, with a count of 0, so a caller has to read GetRecvCount to notice an empty reply.
TEST(TransportSocketTest, ConnectedSocketIsBlockingAgainAndReadsUntilSizeOrClose) {
    struct Case {
        const char* name;
        size_t replyBytes;
        int size;
        int expectedCount;
        int expectedPending;
    };
    const Case cases[] = {
        {"peer closes first", 5, 100, 5, 0},
        {"size reached first", 10, 4, 4, 6},
        {"peer closes at once", 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = LoopbackServer::PatternBytes(c.replyBytes);
        // The server holds its answer until 4 bytes are in, the length of "ping". It therefore
        // closes with no request bytes unread, which could otherwise turn the close into a reset.
        LoopbackServer server(LoopbackServer::AnswerText(reply),
                              [](const std::string& received) { return received.size() >= 4; });
        CMySocket socket;
        ASSERT_TRUE(socket.Create("127.0.0.1", server.Port()));
        // The time-outs are options of the open descriptor, so they come after Create;
        // SetRecvTimeout without one fails with EBADF.
        ASSERT_TRUE(socket.SetSendTimeout(5000));
        ASSERT_TRUE(socket.SetRecvTimeout(5000));
        ASSERT_TRUE(socket.ConnectNonBlock(5));
        ASSERT_TRUE(socket.Send("ping", 4));
        // Wait until the whole reply was written and the server closed, so that the pending
        // count does not depend on timing.
        ASSERT_TRUE(server.WaitForServed(1));

        char buffer[128] = {};
        ASSERT_TRUE(socket.Recv(buffer, c.size));

        EXPECT_EQ(socket.GetRecvCount(), c.expectedCount);
        // The text is built from the count, not up to a NUL, so the check does not depend on Recv
        // ending the buffer.
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(c.expectedCount)),
                  reply.substr(0, static_cast<size_t>(c.expectedCount)));
        EXPECT_EQ(socket.GetPendingDataCount(), c.expectedPending);
    }
}

// The blocking Connect reports a refusal through the same error code as the other calls. Create
// succeeds for the refusing port as well, so the failure can only come from Connect.
TEST(TransportSocketTest, BlockingConnectReachesAListenerAndReportsRefusal) {
    LoopbackServer server(LoopbackServer::AnswerText("0000&"));
    CMySocket connected;
    ASSERT_TRUE(connected.Create("127.0.0.1", server.Port()));
    EXPECT_TRUE(connected.Connect());
    connected.CloseSocket();

    const RefusingPort refusing;
    // Port 0 would make Create fail with EINVAL, and the refusal would never be tried.
    ASSERT_NE(refusing.Port(), 0);
    CMySocket refused;
    ASSERT_TRUE(refused.Create("127.0.0.1", refusing.Port()));
    EXPECT_FALSE(refused.Connect());
    EXPECT_EQ(refused.GetErrorCode(), ECONNREFUSED);
}

// A listener whose accept queue is full drops further connection requests, so a connect to
// it waits out its time-out (one second here; the exchange uses five).
TEST(TransportSocketTest, ConnectWaitThatRunsOutIsTimedOut) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, so the system picks a free port; getsockname reads it
    // back for the clients.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Linux counts the queue as full only once its length exceeds the backlog, so a backlog of 0
    // still admits one connection.
    ASSERT_EQ(::listen(listener, 0), 0);  // room for one connection that nobody accepts
    const int port = ntohs(address.sin_port);
    CMySocket first;
    ASSERT_TRUE(first.Create("127.0.0.1", port));
    ASSERT_TRUE(first.ConnectNonBlock(5));
    // Readable once the first connection sits in the accept queue, which is then full.
    pollfd queued = {listener, POLLIN, 0};
    // Without this wait the second connect could arrive before the queue is full and succeed. The
    // 20,000 ms are only an upper bound, as poll returns once the listener is readable.
    ASSERT_EQ(::poll(&queued, 1, 20000), 1);

    CMySocket second;
    ASSERT_TRUE(second.Create("127.0.0.1", port));
    EXPECT_FALSE(second.ConnectNonBlock(1));

    EXPECT_EQ(second.GetErrorCode(), 110);  // ETIMEDOUT
    ::close(listener);
}

// Send must repeat until all 1,048,576 bytes are handed over, and true means the whole request
// went out, not just a first part.
TEST(TransportSocketTest, SendDeliversEveryByteThroughPartialSends) {
    const std::string request = LoopbackServer::PatternBytes(1 << 20);
    // The lambda refers to the request, so the request is declared before the server and is
    // destroyed after it.
    LoopbackServer server(LoopbackServer::AnswerText("0000&"), [&](const std::string& received) {
        return received.size() >= request.size();
    });
    CMySocket socket;
    ASSERT_TRUE(socket.Create("127.0.0.1", server.Port()));
    // A send buffer far smaller than the request: no single send call can take it all.
    const int sendBufferBytes = 4096;
    // Linux doubles the value it is given for its own bookkeeping, which still leaves the buffer
    // at a small fraction of the request.
    ASSERT_EQ(::setsockopt(socket.GetSocket(), SOL_SOCKET, SO_SNDBUF, &sendBufferBytes,
                           sizeof(sendBufferBytes)),
              0);
    ASSERT_TRUE(socket.SetSendTimeout(5000));
    ASSERT_TRUE(socket.ConnectNonBlock(5));

    ASSERT_TRUE(socket.Send(request.data(), static_cast<int>(request.size())));

    ASSERT_TRUE(server.WaitForRequests(1));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].size(), request.size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing a megabyte of text. The size
    // check before it tells missing bytes from wrong ones.
    EXPECT_TRUE(requests[0] == request);
}

// By default SIGPIPE ends the process, so a send that raised it would take down the whole test run
// instead of returning false.
TEST(TransportSocketTest, SendAfterThePeerClosedFailsWithoutKillingTheProcess) {
    LoopbackServer server(LoopbackServer::AnswerText(""),
                          [](const std::string& received) { return !received.empty(); });
    CMySocket socket;
    ASSERT_TRUE(socket.Create("127.0.0.1", server.Port()));
    ASSERT_TRUE(socket.SetSendTimeout(5000));
    ASSERT_TRUE(socket.ConnectNonBlock(5));
    ASSERT_TRUE(socket.Send("x", 1));
    ASSERT_TRUE(server.WaitForServed(1));
    char buffer[8];
    ASSERT_TRUE(socket.Recv(buffer, sizeof(buffer)));  // reads the close

    // The first send after the close draws a reset, a later one fails; neither raises SIGPIPE.
    const std::string chunk(64 * 1024, 'y');
    // The reset travels back on its own time, so the attempt that fails is not fixed; up to four
    // are allowed. The loop stops at the first failure, which leaves that call's error code for
    // the check below.
    bool failed = false;
    for (int attempt = 0; attempt < 4 && !failed; ++attempt) {
        failed = !socket.Send(chunk.data(), static_cast<int>(chunk.size()));
    }
    EXPECT_TRUE(failed);
    // Which code appears depends on timing: ECONNRESET when the send meets the reset itself, EPIPE
    // when the connection is already known to be shut.
    EXPECT_TRUE(socket.GetErrorCode() == EPIPE || socket.GetErrorCode() == ECONNRESET)
        << socket.GetErrorCode();
}

// Dotted text comes back unchanged, and an empty or null name gives an empty string. The
// "localhost" case relies on the machine mapping that name to 127.0.0.1.
TEST(TransportSocketTest, HostNamesResolveToDottedIPv4) {
    CMySocket socket;
    socket.Init();
    EXPECT_EQ(socket.GetHostByName("localhost"), "127.0.0.1");
    EXPECT_EQ(socket.GetHostByName("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(socket.GetHostByName(""), "");
    EXPECT_EQ(socket.GetHostByName(nullptr), "");
}

}  // namespace
