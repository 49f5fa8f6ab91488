// The reference server past one machine, measured against the embedded store in the same
// run: "0204", "0203", "0199", "0101" and "0103" over loopback on SQLite and on PostgreSQL
// with Redis (and "0101"/"0103" on PostgreSQL alone, the rankings' fallback), with
// QUORVANE_BENCH_PLAYERS players (default 1,000,000) who all have a score this week; then
// the throughput of one, two and four server processes sharing one port on "0204".
// Goals: "0101" p99 under 2 ms; four processes at least three times one on "0204".
//
// It starts its own PostgreSQL cluster and Redis (the test helpers) and the built server.
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cipher/AESEncrypt.h"
#include "server/Clock.h"
#include "server/store/SqliteStore.h"
#include "support/PostgresCluster.h"
#include "support/RedisServer.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"

namespace {

constexpr const char* kKey = "5647382910192837";
using Clock = std::chrono::steady_clock;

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
    while (ok && (n = recv(fd, reply + std::min<ssize_t>(total, 4), sizeof reply - 8, 0)) > 0) {
        total += n;
    }
    close(fd);
    return ok && total >= 4 && std::string(reply, 4) == "0000";
}

std::string Hex(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// A request of the code for a random seeded player.
std::string Request(const std::string& code, int players, std::mt19937& random,
                    game::CAESEncrypt& cipher, int* counter) {
    const std::string id = "p" + std::to_string(random() % static_cast<unsigned>(players));
    if (code == "0204") {
        return "0204&0000&" + id + "&";
    }
    if (code == "0101" || code == "0103") {
        return code + "&0000&" + id + "&&00000000&&";
    }
    if (code == "0203") {
        const std::string payload =
            "0000&" + id + "&FREE_MONEY=" + std::to_string(++*counter) + "&";
        return "0203&" + std::string(cipher.Encrypt(payload.c_str()));
    }
    // 0199: a new best now and then, mostly not.
    const std::string payload =
        "0000&" + id + "&" + Hex(id) + "&00000000&" + std::to_string(random() % 2000000) + "&";
    return "0199&" + std::string(cipher.Encrypt(payload.c_str()));
}

struct Figures {
    double p50 = 0, p99 = 0;
    int failures = 0;
};

Figures Latencies(int port, const std::string& code, int players, int count) {
    std::mt19937 random(7);
    game::CAESEncrypt cipher;
    cipher.Initialize(kKey);
    int counter = 0;
    std::vector<double> micros;
    Figures figures;
    for (int i = 0; i < count; ++i) {
        const std::string request = Request(code, players, random, cipher, &counter);
        const auto start = Clock::now();
        if (!Exchange(port, request)) {
            ++figures.failures;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    figures.p50 = micros[micros.size() / 2];
    figures.p99 = micros[micros.size() * 99 / 100];
    return figures;
}

// Requests answered per second by `threads` clients for `seconds`.
double Throughput(int port, const std::string& code, int players, int threads, double seconds) {
    std::atomic<long> answered{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int t = 0; t < threads; ++t) {
        clients.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(100 + t));
            game::CAESEncrypt cipher;
            cipher.Initialize(kKey);
            int counter = 0;
            while (!stop.load()) {
                if (Exchange(port, Request(code, players, random, cipher, &counter))) {
                    ++answered;
                }
            }
        });
    }
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread& client : clients) {
        client.join();
    }
    return answered.load() / std::chrono::duration<double>(Clock::now() - start).count();
}

bool Run(PGconn* conn, const std::string& sql) {
    PGresult* result = PQexec(conn, sql.c_str());
    const bool ok =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok) {
        std::fprintf(stderr, "bench: %s: %s\n", sql.c_str(), PQresultErrorMessage(result));
    }
    PQclear(result);
    return ok;
}

// Players p0..p(n-1) and a score each this week (distinct enough that ties are few but
// present), written by the database itself.
bool SeedPostgres(const std::string& url, const std::string& password, int players, int week,
                  int today) {
    const char* keywords[] = {"dbname", "password", nullptr};
    const char* values[] = {url.c_str(), password.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    const std::string n = std::to_string(players);
    const bool ok = PQstatus(conn) == CONNECTION_OK &&
                    Run(conn,
                        "INSERT INTO players (id, name, language, last_use_date, created_date) "
                        "SELECT 'p' || g, '4B696D', 'ko', " +
                            std::to_string(today) + ", " + std::to_string(today) +
                            " FROM generate_series(0, " + n + " - 1) g") &&
                    Run(conn,
                        "INSERT INTO week_scores (week, player_id, name, score, reached_seq) "
                        "SELECT " +
                            std::to_string(week) +
                            ", 'p' || g, '4B696D', (g::bigint * 7919) % 1000000, "
                            "nextval('score_seq') FROM generate_series(0, " +
                            n + " - 1) g") &&
                    Run(conn, "VACUUM ANALYZE");
    PQfinish(conn);
    return ok;
}

bool SeedSqlite(const std::string& path, int players, int week, int today) {
    std::string error;
    server::SqliteStore::Open(path, &error).reset();  // the schema
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const std::string n = std::to_string(players);
    const std::string sql =
        "BEGIN;"
        "WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x + 1 < " +
        n +
        ") INSERT INTO players (id, name, language, last_use_date, created_date) "
        "SELECT 'p' || x, '4B696D', 'ko', " +
        std::to_string(today) + ", " + std::to_string(today) +
        " FROM g;"
        "WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x + 1 < " +
        n +
        ") INSERT INTO week_scores (week, player_id, name, score, reached_seq) "
        "SELECT " +
        std::to_string(week) +
        ", 'p' || x, '4B696D', (x * 7919) % 1000000, x + 1 "
        "FROM g;"
        "INSERT INTO counters (name, value) VALUES ('score_seq', " +
        n +
        ");"
        "COMMIT;";
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) {
        std::fprintf(stderr, "bench: sqlite seed: %s\n", message);
    }
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

void Row(const char* store, const std::string& code, const Figures& f) {
    std::printf("%-22s %s  p50 %8.1f us  p99 %8.1f us%s\n", store, code.c_str(), f.p50, f.p99,
                f.failures ? "  (failures!)" : "");
    std::fflush(stdout);
}

}  // namespace

