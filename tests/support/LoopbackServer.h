#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// In-test servers on 127.0.0.1 with free ports (bound to port 0, the port read back), each
// running on its own thread. Tests wait for events with the Wait... functions (condition
// variables with a generous safety limit), never with sleeps.
namespace quorvane::test {

// A TCP server that serves one connection at a time, one request per connection, the way
// the game server does:
//   1. accept a connection;
//   2. read the request: after its first bytes, until the client stops sending for a short
//      quiet time (kQuietTime), or until the given predicate says the bytes are complete, or
//      until the client closes its sending side;
//   3. record the request bytes, then (answering mode) write handler(request) and close, or
//      (never-answer mode) keep the connection open without writing until the client closes
//      it or the server is destroyed.
// A connection on which the client sends nothing before closing is recorded as an empty
// request and answered like any other.
class LoopbackServer {
public:
    // The reply bytes to write for one request (may be empty: close without a reply).
    using Handler = std::function<std::string(const std::string& request)>;
    // Says whether the bytes received so far form the whole request; lets a test that knows
    // its request's shape skip the quiet time.
    using RequestComplete = std::function<bool(const std::string& received)>;

    static constexpr std::chrono::milliseconds kQuietTime{100};

    struct NeverAnswer {};

    // Answering mode.
    explicit LoopbackServer(Handler handler, RequestComplete complete = {});
    // Never-answer mode: accepts and reads, never writes.
    explicit LoopbackServer(NeverAnswer, RequestComplete complete = {});
    ~LoopbackServer();  // stops the thread and closes every socket
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }

    // Handlers for the usual cases.
    static Handler AnswerText(std::string reply);
    // Answers PatternBytes(count) to every request.
    static Handler AnswerBytes(size_t count);
    // count bytes of a fixed printable pattern ("0123456789ABCDEF..." repeated, no "&").
    static std::string PatternBytes(size_t count);

    // Every request received so far, one entry per connection, in arrival order.
    std::vector<std::string> Requests() const;
    // Number of connections accepted so far.
    size_t AcceptedCount() const;
    // Waits until at least count requests have been recorded; false when the limit passed.
    bool WaitForRequests(size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // Waits until at least count connections have been completely served (reply written and
    // socket closed, or in never-answer mode: the client closed); false when the limit passed.
    bool WaitForServed(size_t count,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

private:
    LoopbackServer(Handler handler, RequestComplete complete, bool answers);
    void Run();
    void Serve(int connection);
    std::string ReadRequest(int connection);
    void HoldUntilClientCloses(int connection);
    bool WaitReadable(int fd, int timeoutMs) const;  // false also when stopping

    Handler m_handler;
    RequestComplete m_complete;
    bool m_answers = true;
    int m_listener = -1;
    int m_wakePipe[2] = {-1, -1};  // written by the destructor to end every wait
    int m_port = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    size_t m_accepted = 0;
    size_t m_served = 0;

    std::thread m_thread;
};

// A TCP connection to 127.0.0.1:port, as a client of the server there makes it; -1 when it
// cannot be made. The caller closes it.
int ConnectToLoopback(int port);

// A UDP receiver on 127.0.0.1 with a free port that records every datagram byte-exact.
class LoopbackUdpReceiver {
public:
    static constexpr size_t kMaxDatagramBytes = 65535;

    LoopbackUdpReceiver();
    ~LoopbackUdpReceiver();
    LoopbackUdpReceiver(const LoopbackUdpReceiver&) = delete;
    LoopbackUdpReceiver& operator=(const LoopbackUdpReceiver&) = delete;

    int Port() const { return m_port; }
    std::vector<std::string> Datagrams() const;
    // Waits until at least count datagrams have arrived; false when the limit passed.
    bool WaitForDatagrams(size_t count,
                          std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

private:
    void Run();

    int m_socket = -1;
    int m_wakePipe[2] = {-1, -1};
    int m_port = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_datagrams;

    std::thread m_thread;
};

}  // namespace quorvane::test
