// The request/reply exchange over real loopback connections: what reaches the wire, what the
// caller's reply buffer holds, and the error text of each failure.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/ServerEnv.h"
#include "net/SocketProcess.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/RefusingPort.h"

using namespace game;

namespace {

using quorvane::test::LogCapture;
using quorvane::test::LoopbackServer;
using quorvane::test::RefusingPort;

// A reply buffer with a guard band after its 8,192 bytes, to catch writes beyond them.
struct GuardedReply {
    static constexpr char kGuard = '\x5A';
    char bytes[CSocketProcess::kReplyBufferBytes + 64];

    GuardedReply() { std::memset(bytes, kGuard, sizeof(bytes)); }
    bool GuardIntact() const {
        for (size_t i = CSocketProcess::kReplyBufferBytes; i < sizeof(bytes); ++i) {
            if (bytes[i] != kGuard) {
                return false;
            }
        }
        return true;
    }
};

class TransportExchangeTest : public ::testing::Test {
protected:
    void PointAt(int port) { g_pSrvEnv->SetServerTable("127.0.0.1", port); }

    LogCapture m_log;
};

TEST_F(TransportExchangeTest, RepliesAreCopiedWholeUpToTheBufferLimit) {
    struct Case {
        const char* name;
        size_t replyBytes;
        size_t expectedBytes;
        const char* expectedRecvLog;
    };
    const Case cases[] = {
        {"short reply", 6, 6, "CSocketProcess::SendAndRecv Recv len(6) pending(0)"},
        {"exactly the limit", 8191, 8191, "CSocketProcess::SendAndRecv Recv len(8191) pending(0)"},
        // One write of 10,000 bytes arrives as one segment on loopback: the 1,809 bytes beyond
        // the limit are waiting when the count is taken.
        {"beyond the limit", 10000, 8191,
         "CSocketProcess::SendAndRecv Recv len(8191) pending(1809)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = LoopbackServer::PatternBytes(c.replyBytes);
        LoopbackServer server(LoopbackServer::AnswerText(reply));
        PointAt(server.Port());
        GuardedReply buffer;
        CSocketProcess process;
        const size_t linesBefore = m_log.Lines().size();

        ASSERT_TRUE(process.SendAndRecv(buffer.bytes, "1000&x&"));

        EXPECT_EQ(std::string(buffer.bytes), reply.substr(0, c.expectedBytes));
        EXPECT_EQ(buffer.bytes[c.expectedBytes], '\0');
        EXPECT_TRUE(buffer.GuardIntact());
        EXPECT_STREQ(process.GetErrorText(), "");
        const auto lines = m_log.Lines();
        ASSERT_EQ(lines.size(), linesBefore + 2);
        EXPECT_EQ(lines[linesBefore], "CSocketProcess::SendAndRecv Send len(7)");
        EXPECT_EQ(lines[linesBefore + 1], c.expectedRecvLog);
    }
}

TEST_F(TransportExchangeTest, AConnectionClosedWithoutAByteIsARecvError) {
    // The server closes without a reply when it cannot decide (full, or its storage failed):
    // that must read as a lost connection, never as an empty reply.
    LoopbackServer server(LoopbackServer::AnswerText(""));
    PointAt(server.Port());
    GuardedReply buffer;
    CSocketProcess process;

    EXPECT_FALSE(process.SendAndRecv(buffer.bytes, "1000&x&"));

    EXPECT_STREQ(process.GetErrorText(), "NetWork Recv Error code(104)");  // ECONNRESET
    EXPECT_STREQ(buffer.bytes, "");
}

TEST_F(TransportExchangeTest, ResultCodeReplyHoldsExactlyItsSixBytesAndANul) {
    LoopbackServer server(LoopbackServer::AnswerText("0000&x"));
    PointAt(server.Port());
    GuardedReply buffer;
    CSocketProcess process;

    ASSERT_TRUE(process.SendAndRecv(buffer.bytes, "0100&"));

    EXPECT_EQ(std::string(buffer.bytes, 7), std::string("0000&x\0", 7));
}

TEST_F(TransportExchangeTest, RequestReachesTheWireExactlyAsItStands) {
    struct Case {
        const char* name;
        size_t requestBytes;
        // Small requests are read until the client falls quiet, so that a stray extra byte
        // would show; the large one until it is whole, since a loaded machine may pause it.
        bool readUntilWhole;
    };
    // The large request spans many segments and must arrive whole and in order.
    const Case cases[] = {
        {"100 bytes", 100, false}, {"one byte", 1, false}, {"three megabytes", 3 << 20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string request = LoopbackServer::PatternBytes(c.requestBytes);
        LoopbackServer::RequestComplete whole;
        if (c.readUntilWhole) {
            whole = [&c](const std::string& received) { return received.size() >= c.requestBytes; };
        }
        LoopbackServer server(LoopbackServer::AnswerText("0000&"), whole);
        PointAt(server.Port());
        char reply[CSocketProcess::kReplyBufferBytes];
        CSocketProcess process;

        ASSERT_TRUE(process.SendAndRecv(reply, request.c_str()));

        ASSERT_TRUE(server.WaitForRequests(1));
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].size(), c.requestBytes);
        EXPECT_TRUE(requests[0] == request);
        EXPECT_STREQ(reply, "0000&");
    }
}

TEST_F(TransportExchangeTest, EveryExchangeOpensItsOwnConnection) {
    LoopbackServer server([](const std::string& request) { return "0000&" + request; });
    PointAt(server.Port());
    const char* requests[] = {"0100&A1&", "0101&A1&", "0102&A1&"};
    for (const char* request : requests) {
        char reply[CSocketProcess::kReplyBufferBytes];
        CSocketProcess process;
        ASSERT_TRUE(process.SendAndRecv(reply, request));
        EXPECT_EQ(std::string(reply), std::string("0000&") + request);
    }
    ASSERT_TRUE(server.WaitForServed(3));
    EXPECT_EQ(server.AcceptedCount(), 3u);
    EXPECT_EQ(server.Requests(),
              std::vector<std::string>(std::begin(requests), std::end(requests)));
}

TEST_F(TransportExchangeTest, NoListenerIsAConnectErrorWithConnectionRefused) {
    const RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    PointAt(refusing.Port());
    GuardedReply buffer;
    CSocketProcess process;

    EXPECT_FALSE(process.SendAndRecv(buffer.bytes, "0100&"));

    EXPECT_STREQ(process.GetErrorText(), "NetWork Connect Error code(111)");
    EXPECT_STREQ(buffer.bytes, "");
}

TEST_F(TransportExchangeTest, AnAddressThatIsNotDottedTextIsACreateError) {
    g_pSrvEnv->SetServerTable("localhost", 7101);  // names are resolved by the settings only
    char reply[CSocketProcess::kReplyBufferBytes];
    CSocketProcess process;

    EXPECT_FALSE(process.SendAndRecv(reply, "0100&"));

    EXPECT_STREQ(process.GetErrorText(), "NetWork Create Error");
}

// The one test that waits out a real time-out: the receive time-out is the behaviour here.
TEST_F(TransportExchangeTest, ServerThatNeverAnswersIsARecvErrorAfterTheTimeout) {
    LoopbackServer server{LoopbackServer::NeverAnswer{}};
    PointAt(server.Port());
    GuardedReply buffer;
    {
        CSocketProcess process;

        EXPECT_FALSE(process.SendAndRecv(buffer.bytes, "0100&A1&"));

        EXPECT_STREQ(process.GetErrorText(), "NetWork Recv Error code(11)");  // EAGAIN
        EXPECT_STREQ(buffer.bytes, "");
    }
    // Dropping the process closed the connection; the request had arrived whole.
    ASSERT_TRUE(server.WaitForServed(1));
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"0100&A1&"});
}

