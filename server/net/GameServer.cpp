#include "server/net/GameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>

#include "base/Log.h"
#include "server/RequestDispatcher.h"
#include "server/RequestFraming.h"
#include "server/ResultCodes.h"
#include "server/Statistics.h"
#include "server/handlers/Fields.h"
#include "server/net/ConnectionBudget.h"
#include "server/net/RepeatCountingLog.h"

namespace server {

namespace {

using SteadyClock = std::chrono::steady_clock;
using server::IncomingRequest;
using server::RequestVerdict;

// Steady time is used for deadlines and durations, so a change of the system clock neither expires
// connections nor extends them. The injected m_clock serves the handlers and the receive time of
// statistics instead.
std::int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

// Statistics are written in batches: one transaction per batch rather than per datagram.
constexpr std::size_t kStatisticsBatch = 256;
// A batch that does not fill up is written once this much time has passed since its first
// datagram.
constexpr int kStatisticsFlushMs = 500;

// Connections one loop takes per wake-up. One: the loop answers it at once and is back in
// epoll_wait, which returns at once while more are waiting (the listener is level-triggered),
// so no accept is spent on learning that the queue is empty, a flood cannot keep a loop from
// the connections it holds or from seeing a stop, and an arrival while this loop answers
// wakes another loop instead of queueing behind it.
constexpr int kAcceptsPerWake = 1;
// After an accept failure that shedding cannot mend (the system out of descriptors or
// memory), the listener is left alone this long instead of being retried in a busy loop.
constexpr std::int64_t kAcceptPauseMicros = 100000;
// A reply is small and fits the fresh socket's send buffer; the bound only covers a peer
// that stopped reading, and keeps a stop within a second.
constexpr int kReplySendTimeoutMs = 500;
// An oversized request's unread rest is read away for at most this long before the close.
constexpr std::int64_t kDiscardMicros = 200000;

// The socket stays non-blocking: a reply (at most 8 KiB) nearly always fits the send buffer
// at once, so the common case is one send and no mode changes; a peer that does not read
// is waited for at most kReplySendTimeoutMs in all.
void SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    const std::int64_t until = NowMicros() + kReplySendTimeoutMs * 1000;
    while (sent < text.size()) {
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        const std::int64_t left = until - NowMicros();
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || left <= 0) {
            return;  // the peer left or did not read in time: nothing more to do for it
        }
        pollfd writable{fd, POLLOUT, 0};
        poll(&writable, 1, static_cast<int>((left + 999) / 1000));
    }
}

// Closing a socket with unread input resets the connection, and a reset can overtake the
// reply on its way to the peer. An oversized request left bytes unread: read them away
// (bounded in bytes and in time, so that a peer dripping bytes cannot hold a worker) before
// closing.
void DiscardPendingInput(int fd) {
    char sink[4096];
    std::size_t discarded = 0;
    const std::int64_t until = NowMicros() + kDiscardMicros;
    while (discarded < 65536) {
        const std::int64_t left = until - NowMicros();
        pollfd waiting{fd, POLLIN, 0};
        if (left <= 0 || poll(&waiting, 1, static_cast<int>((left + 999) / 1000)) <= 0) {
            return;
        }
        const ssize_t n = recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n <= 0) {
            return;
        }
        discarded += static_cast<std::size_t>(n);
    }
}

std::string DottedAddress(std::uint32_t peer) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = peer;
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

}  // namespace

struct GameServer::Connection {
    explicit Connection(std::int64_t arrivedMicros, const server::RequestTiming& timing,
                        std::uint32_t from)
        : request(arrivedMicros, timing), peer(from) {}
    IncomingRequest request;
    std::uint32_t peer;
};

GameServer::GameServer(ServerOptions options, Store& store, const Clock& clock,
                       const Catalogue& catalogue, std::string fieldKey)
    : m_options(std::move(options)),
      m_store(store),
      m_clock(clock),
      m_catalogue(catalogue),
      m_fieldKey(std::move(fieldKey)),
      m_eventLog([](const std::string& line) { base::log("%s", line.c_str()); }) {}

