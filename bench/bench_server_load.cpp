// Load on quorvane-server's network side the way the client makes it: one fresh TCP
// connection per request, N client threads at once. Reports requests per second and the
// median and 99th-percentile latency of "0204" (profile query) over 100,000 stored players
// and of "0101" (this week's top 50) over 1,000,000 weekly entries. Beside them, the anchor:
// nginx answering a short fixed text to the same clients in the same way (a fresh connection
// per request, closed after the answer), started by the bench on a free port when nginx is
// installed.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AnchorReporter.h"
#include "base/Log.h"
#include "server/Catalogue.h"
#include "server/CatalogueSeed.h"
#include "server/Clock.h"
#include "server/RequestDispatcher.h"
#include "server/RequestFraming.h"
#include "server/net/GameServer.h"
#include "server/store/SqliteStore.h"

using namespace server;

namespace {

// BM_ProfileQuery draws its ids modulo this count, so the ids it asks for, player0 to player99999,
// are among the rows Seed writes. BM_WeeklyTop50 uses kWeeklyEntries in the same way.
constexpr int kPlayers = 100000;
constexpr int kWeeklyEntries = 1000000;
constexpr const char* kBenchKey = "1357924680135792";

// Bulk seeding goes straight to the database file in one transaction: the store's own
// operations commit (and sync) one change at a time, which is right for the server and far
// too slow for building a million rows.
void Seed(const std::string& path, int weekKey, int today) {
    // The statements below only insert, so the tables must exist in the file before this runs.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* player = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO players (id, name, language, last_use_date, created_date) "
                       "VALUES (?1, '4B696D', 'ko', ?2, ?2)",
                       -1, &player, nullptr);
    for (int i = 0; i < kPlayers; ++i) {
        const std::string id = "player" + std::to_string(i);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, since id is destroyed at
        // the end of each pass.
        sqlite3_bind_text(player, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        // Already seen today: the bench measures the day's common query, not its first.
        sqlite3_bind_int(player, 2, today);
        sqlite3_step(player);
        sqlite3_reset(player);
    }
    // Both statements are finalized before sqlite3_close, which refuses to close a connection that
    // still has open statements.
    sqlite3_finalize(player);
    sqlite3_stmt* score = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO week_scores (week, player_id, name, score, reached_seq) "
                       "VALUES (?1, ?2, '4B696D', ?3, ?4)",
                       -1, &score, nullptr);
    // The fixed seed gives the same scores on every run, so runs can be compared.
    std::mt19937 random(7);
    for (int i = 0; i < kWeeklyEntries; ++i) {
        const std::string id = "weekly" + std::to_string(i);
        sqlite3_bind_int(score, 1, weekKey);
        sqlite3_bind_text(score, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        // Scores lie between 0 and 4999999, so among a million rows equal scores are to be
        // expected; reached_seq still differs for each of them.
        sqlite3_bind_int(score, 3, static_cast<int>(random() % 5000000));
        sqlite3_bind_int(score, 4, i + 1);
        sqlite3_step(score);
        sqlite3_reset(score);
    }
    sqlite3_finalize(score);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct LoadServer {
    std::string directory;
    std::unique_ptr<SqliteStore> store;
    Catalogue catalogue;
    SystemClock clock;
    std::unique_ptr<GameServer> server;

    LoadServer() {
        base::setLogSink([](const std::string&) {});  // one line per request would be the bench
        char pattern[] = "/tmp/quorvane-bench-XXXXXX";
        directory = mkdtemp(pattern);
        const std::string path = directory + "/server.db";
        std::string error;
        store = SqliteStore::Open(path, &error);
        catalogue = *LoadCatalogueFile(DefaultCataloguePath(), &error);
        SeedStoreFromCatalogue(*store, catalogue, &error);
        store.reset();
        Seed(path, WeekKey(clock.Now()), DateKey(clock.Now()));
        store = SqliteStore::Open(path, &error);
        ServerOptions options;
        options.port = 0;
        options.workerThreads = 8;
        options.maxConnections = 4096;
        server = std::make_unique<GameServer>(options, *store, clock, catalogue, kBenchKey);
        server->Start(&error);
    }
    ~LoadServer() {
        server->Stop();
        store.reset();
        for (const char* file : {"/server.db", "/server.db-wal", "/server.db-shm"}) {
            std::remove((directory + file).c_str());
        }
        rmdir(directory.c_str());
    }
};

// The static is built once, on the first call. Client threads that arrive meanwhile wait until
// seeding and start-up are done, and all the benchmarks then share this one server until the
// process exits.
LoadServer& Server() {
    static LoadServer server;
    return server;
}

// nginx with a configuration of the bench's own: no logs, no keep-alive, one fixed answer of
// the size of a profile reply, as many workers as processors (its default here).
struct NginxAnchor {
    std::string directory;
    pid_t pid = -1;
    int port = 0;

    NginxAnchor() {
        const char* binary = "/usr/sbin/nginx";
        if (access(binary, X_OK) != 0) {
            return;
        }
        char pattern[] = "/tmp/quorvane-bench-nginx-XXXXXX";
        directory = mkdtemp(pattern);
        port = FreePort();
        const std::string conf = directory + "/nginx.conf";
        FILE* file = std::fopen(conf.c_str(), "w");
        std::fprintf(file,
                     "daemon off; master_process on; worker_processes auto; pid %s/nginx.pid;\n"
                     "error_log %s/error.log error;\n"
                     "events { worker_connections 4096; }\n"
                     "http { access_log off; keepalive_timeout 0; client_body_temp_path %s;\n"
                     "  proxy_temp_path %s; fastcgi_temp_path %s; uwsgi_temp_path %s;\n"
                     "  scgi_temp_path %s;\n"
                     "  server { listen 127.0.0.1:%d; location / { default_type text/plain;\n"
                     "    return 200 '0000&0&P1&4B696D&100&2&0&0&0&0&0&0&0&0&0&0&0&0&0'; } } }\n",
                     directory.c_str(), directory.c_str(), directory.c_str(), directory.c_str(),
                     directory.c_str(), directory.c_str(), directory.c_str(), port);
        std::fclose(file);
        pid = fork();
        if (pid == 0) {
            execl(binary, binary, "-c", conf.c_str(), "-p", directory.c_str(), "-e",
                  (directory + "/error.log").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it accepts a connection.
        for (int attempt = 0; attempt < 200 && !Accepts(port); ++attempt) {
            usleep(10000);
        }
    }
    ~NginxAnchor() {
        if (pid > 0) {
            kill(pid, SIGQUIT);
            waitpid(pid, nullptr, 0);
        }
    }
    static int FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }
    static bool Accepts(int port) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    }
};

NginxAnchor& Nginx() {
    static NginxAnchor nginx;
    return nginx;
}

bool Exchange(int port, const std::string& request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                  static_cast<ssize_t>(request.size());
    char reply[8192];
    ssize_t total = 0, n = 0;
    while (ok && (n = recv(fd, reply, sizeof reply, 0)) > 0) {
        total += n;
    }
    close(fd);
    if (ok && total >= 12 && std::string(reply, 5) == "HTTP/") {
        return std::string(reply + 9, 3) == "200";  // the anchor's answer
    }
    return ok && total >= 4 && std::string(reply, 4) == "0000";
}

template <typename MakeRequest>
void RunLoad(benchmark::State& state, MakeRequest makeRequest, int port = 0) {
    if (port == 0) {
        port = Server().server->Port();
    }
    std::mt19937 random(static_cast<unsigned>(state.thread_index() + 1));
    std::vector<double> latencies;
    std::int64_t failures = 0;
    for (auto _ : state) {
        const std::string request = makeRequest(random);
        const auto start = std::chrono::steady_clock::now();
        if (!Exchange(port, request)) {
            ++failures;
        }
        latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(latencies.begin(), latencies.end());
    const auto percentile = [&](double p) {
        return latencies.empty()
                   ? 0.0
                   : latencies[std::min(latencies.size() - 1,
                                        static_cast<std::size_t>(p * latencies.size()))];
    };
    state.SetItemsProcessed(state.iterations());
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Percentiles per client thread, averaged over the threads.
    state.counters["p50_us"] =
        benchmark::Counter(percentile(0.50), benchmark::Counter::kAvgThreads);
    state.counters["p99_us"] =
        benchmark::Counter(percentile(0.99), benchmark::Counter::kAvgThreads);
    state.counters["failures"] = static_cast<double>(failures);
}

void BM_ProfileQuery(benchmark::State& state) {
    RunLoad(state, [](std::mt19937& random) {
        return "0204&0000&player" + std::to_string(random() % kPlayers) + "&";
    });
}

void BM_WeeklyTop50(benchmark::State& state) {
    RunLoad(state, [](std::mt19937& random) {
        return "0101&0000&weekly" + std::to_string(random() % kWeeklyEntries) + "&&00000000&&";
    });
}

// The server's own work on one profile query, without the network: what a request costs
// beyond the connection, the read and the send that nginx pays too.
void BM_ProfileQueryHandling(benchmark::State& state) {
    LoadServer& server = Server();
    RequestDecoder decoder(kBenchKey);
    HandlerContext context{*server.store, server.clock, server.catalogue};
    std::mt19937 random(1);
    for (auto _ : state) {
        const std::string request = "0204&0000&player" + std::to_string(random() % kPlayers) + "&";
        RequestReads reads(*server.store);
        benchmark::DoNotOptimize(DispatchRequest(request, decoder, context));
    }
}

// Profile queries while four other clients ask, without pause, for the neighbourhood of the
// week's last place among a million: the neighbourhood must not hold the profile queries up.
void BM_ProfileQueryBesideNeighbourhoods(benchmark::State& state) {
    const int port = Server().server->Port();
    std::atomic<bool> stop{false};
    std::vector<std::thread> askers;
    if (state.thread_index() == 0) {
        for (int i = 0; i < 4; ++i) {
            askers.emplace_back([&stop, port, i] {
                const std::string last = "weekly" + std::to_string(kWeeklyEntries - 1 - i);
                while (!stop.load()) {
                    Exchange(port, "0103&0000&" + last + "&4B696D&00000000&0&");
                }
            });
        }
    }
    RunLoad(state, [](std::mt19937& random) {
        return "0204&0000&player" + std::to_string(random() % kPlayers) + "&";
    });
    stop.store(true);
    for (std::thread& asker : askers) {
        asker.join();
    }
}

void BM_NginxAnchor(benchmark::State& state) {
    if (Nginx().port == 0) {
        state.SkipWithError("nginx is not installed (tools/install-deps.sh installs it)");
        return;
    }
    RunLoad(
        state, [](std::mt19937&) { return std::string("GET / HTTP/1.0\r\nHost: bench\r\n\r\n"); },
        Nginx().port);
}

}  // namespace

BENCHMARK(BM_ProfileQuery)->ThreadRange(1, 16)->UseRealTime();
BENCHMARK(BM_ProfileQueryHandling);
BENCHMARK(BM_WeeklyTop50)->ThreadRange(1, 16)->UseRealTime();
BENCHMARK(BM_ProfileQueryBesideNeighbourhoods)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_NginxAnchor)->ThreadRange(1, 16)->UseRealTime();

int main(int argc, char** argv) {
    std::vector<quorvane_bench::PeerAnchor> anchors;
    for (const char* threads : {"1", "2", "4", "8", "16"}) {
        const std::string suffix = std::string("/real_time/threads:") + threads;
        anchors.push_back({"BM_ProfileQuery" + suffix, "BM_NginxAnchor" + suffix});
        anchors.push_back({"BM_WeeklyTop50" + suffix, "BM_NginxAnchor" + suffix});
    }
    return quorvane_bench::RunWithAnchors(argc, argv, anchors);
}