// The other test that waits out the real receive time-out: a reply still arriving then (a
// byte now and then, never the close) is cut, however much of it came.
TEST_F(TransportExchangeTest, AReplyStillArrivingAtTheTimeoutIsARecvError) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    PointAt(ntohs(address.sin_port));
    // Half a profile reply, then the connection held open until the client leaves.
    std::thread server([listener] {
        const int connection = ::accept(listener, nullptr, nullptr);
        const char half[] = "0000&0&20141001093000&4B696D&0&50000";
        ::send(connection, half, sizeof half - 1, MSG_NOSIGNAL);
        char sink[256];
        while (::recv(connection, sink, sizeof sink, 0) > 0) {
        }
        ::close(connection);
    });
    GuardedReply buffer;
    {
        CSocketProcess process;
        EXPECT_FALSE(process.SendAndRecv(buffer.bytes, "0204&0000&P1&"));
        EXPECT_STREQ(process.GetErrorText(), "NetWork Recv Error code(11)");  // EAGAIN
        EXPECT_STREQ(buffer.bytes, "");
    }
    server.join();
    ::close(listener);
}

TEST(TransportUdpTest, DatagramArrivesByteExactWithoutItsNul) {
    quorvane::test::LoopbackUdpReceiver receiver;
    const std::string text = "9001&A1&Kim&Android&" + LoopbackServer::PatternBytes(300);

    // The length argument is not consulted: the text's own length is sent.
    ASSERT_TRUE(CSocketProcess::SendUDPPacket("127.0.0.1", receiver.Port(), text.c_str(), 3));

    ASSERT_TRUE(receiver.WaitForDatagrams(1));
    EXPECT_EQ(receiver.Datagrams(), std::vector<std::string>{text});
}

TEST(TransportUdpTest, DatagramToAnInvalidDestinationIsNotSent) {
    struct Case {
        const char* address;
        int port;
    };
    const Case cases[] = {{"not.an.address", 7101}, {"127.0.0.1", 0}, {"127.0.0.1", 70000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + ":" + std::to_string(c.port));
        EXPECT_FALSE(CSocketProcess::SendUDPPacket(c.address, c.port, "9001&", 5));
    }
}

}  // namespace
