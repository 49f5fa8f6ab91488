#include "server/net/GameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>

#include "server/RequestDispatcher.h"
#include "server/RequestFraming.h"
#include "server/ResultCodes.h"
#include "server/Statistics.h"
#include "server/handlers/Fields.h"
#include "util/Log.h"

namespace server {

namespace {

using SteadyClock = std::chrono::steady_clock;

std::int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

// Statistics are written in batches: one transaction per batch rather than per datagram.
constexpr std::size_t kStatisticsBatch = 256;
constexpr int kStatisticsFlushMs = 500;

// Connections refused for the cap linger at most this long, and at most this many at once.
constexpr std::int64_t kRefusedLingerMicros = 1000000;
constexpr int kMaxRefusedLingering = 256;

void SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;  // the peer left or the send timed out: nothing more to do for it
        }
        sent += static_cast<std::size_t>(n);
    }
}

// Closing a socket with unread input resets the connection, and a reset can overtake the
// reply on its way to the peer. An oversized request left bytes unread: read them away
// (bounded in bytes and time) before closing.
void DiscardPendingInput(int fd) {
    char sink[4096];
    std::size_t discarded = 0;
    while (discarded < 65536) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 200) <= 0) {
            return;
        }
        const ssize_t n = recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n <= 0) {
            return;
        }
        discarded += static_cast<std::size_t>(n);
    }
}

}  // namespace

struct GameServer::Connection {
    std::string bytes;
    std::int64_t deadlineMicros = 0;
    std::int64_t quietUntilMicros = 0;  // 0 while not waiting for a quiet line
    // Refused for the cap: answered at once, then only drained until the peer closes, so
    // that the close does not reset the connection before the peer read the answer.
    bool refused = false;
};

