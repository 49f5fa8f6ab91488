#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unordered_map>

#include "server/Catalogue.h"
#include "server/Clock.h"
#include "server/net/IncomingRequest.h"
#include "server/net/RepeatCountingLog.h"
#include "server/store/Store.h"

namespace server {

struct ServerOptions {
    std::string address = "127.0.0.1";  // dotted IPv4
    int port = 7101;                    // 0 picks a free port (read it back with Port())
    int workerThreads = 8;              // request threads, each with its own event loop
    // Open connections at most; lowered at start to what the descriptor limit allows.
    int maxConnections = 512;
    // Open connections from one address at most; 0 for an eighth of the bound.
    int maxConnectionsPerAddress = 0;
    server::RequestTiming timing;
    std::int64_t statisticsRetention = 100000;
    // SO_REUSEPORT on both sockets: several processes on one port, the kernel spreading new
    // connections and datagrams among them (each must share one database).
    bool sharePort = false;
};

// The game server's network side: TCP and UDP on one address and port. TCP carries one
// request per connection (read it whole, answer, close); UDP datagrams are usage
// statistics. Each of the request threads (ServerOptions::workerThreads) runs an event loop
// of its own over the shared listener: it takes connections, reads them (non-blocking,
// bounded in size and time), runs the handler and writes the reply itself, so a request is
// never handed from one thread to another. One thread takes the datagrams. Whatever
// arrives, a connection gets a reply or a close; nothing blocks.
// A connection the server has no room for (the bound, or its address's share of it) and a
// request whose storage fails are closed without a reply: only decisions are answered.
class GameServer {
public:
    GameServer(ServerOptions options, Store& store, const Clock& clock, const Catalogue& catalogue,
               std::string fieldKey);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds both sockets and starts the threads; false with *error set when binding fails.
    bool Start(std::string* error);
    // Stops accepting, answers nothing more, joins every thread and flushes the statistics.
    void Stop();
    int Port() const { return m_port; }
    // The connection bound in force (after the descriptor limit) and one address's share.
    int ConnectionBound() const { return m_options.maxConnections; }
    int AddressShare() const { return m_options.maxConnectionsPerAddress; }

    // Counters for tests and the log.
    std::uint64_t RequestsAnswered() const { return m_answered.load(); }
    std::uint64_t DatagramsStored() const { return m_datagramsStored.load(); }
    std::uint64_t DatagramsMalformed() const { return m_datagramsMalformed.load(); }

private:
    struct Job {
        int fd;
        std::uint32_t peer;  // the IPv4 address in network order
        std::string bytes;
        bool malformed;
        std::int64_t startMicros;
    };
    struct Connection;
    // One request thread's event loop: its epoll set (the listener, the stop event and its
    // own connections) and the descriptor it keeps free for the out-of-descriptors case.
    struct Loop {
        int epollFd = -1;
        int spareFd = -1;
        std::thread thread;
    };

    bool Bind(std::string* error);
    void ServeLoop(Loop& loop);
    void UdpLoop();
    void Answer(const Job& job, class RequestDecoder& decoder);
    // Counts a connection from peer in; false when the bound or the peer's share is full.
    bool Admit(std::uint32_t peer);
    // Closes an admitted connection and counts it out.
    void Release(int fd, std::uint32_t peer);
    void FlushStatistics(std::vector<StatisticRecord>& pending, std::int64_t& malformed);

    ServerOptions m_options;
    Store& m_store;
    const Clock& m_clock;
    const Catalogue& m_catalogue;
    std::string m_fieldKey;

    int m_listenFd = -1;
    int m_udpFd = -1;
    int m_wakeFd = -1;  // readable once the server stops: every loop wakes
    int m_port = 0;

    std::atomic<bool> m_stopping{false};
    std::mutex m_openMutex;  // m_open and m_openPerAddress, shared by the loops
    int m_open = 0;
    std::unordered_map<std::uint32_t, int> m_openPerAddress;
    std::atomic<std::uint64_t> m_answered{0};
    std::atomic<std::uint64_t> m_datagramsStored{0};
    std::atomic<std::uint64_t> m_datagramsMalformed{0};

    // Refused and failed accepts of every loop: one flood is one counted line, not one per loop.
    RepeatCountingLog m_eventLog;
    std::vector<Loop> m_loops;
    std::thread m_udpThread;
};

}  // namespace server