// The threads capture this, and destroying a std::thread that is still joinable terminates the
// process, so they have to be joined before the members go. After an explicit Stop this call
// returns at once.
GameServer::~GameServer() {
    Stop();
}

bool GameServer::Bind(std::string* error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (inet_pton(AF_INET, m_options.address.c_str(), &address.sin_addr) != 1) {
        *error = "not a dotted IPv4 address: " + m_options.address;
        return false;
    }
    // With port 0 the TCP port is picked first and UDP must get the same number; retry a
    // few picks in the rare case that number is taken for UDP.
    for (int attempt = 0; attempt < 20; ++attempt) {
        address.sin_port = htons(static_cast<uint16_t>(m_options.port));
        m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int reuse = 1;
        setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        if (m_options.sharePort) {
            setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEPORT, &reuse, sizeof reuse);
        }
        // Corked sockets (the accepted ones inherit it) hold the reply until the close, which
        // sends it with the FIN in one segment: a packet fewer per request for both ends.
        // The close follows the send at once, and every reply fits one segment.
        setsockopt(m_listenFd, IPPROTO_TCP, TCP_CORK, &reuse, sizeof reuse);
        if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listenFd, 1024) != 0) {
            *error = "cannot listen on TCP " + m_options.address + ":" +
                     std::to_string(m_options.port) + ": " + std::strerror(errno);
            close(m_listenFd);
            m_listenFd = -1;
            return false;
        }
        socklen_t length = sizeof address;
        getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
        m_udpFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (m_options.sharePort) {
            setsockopt(m_udpFd, SOL_SOCKET, SO_REUSEPORT, &reuse, sizeof reuse);
        }
        if (bind(m_udpFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            m_port = ntohs(address.sin_port);
            return true;
        }
        *error = "cannot bind UDP " + m_options.address + ":" +
                 std::to_string(ntohs(address.sin_port)) + ": " + std::strerror(errno);
        close(m_udpFd);
        close(m_listenFd);
        m_udpFd = m_listenFd = -1;
        if (m_options.port != 0) {
            return false;
        }
    }
    return false;
}

bool GameServer::Start(std::string* error) {
    if (!Bind(error)) {
        return false;
    }
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_loops = std::vector<Loop>(static_cast<std::size_t>(std::max(1, m_options.workerThreads)));
    for (Loop& loop : m_loops) {
        loop.epollFd = epoll_create1(EPOLL_CLOEXEC);
        loop.spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        // The listener wakes one loop per arrival, not all of them.
        epoll_event event{};
        event.events = EPOLLIN | EPOLLEXCLUSIVE;
        event.data.fd = m_listenFd;
        epoll_ctl(loop.epollFd, EPOLL_CTL_ADD, m_listenFd, &event);
        event.events = EPOLLIN;
        event.data.fd = m_wakeFd;
        epoll_ctl(loop.epollFd, EPOLL_CTL_ADD, m_wakeFd, &event);
    }

    // Every descriptor the server needs is open now but the connections' own: the bound is
    // what the limit leaves for them, so that accepting never runs out of descriptors.
    const server::ConnectionBudget budget =
        server::BudgetConnectionsForThisProcess(m_options.maxConnections);
    if (budget.clamped) {
        base::log(
            "GameServer::Start the descriptor limit %ld leaves room for %d connections, not %d",
            budget.descriptorLimit, budget.connections, m_options.maxConnections);
    }
    m_options.maxConnections = budget.connections;
    if (m_options.maxConnectionsPerAddress <= 0) {
        m_options.maxConnectionsPerAddress = server::DefaultShareOf(m_options.maxConnections);
    }
    m_options.maxConnectionsPerAddress =
        std::min(m_options.maxConnectionsPerAddress, m_options.maxConnections);

    // Before the first request: nothing is written while the store takes its profiles in.
    m_store.KeepRecentProfiles(WeekKey(m_clock.Now()));
    for (Loop& loop : m_loops) {
        loop.thread = std::thread([this, &loop] { ServeLoop(loop); });
    }
    m_udpThread = std::thread([this] { UdpLoop(); });
    base::log(
        "GameServer::Start listening on %s:%d (TCP and UDP), %zu request threads, at most %d "
        "connections, %d from one address, quiet window %d ms",
        m_options.address.c_str(), m_port, m_loops.size(), m_options.maxConnections,
        m_options.maxConnectionsPerAddress, m_options.timing.quietMs);
    return true;
}