GameServer::GameServer(ServerOptions options, Store& store, const Clock& clock,
                       const Catalogue& catalogue, std::string fieldKey)
    : m_options(std::move(options)),
      m_store(store),
      m_clock(clock),
      m_catalogue(catalogue),
      m_fieldKey(std::move(fieldKey)) {}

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
    m_epollFd = epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_listenFd;
    epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_listenFd, &event);
    event.data.fd = m_wakeFd;
    epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_wakeFd, &event);

    m_ioThread = std::thread([this] { IoLoop(); });
    m_udpThread = std::thread([this] { UdpLoop(); });
    for (int i = 0; i < std::max(1, m_options.workerThreads); ++i) {
        m_workers.emplace_back([this] { WorkerLoop(); });
    }
    game::QLog("GameServer::Start listening on %s:%d (TCP and UDP)", m_options.address.c_str(),
               m_port);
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
    m_jobsReady.notify_all();
    if (m_ioThread.joinable()) {
        m_ioThread.join();
    }
    if (m_udpThread.joinable()) {
        m_udpThread.join();
    }
    for (std::thread& worker : m_workers) {
        worker.join();
    }
    m_workers.clear();
    for (const Job& job : m_jobs) {
        close(job.fd);
    }
    m_jobs.clear();
    for (int fd : {m_listenFd, m_udpFd, m_epollFd, m_wakeFd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    m_listenFd = m_udpFd = m_epollFd = m_wakeFd = -1;
}

void GameServer::Hand(int fd, Connection& connection, bool malformed) {
    epoll_ctl(m_epollFd, EPOLL_CTL_DEL, fd, nullptr);
    {
        std::lock_guard<std::mutex> lock(m_jobsMutex);
        m_jobs.push_back(Job{fd, std::move(connection.bytes), malformed, NowMicros()});
    }
    m_jobsReady.notify_one();
}

void GameServer::IoLoop() {
    RequestDecoder decoder(m_fieldKey);  // framing deciphers: the I/O thread has its own
    std::map<int, Connection> connections;
    std::vector<epoll_event> events(256);
    char chunk[4096];

    auto finish = [&](int fd, bool malformed) {
        Hand(fd, connections[fd], malformed);
        connections.erase(fd);
    };
    int refusedLingering = 0;
    int spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    auto release = [&](int fd) {
        epoll_ctl(m_epollFd, EPOLL_CTL_DEL, fd, nullptr);
        close(fd);
        connections.erase(fd);
        --refusedLingering;
    };
    auto drop = [&](int fd) {
        epoll_ctl(m_epollFd, EPOLL_CTL_DEL, fd, nullptr);
        close(fd);
        connections.erase(fd);
        m_open.fetch_sub(1);
    };

    while (!m_stopping.load()) {
        // Wait until the nearest deadline of any connection.
        std::int64_t now = NowMicros();
        std::int64_t nearest = now + 1000000;
        for (const auto& [fd, connection] : connections) {
            nearest = std::min(nearest, connection.deadlineMicros);
            if (connection.quietUntilMicros != 0) {
                nearest = std::min(nearest, connection.quietUntilMicros);
            }
        }
        const int timeoutMs =
            static_cast<int>(std::max<std::int64_t>(0, (nearest - now + 999) / 1000));
        const int ready =
            epoll_wait(m_epollFd, events.data(), static_cast<int>(events.size()), timeoutMs);
        now = NowMicros();
        for (int i = 0; i < ready; ++i) {
            const int fd = events[static_cast<std::size_t>(i)].data.fd;
            if (fd == m_wakeFd) {
                continue;
            }
            if (fd == m_listenFd) {
                while (true) {
                    const int client =
                        accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                    if (client < 0 && (errno == EMFILE || errno == ENFILE) && spareFd >= 0) {
                        // Out of descriptors: the waiting connection would keep the listener
                        // readable for ever. Free the spare, take the connection, close it.
                        close(spareFd);
                        const int shed = accept(m_listenFd, nullptr, nullptr);
                        if (shed >= 0) {
                            close(shed);
                        }
                        spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
                        game::QLog(
                            "GameServer::Accept out of descriptors: a connection was closed");
                        continue;
                    }
                    if (client < 0) {
                        break;
                    }
                    if (m_open.load() >= m_options.maxConnections) {
                        // The result code alone: the request is not read, so its code is
                        // unknown, and a "0" in field 1 would read as "update required" to
                        // a version check; a busy server must fail like a lost connection.
                        SendAll(client, kResultBusy);
                        shutdown(client, SHUT_WR);
                        game::QLog("GameServer::Accept refused: %d connections open",
                                   m_open.load());
                        if (refusedLingering >= kMaxRefusedLingering) {
                            close(client);
                            continue;
                        }
                        ++refusedLingering;
                        Connection& lingering = connections[client];
                        lingering.refused = true;
                        lingering.deadlineMicros = now + kRefusedLingerMicros;
                        epoll_event event{};
                        event.events = EPOLLIN | EPOLLRDHUP;
                        event.data.fd = client;
                        epoll_ctl(m_epollFd, EPOLL_CTL_ADD, client, &event);
                        continue;
                    }
                    m_open.fetch_add(1);
                    Connection& connection = connections[client];
                    connection.deadlineMicros =
                        now + static_cast<std::int64_t>(m_options.receiveTimeoutMs) * 1000;
                    epoll_event event{};
                    event.events = EPOLLIN | EPOLLRDHUP;
                    event.data.fd = client;
                    epoll_ctl(m_epollFd, EPOLL_CTL_ADD, client, &event);
                }
                continue;
            }
            auto found = connections.find(fd);
            if (found == connections.end()) {
                continue;
            }
            Connection& connection = found->second;
            if (connection.refused) {
                // Bounded per wake-up, so that a peer that keeps sending cannot hold the loop.
                ssize_t n = 1;
                for (int reads = 0; reads < 16 && n > 0; ++reads) {
                    n = recv(fd, chunk, sizeof chunk, 0);
                }
                if (n == 0 ||
                    (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    release(fd);
                }
                continue;
            }
            bool peerClosed = false;
            while (connection.bytes.size() <= kMaxRequestBytes) {
                const std::size_t room = kMaxRequestBytes + 1 - connection.bytes.size();
                const ssize_t n = recv(fd, chunk, std::min(room, sizeof chunk), 0);
                if (n > 0) {
                    connection.bytes.append(chunk, static_cast<std::size_t>(n));
                    continue;
                }
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    peerClosed = true;
                }
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                break;
            }
            if (connection.bytes.size() > kMaxRequestBytes) {
                finish(fd, true);
                continue;
            }
            const Framing framing = decoder.Assess(connection.bytes);
            if (framing == Framing::Complete) {
                finish(fd, false);
            } else if (framing == Framing::Malformed) {
                finish(fd, true);
            } else if (peerClosed) {
                // Nothing more can come: answer what there is, or just close.
                if (connection.bytes.empty()) {
                    drop(fd);
                } else {
                    finish(fd, framing == Framing::NeedMore);
                }
            } else if (framing == Framing::CompleteWhenQuiet) {
                connection.quietUntilMicros =
                    now + static_cast<std::int64_t>(m_options.quietMs) * 1000;
            } else {
                connection.quietUntilMicros = 0;
            }
        }
        // Deadlines: a quiet open field is whole; a request not whole in time is refused.
        std::vector<std::pair<int, bool>> due;
        std::vector<int> refusedDue;
        for (const auto& [fd, connection] : connections) {
            if (connection.refused) {
                if (connection.deadlineMicros <= now) {
                    refusedDue.push_back(fd);
                }
            } else if (connection.quietUntilMicros != 0 && connection.quietUntilMicros <= now) {
                due.emplace_back(fd, false);
            } else if (connection.deadlineMicros <= now) {
                due.emplace_back(fd, true);
            }
        }
        for (int fd : refusedDue) {
            release(fd);
        }
        for (const auto& [fd, malformed] : due) {
            if (malformed && connections[fd].bytes.empty()) {
                drop(fd);
            } else {
                finish(fd, malformed);
            }
        }
    }
    if (spareFd >= 0) {
        close(spareFd);
    }
    for (const auto& [fd, connection] : connections) {
        close(fd);
        if (!connection.refused) {
            m_open.fetch_sub(1);
        }
    }
}

void GameServer::Answer(const Job& job, RequestDecoder& decoder) {
    HandlerContext context{m_store, m_clock, m_catalogue};
    const DispatchOutcome outcome = job.malformed ? RejectRequest(job.bytes, kResultMalformed)
                                                  : DispatchRequest(job.bytes, decoder, context);
    // The reply is small and the socket fresh, so it fits the send buffer at once; the
    // blocking send with a time-out only covers a peer that stopped reading.
    const int flags = fcntl(job.fd, F_GETFL);
    fcntl(job.fd, F_SETFL, flags & ~O_NONBLOCK);
    timeval timeout{};
    timeout.tv_sec = m_options.receiveTimeoutMs / 1000;
    timeout.tv_usec = (m_options.receiveTimeoutMs % 1000) * 1000;
    setsockopt(job.fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    SendAll(job.fd, outcome.reply);
    shutdown(job.fd, SHUT_WR);
    if (job.bytes.size() > kMaxRequestBytes) {
        DiscardPendingInput(job.fd);
    }
    close(job.fd);
    m_open.fetch_sub(1);
    m_answered.fetch_add(1);
    game::QLog("GameServer request code(%s) result(%s) duration(%lldus)", outcome.code.c_str(),
               outcome.result.c_str(), static_cast<long long>(NowMicros() - job.startMicros));
}

void GameServer::WorkerLoop() {
    RequestDecoder decoder(m_fieldKey);
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_jobsMutex);
            m_jobsReady.wait(lock, [this] { return m_stopping.load() || !m_jobs.empty(); });
            if (m_stopping.load()) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        Answer(job, decoder);
    }
}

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
    std::vector<char> datagram(65536);
    auto drain = [&]() {
        while (true) {
            const ssize_t n = recv(m_udpFd, datagram.data(), datagram.size(), MSG_DONTWAIT);
            if (n < 0) {
                return;
            }
            std::optional<StatisticRecord> record = ParseStatistic(
                std::string_view(datagram.data(), static_cast<std::size_t>(n)), m_clock.Now());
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