int main() {
    const char* size = std::getenv("QUORVANE_BENCH_PLAYERS");
    const int players = size != nullptr ? std::atoi(size) : 1000000;
    const int samples = 2000;
    server::SystemClock clock;
    const int week = server::WeekKey(clock.Now());
    const int today = server::DateKey(clock.Now());
    std::printf("players and this week's entries: %d; %d requests per figure, one client\n",
                players, samples);

    // Synced to disk at each commit, as the SQLite store is (synchronous=FULL).
    quorvane::test::PostgresCluster cluster(true);
    quorvane::test::RedisServer redis;
    if (!cluster.Running() || !redis.Running()) {
        std::fprintf(stderr, "bench: %s %s\n", cluster.Problem().c_str(), redis.Problem().c_str());
        return 1;
    }
    setenv("QUORVANE_STORE_PASSWORD", cluster.Password().c_str(), 1);
    quorvane::test::TempDir dir;

    // The schema comes from a first server's start; then the rows.
    const std::vector<std::string> postgres = {"--store", cluster.Url(), "--workers", "8"};
    std::vector<std::string> withRedis = postgres;
    withRedis.insert(withRedis.end(), {"--ranking", redis.Url()});
    { quorvane::test::ServerProcess schema({postgres, dir.Path() + "/schema.log"}, kKey); }
    auto seedStart = Clock::now();
    if (!SeedPostgres(cluster.Url(), cluster.Password(), players, week, today) ||
        !SeedSqlite(dir.Path() + "/server.db", players, week, today)) {
        return 1;
    }
    std::printf("seeded both stores in %.1f s\n",
                std::chrono::duration<double>(Clock::now() - seedStart).count());

    {
        quorvane::test::ServerProcess sqlite(dir.Path() + "/server.db", kKey);
        for (const char* code : {"0204", "0203", "0199", "0101", "0103"}) {
            Row("SQLite", code, Latencies(sqlite.Port(), code, players, samples));
        }
    }
    {
        quorvane::test::ServerProcess alone({postgres, dir.Path() + "/pg.log"}, kKey);
        for (const char* code : {"0204", "0203", "0101", "0103"}) {
            Row("PostgreSQL alone", code,
                Latencies(alone.Port(), code, players,
                          std::string(code) == "0103" ? samples / 10 : samples));
        }
    }
    {
        // The week is built in Redis at start; the figures wait for it.
        auto rebuildStart = Clock::now();
        quorvane::test::ServerProcess ranked({withRedis, dir.Path() + "/redis.log"}, kKey);
        const std::string whole = "quorvane:{week:" + std::to_string(week) + "}:whole";
        while (redis.Command({"EXISTS", whole}) != std::optional<std::string>("1")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::printf("Redis week of %d entries built from PostgreSQL in %.1f s\n", players,
                    std::chrono::duration<double>(Clock::now() - rebuildStart).count());
        for (const char* code : {"0204", "0203", "0199", "0101", "0103"}) {
            Row("PostgreSQL + Redis", code, Latencies(ranked.Port(), code, players, samples));
        }
    }

    // Throughput on "0204" with 1, 2 and 4 processes on one port, 32 clients.
    double one = 0;
    for (int processes : {1, 2, 4}) {
        std::vector<std::unique_ptr<quorvane::test::ServerProcess>> servers;
        std::vector<std::string> first = withRedis;
        first.push_back("--share-port");
        servers.push_back(std::make_unique<quorvane::test::ServerProcess>(
            quorvane::test::ServerProcess::WithStore{first, dir.Path() + "/share0.log"}, kKey));
        const int port = servers[0]->Port();
        for (int i = 1; i < processes; ++i) {
            std::vector<std::string> more = first;
            more.insert(more.end(), {"--listen", "127.0.0.1:" + std::to_string(port)});
            servers.push_back(std::make_unique<quorvane::test::ServerProcess>(
                quorvane::test::ServerProcess::WithStore{
                    more, dir.Path() + "/share" + std::to_string(i) + ".log"},
                kKey));
        }
        const double rate = Throughput(port, "0204", players, 32, 5.0);
        if (processes == 1) {
            one = rate;
        }
        std::printf("%d process%s on one port, 32 clients, 0204: %8.0f requests/s (%.2fx one)\n",
                    processes, processes == 1 ? "  " : "es", rate, rate / one);
        std::fflush(stdout);
    }
    return 0;
}