void GameServer::Stop() {
    if (m_stopping.exchange(true)) {
        return;
    }
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(m_wakeFd, &one, sizeof one);
    }
    // Each loop finishes the request it is answering (its change is committed and its reply
    // sent); the connections it holds are closed unanswered, so none was acknowledged.
    for (Loop& loop : m_loops) {
        if (loop.thread.joinable()) {
            loop.thread.join();
        }
        for (int fd : {loop.epollFd, loop.spareFd}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    m_loops.clear();
    m_eventLog.Flush();
    if (m_udpThread.joinable()) {
        m_udpThread.join();
    }
    for (int fd : {m_listenFd, m_udpFd, m_wakeFd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    m_listenFd = m_udpFd = m_wakeFd = -1;
}

bool GameServer::Admit(std::uint32_t peer) {
    std::lock_guard<std::mutex> lock(m_openMutex);
    if (m_open >= m_options.maxConnections) {
        return false;
    }
    const auto found = m_openPerAddress.find(peer);
    if (found != m_openPerAddress.end() && found->second >= m_options.maxConnectionsPerAddress) {
        return false;
    }
    ++m_openPerAddress[peer];
    ++m_open;
    return true;
}

void GameServer::Release(int fd, std::uint32_t peer) {
    // The place is given back before the close sends the reply: a client that has its reply
    // and connects again at once must find the place free (the descriptor count does not
    // depend on it: a connection is accepted before it is admitted).
    {
        std::lock_guard<std::mutex> lock(m_openMutex);
        --m_open;
        const auto found = m_openPerAddress.find(peer);
        if (found != m_openPerAddress.end() && --found->second <= 0) {
            m_openPerAddress.erase(found);
        }
    }
    close(fd);
}

void GameServer::ServeLoop(Loop& loop) {
    RequestDecoder decoder(m_fieldKey);  // framing and handlers decipher: one per loop
    std::map<int, Connection> connections;
    std::vector<epoll_event> events(256);
    char chunk[4096];
    RepeatCountingLog& eventLog = m_eventLog;
    std::int64_t acceptPausedUntil = 0;  // 0 while the listener is watched

    auto drop = [&](int fd) {
        const std::uint32_t peer = connections.at(fd).peer;
        connections.erase(fd);
        Release(fd, peer);  // the close takes it out of the epoll set
    };
    auto act = [&](int fd, RequestVerdict verdict) {
        if (verdict == RequestVerdict::Answer || verdict == RequestVerdict::AnswerMalformed) {
            Connection& connection = connections.at(fd);
            const Job job{fd, connection.peer, connection.request.TakeBytes(),
                          verdict == RequestVerdict::AnswerMalformed, NowMicros()};
            connections.erase(fd);
            Answer(job, decoder);
        } else if (verdict == RequestVerdict::Close) {
            drop(fd);
        }
    };
    // Reads what the connection has sent so far and acts on it.
    auto receive = [&](int fd, Connection& connection, std::int64_t now) {
        IncomingRequest& request = connection.request;
        bool peerClosed = false;
        while (request.Room() > 0) {
            const std::size_t asked = std::min(request.Room(), sizeof chunk);
            const ssize_t n = recv(fd, chunk, asked, 0);
            if (n > 0) {
                request.Append(std::string_view(chunk, static_cast<std::size_t>(n)));
                if (static_cast<std::size_t>(n) < asked) {
                    break;  // all that had arrived: no call to hear EAGAIN
                }
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                peerClosed = true;
            }
            break;
        }
        act(fd, request.AfterReceive(now, peerClosed, decoder));
    };
    auto pauseAccepting = [&](std::int64_t now) {
        epoll_ctl(loop.epollFd, EPOLL_CTL_DEL, m_listenFd, nullptr);
        acceptPausedUntil = now + kAcceptPauseMicros;
    };
    // Out of descriptors: free the spare, take the waiting connection and close it. False
    // when nothing was waiting (Linux reports the shortage before it looks at the queue).
    auto shedWithSpare = [&](std::int64_t now) {
        if (loop.spareFd < 0) {
            return false;
        }
        close(loop.spareFd);
        const int shed = accept(m_listenFd, nullptr, nullptr);
        if (shed >= 0) {
            close(shed);
            eventLog.Write("GameServer::Accept out of descriptors: a connection was closed", now);
        }
        loop.spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        return shed >= 0;
    };
    auto acceptWaiting = [&](std::int64_t now) {
        for (int taken = 0; taken < kAcceptsPerWake; ++taken) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const int client = accept4(m_listenFd, reinterpret_cast<sockaddr*>(&from), &length,
                                       SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR || errno == ECONNABORTED) {
                    continue;
                }
                if ((errno == EMFILE || errno == ENFILE) && shedWithSpare(now)) {
                    continue;
                }
                if (errno != EAGAIN && errno != EWOULDBLOCK) {
                    eventLog.Write(std::string("GameServer::Accept failed: ") +
                                       std::strerror(errno) + "; accepting pauses",
                                   now);
                    pauseAccepting(now);
                }
                return;  // nothing is waiting
            }
            const std::uint32_t peer = from.sin_addr.s_addr;
            if (!Admit(peer)) {
                // No reply: the request is not read, and a busy server must fail like a lost
                // connection, never like a decision about the request.
                close(client);
                eventLog.Write("GameServer::Accept no room: a connection from " +
                                   DottedAddress(peer) + " was closed without a reply",
                               now);
                continue;
            }
            // A client sends its request right after connecting, so it is often here
            // already: read it now, and watch the connection only when more is to come.
            Connection& connection =
                connections.emplace(client, Connection(now, m_options.timing, peer)).first->second;
            receive(client, connection, now);
            if (connections.count(client) != 0) {
                epoll_event event{};
                event.events = EPOLLIN | EPOLLRDHUP;
                event.data.fd = client;
                epoll_ctl(loop.epollFd, EPOLL_CTL_ADD, client, &event);
            }
        }
    };

    while (!m_stopping.load()) {
        // Wait until the nearest deadline of any connection.
        std::int64_t now = NowMicros();
        std::int64_t nearest = now + 1000000;
        for (const auto& [fd, connection] : connections) {
            nearest = std::min(nearest, connection.request.NextDeadlineMicros());
        }
        if (acceptPausedUntil != 0) {
            nearest = std::min(nearest, acceptPausedUntil);
        }
        const int timeoutMs =
            static_cast<int>(std::max<std::int64_t>(0, (nearest - now + 999) / 1000));
        const int ready =
            epoll_wait(loop.epollFd, events.data(), static_cast<int>(events.size()), timeoutMs);
        now = NowMicros();
        eventLog.Tick(now);
        if (acceptPausedUntil != 0 && acceptPausedUntil <= now) {
            acceptPausedUntil = 0;
            epoll_event event{};
            event.events = EPOLLIN | EPOLLEXCLUSIVE;
            event.data.fd = m_listenFd;
            epoll_ctl(loop.epollFd, EPOLL_CTL_ADD, m_listenFd, &event);
        }
        for (int i = 0; i < ready && !m_stopping.load(); ++i) {
            const int fd = events[static_cast<std::size_t>(i)].data.fd;
            if (fd == m_wakeFd) {
                continue;
            }
            if (fd == m_listenFd) {
                if (acceptPausedUntil == 0) {
                    acceptWaiting(now);
                }
                continue;
            }
            // A connection answered earlier in this batch may be gone (and its number even
            // taken again by a newer connection, which then just reads nothing yet).
            auto found = connections.find(fd);
            if (found != connections.end()) {
                receive(fd, found->second, now);
            }
        }
        // Deadlines: a quiet open field is whole; a request not whole in time is refused; a
        // connection that sent nothing is closed.
        std::vector<std::pair<int, RequestVerdict>> due;
        for (const auto& [fd, connection] : connections) {
            const RequestVerdict verdict = connection.request.AtTime(now);
            if (verdict != RequestVerdict::Wait) {
                due.emplace_back(fd, verdict);
            }
        }
        for (const auto& [fd, verdict] : due) {
            if (m_stopping.load()) {
                break;
            }
            act(fd, verdict);
        }
    }
    for (const auto& [fd, connection] : connections) {
        Release(fd, connection.peer);
    }
}

void GameServer::Answer(const Job& job, RequestDecoder& decoder) {
    HandlerContext context{m_store, m_clock, m_catalogue};
    DispatchOutcome outcome;
    {
        RequestReads reads(m_store);  // one read transaction for the request's reads
        outcome = job.malformed ? RejectRequest(job.bytes, kResultMalformed)
                                : DispatchRequest(job.bytes, decoder, context);
    }
    if (outcome.replied) {
        SendAll(job.fd, outcome.reply);
        // The close that follows ends the reply. Only an oversized request left input unread,
        // whose reset could overtake the reply: end the reply first, then read the rest away.
        if (job.bytes.size() > kMaxRequestBytes) {
            shutdown(job.fd, SHUT_WR);
            DiscardPendingInput(job.fd);
        }
        m_answered.fetch_add(1);
        base::log("GameServer request code(%s) result(%s) duration(%lldus)", outcome.code.c_str(),
                  outcome.result.c_str(), static_cast<long long>(NowMicros() - job.startMicros));
    } else {
        base::log(
            "GameServer request code(%s) closed without a reply: the storage failed "
            "duration(%lldus)",
            outcome.code.c_str(), static_cast<long long>(NowMicros() - job.startMicros));
    }
    // The line is written before the close sends the reply (the socket is corked): whoever
    // has the reply finds the request in the log.
    Release(job.fd, job.peer);
}

// Writes a batch and starts a new one. The counters rise only when the store accepted it, but the
// batch is emptied either way, so a failing store does not let it grow without limit.
void GameServer::FlushStatistics(std::vector<StatisticRecord>& pending, std::int64_t& malformed) {
    if (pending.empty() && malformed == 0) {
        return;
    }
    if (m_store.StoreStatistics(pending, malformed, m_options.statisticsRetention) ==
        StoreStatus::Ok) {
        m_datagramsStored.fetch_add(pending.size());
        m_datagramsMalformed.fetch_add(static_cast<std::uint64_t>(malformed));
    }
    pending.clear();
    malformed = 0;
}

void GameServer::UdpLoop() {
    std::vector<StatisticRecord> pending;
    std::int64_t malformed = 0;
    std::int64_t firstPendingMicros = 0;
    // Larger than the payload a UDP datagram can carry over IPv4, so none is cut off.
    std::vector<char> datagram(65536);
    auto drain = [&]() {
        while (true) {
            const ssize_t n = recv(m_udpFd, datagram.data(), datagram.size(), MSG_DONTWAIT);
            // Only a negative result ends the drain. Zero is an empty datagram, which goes to the
            // parser like the others.
            if (n < 0) {
                return;
            }
            std::optional<StatisticRecord> record = ParseStatistic(
                std::string_view(datagram.data(), static_cast<std::size_t>(n)), m_clock.Now());
            // Tested before the datagram is added, so the time is that of the batch's first entry,
            // well-formed or not.
            if (pending.empty() && malformed == 0) {
                firstPendingMicros = NowMicros();
            }
            if (record) {
                pending.push_back(std::move(*record));
            } else {
                ++malformed;
            }
            if (pending.size() >= kStatisticsBatch) {
                FlushStatistics(pending, malformed);
            }
        }
    };
    while (!m_stopping.load()) {
        pollfd waiting{m_udpFd, POLLIN, 0};
        // The wait of 100 ms also sets how soon a stop or a due flush is noticed on an idle
        // socket: a lone datagram is written about 500 to 600 ms after it came.
        if (poll(&waiting, 1, 100) > 0) {
            drain();
        }
        if ((!pending.empty() || malformed > 0) &&
            NowMicros() - firstPendingMicros >= kStatisticsFlushMs * 1000) {
            FlushStatistics(pending, malformed);
        }
    }
    // Datagrams that arrived before the stop are kept too.
    drain();
    FlushStatistics(pending, malformed);
}

}  // namespace server
