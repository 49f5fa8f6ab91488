// quorvane-server under a minute of load the way players and an attacker make it: good
// clients on 127.0.0.1 send requests as fast as the server answers them, one fresh
// connection per request (changes, profile queries, rankings, the time); one host,
// 127.0.0.2, holds 500 connections that drip a byte a second; halfway through the server is
// killed with SIGKILL and started again on the same database. Reports the requests served,
// the good clients' errors while the server was up (0 allowed), the acknowledged changes
// missing from the database after the kill and at the end (0 allowed), the server's resident
// memory, and the cost of the quiet window on the codes that wait for it.
//
//   bench_server_soak [SECONDS]      (default 60; the rate is found by a short ramp first)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cipher/AESEncrypt.h"
#include "server/ProfileKeys.h"
#include "server/store/SqliteStore.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr const char* kKey = "2468013579246801";
constexpr int kDrips = 500;
constexpr int kReplyTimeoutMs = 5000;

double SecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// A free TCP port on loopback (the server takes the same number for UDP).
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The server as a child process.
class Server {
public:
    Server(std::string binary, std::string database, std::string log, int port)
        : m_binary(std::move(binary)),
          m_database(std::move(database)),
          m_log(std::move(log)),
          m_port(port) {}
    ~Server() { Kill(); }

    bool Start(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> words = {
            m_binary, "--listen",          "127.0.0.1:" + std::to_string(m_port),
            "--db",   m_database,          "--key",
            kKey,     "--max-connections", "4096"};
        words.insert(words.end(), extra.begin(), extra.end());
        int out[2];
        if (pipe(out) != 0) {
            return false;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int log = open(m_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(log, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (std::string& word : words) {
                argv.push_back(word.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        char line[512] = {};
        const ssize_t n = read(out[0], line, sizeof line - 1);
        close(out[0]);
        return n > 0 && std::string(line).find("listening on") != std::string::npos;
    }
    void Kill() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    // SIGTERM; the seconds the stop took and whether it exited with 0.
    std::pair<double, bool> Terminate() {
        const auto start = SteadyClock::now();
        int status = 0;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return {SecondsSince(start), WIFEXITED(status) && WEXITSTATUS(status) == 0};
    }
    // Resident and peak resident memory in KiB, from /proc.
    std::pair<long, long> Memory() const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        long rss = 0, peak = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0) {
                rss = std::atol(line.c_str() + 6);
            } else if (line.rfind("VmHWM:", 0) == 0) {
                peak = std::atol(line.c_str() + 6);
            }
        }
        return {rss, peak};
    }
    int Port() const { return m_port; }

private:
    std::string m_binary, m_database, m_log;
    int m_port;
    pid_t m_pid = -1;
};

int Connect(int port, const char* source) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One request over a fresh connection, as the client makes it: the reply up to the close,
// or nothing when the connection failed, was closed without a reply or timed out.
std::optional<std::string> Exchange(int port, const std::string& request) {
    const int fd = Connect(port, "127.0.0.1");
    if (fd < 0) {
        return std::nullopt;
    }
    timeval timeout{kReplyTimeoutMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        close(fd);
        return std::nullopt;
    }
    std::string reply;
    char buffer[8192];
    while (true) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    if (reply.empty()) {
        return std::nullopt;
    }
    return reply;
}

std::size_t FieldCount(const std::string& reply) {
    return static_cast<std::size_t>(std::count(reply.begin(), reply.end(), '&')) + 1;
}

std::string PlayerId(int n) {
    return "soak" + std::to_string(n);
}

// Whether the server is up, and a count of its starts and kills: a request that spans a
// change of epoch met the kill, and its failure is no error of the server that answers.
struct Availability {
    std::mutex mutex;
    std::condition_variable changed;
    bool up = true;
    std::atomic<int> epoch{0};
    std::atomic<bool> finished{false};

    // Waits until the server is up; the epoch it is up in.
    int WaitUntilUp() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return up || finished.load(); });
        return epoch.load();
    }
    void Set(bool isUp) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            up = isUp;
            epoch.fetch_add(1);
        }
        changed.notify_all();
    }
};

struct ClientTotals {
    std::atomic<std::uint64_t> served{0};
    std::atomic<std::uint64_t> errors{0};
    std::atomic<std::uint64_t> cutByKill{0};
    std::mutex mutex;
    std::vector<std::string> firstErrors;
};

// One good client: its own player, changes and reads in a fixed mix, as fast as answered.
// acknowledged: the last FREE_MONEY the server answered "0000" for.
void GoodClient(int port, int player, Availability& availability, ClientTotals& totals,
                std::atomic<std::int64_t>& acknowledged, std::atomic<std::int64_t>& sent,
                const std::atomic<bool>& stop) {
    game::CAESEncrypt cipher;
    cipher.Initialize(kKey);
    const std::string id = PlayerId(player);
    for (std::uint64_t n = 0; !stop.load(); ++n) {
        const int epoch = availability.WaitUntilUp();
        if (stop.load()) {
            return;
        }
        std::string request;
        std::string expectPrefix = "0000&0";
        std::size_t expectFields = 2;
        std::int64_t money = 0;
        switch (n % 10) {
            case 0:
            case 1:
            case 2:
            case 3:
                money = sent.load() + 1;
                sent.store(money);
                request =
                    "0203&" +
                    std::string(cipher.Encrypt(
                        ("0000&" + id + "&FREE_MONEY=" + std::to_string(money) + "&").c_str()));
                break;
            case 4:
            case 5:
            case 6:
                request = "0204&0000&" + id + "&";
                expectFields = 34;
                break;
            case 7:
                request = "0101&0000&" + id + "&4B696D&00000000&0&";
                expectFields = 3;
                break;
            default:
                request = "0299&0000&" + id + "&";
                expectFields = 3;
                break;
        }
        const std::optional<std::string> reply = Exchange(port, request);
        const bool ok = reply && reply->rfind(expectPrefix, 0) == 0 &&
                        FieldCount(*reply) >= expectFields &&
                        (expectFields != 2 || *reply == "0000&0");
        if (ok) {
            totals.served.fetch_add(1);
            if (money > 0) {
                acknowledged.store(money);
            }
            continue;
        }
        if (availability.epoch.load() != epoch) {
            totals.cutByKill.fetch_add(1);
            continue;
        }
        totals.errors.fetch_add(1);
        std::lock_guard<std::mutex> lock(totals.mutex);
        if (totals.firstErrors.size() < 5) {
            totals.firstErrors.push_back(request.substr(0, 4) + " -> " +
                                         (reply ? "\"" + reply->substr(0, 40) + "\"" : "no reply"));
        }
    }
}

// 500 connections from 127.0.0.2 dripping a byte a second; a connection the server closed
// is opened again at the next tick. Counts the connections it had to open again.
void SlowDrip(int port, const std::atomic<bool>& stop, std::atomic<std::uint64_t>& reopened) {
    const std::string request = "0204&0000&dripper&";
    std::vector<int> fds(kDrips, -1);
    std::vector<std::size_t> sentBytes(kDrips, 0);
    auto next = SteadyClock::now();
    while (!stop.load()) {
        for (int i = 0; i < kDrips; ++i) {
            int& fd = fds[static_cast<std::size_t>(i)];
            if (fd >= 0) {
                pollfd waiting{fd, POLLIN, 0};
                char sink[256];
                if (poll(&waiting, 1, 0) == 1 && recv(fd, sink, sizeof sink, MSG_DONTWAIT) <= 0) {
                    close(fd);
                    fd = -1;
                }
            }
            if (fd < 0) {
                fd = Connect(port, "127.0.0.2");
                sentBytes[static_cast<std::size_t>(i)] = 0;
                if (fd < 0) {
                    continue;
                }
                reopened.fetch_add(1);
            }
            std::size_t& at = sentBytes[static_cast<std::size_t>(i)];
            send(fd, request.data() + (at % request.size()), 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            ++at;
        }
        next += std::chrono::seconds(1);
        std::this_thread::sleep_until(next);  // the drip's own pace: a byte a second
    }
    for (int fd : fds) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

// Changes of the players whose acknowledged value the database does not hold.
int LostChanges(const std::string& database, const std::vector<std::int64_t>& acknowledged) {
    std::string error;
    std::unique_ptr<server::SqliteStore> store = server::SqliteStore::Open(database, &error);
    if (!store) {
        std::fprintf(stderr, "cannot open the database: %s\n", error.c_str());
        return -1;
    }
    const int column = server::FindProfileKey("FREE_MONEY=");
    int lost = 0;
    for (std::size_t p = 0; p < acknowledged.size(); ++p) {
        server::Profile profile;
        if (store->LoadPlayer(PlayerId(static_cast<int>(p)), &profile) != server::StoreStatus::Ok) {
            ++lost;
            continue;
        }
        const std::string& text = profile.values[static_cast<std::size_t>(column)];
        if ((text.empty() ? 0 : std::stoll(text)) < acknowledged[p]) {
            ++lost;
        }
    }
    return lost;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Median milliseconds of a request answered one after the other.
double MedianLatencyMs(int port, const std::string& request, int count) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto start = SteadyClock::now();
        Exchange(port, request);
        times.push_back(SecondsSince(start) * 1000.0);
    }
    return Median(times);
}

// One request of each code whose last field has no closing "&": each waits out the window.
std::vector<std::string> OpenFieldRequests() {
    return {"0001&0000&20140926.1", "0301&0000&soak0&ko", "0401&0000&soak0",
            "0404&0000&soak0&ACH_QUIET", "0501&0000&soak0"};
}

// Requests per second of `threads` good clients over `seconds`.
double Throughput(int port, int threads, double seconds, int firstPlayer) {
    Availability availability;
    ClientTotals totals;
    std::atomic<bool> stop{false};
    std::vector<std::atomic<std::int64_t>> acknowledged(static_cast<std::size_t>(threads));
    std::vector<std::atomic<std::int64_t>> sent(static_cast<std::size_t>(threads));
    std::vector<std::thread> clients;
    const auto start = SteadyClock::now();
    for (int t = 0; t < threads; ++t) {
        clients.emplace_back(GoodClient, port, firstPlayer + t, std::ref(availability),
                             std::ref(totals), std::ref(acknowledged[static_cast<std::size_t>(t)]),
                             std::ref(sent[static_cast<std::size_t>(t)]), std::cref(stop));
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread& client : clients) {
        client.join();
    }
    return static_cast<double>(totals.served.load()) / SecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(4, std::atoi(argv[1])) : 60;
    signal(SIGPIPE, SIG_IGN);
    std::string self(argv[0]);
    const std::string binary = self.substr(0, self.rfind('/')) + "/../bin/quorvane-server";
    char directoryTemplate[] = "/tmp/quorvane-soak-XXXXXX";
    const std::string directory = mkdtemp(directoryTemplate);
    const std::string database = directory + "/server.db";
    Server server(binary, database, directory + "/server.log", FreePort());
    if (!server.Start()) {
        std::fprintf(stderr, "the server did not start (%s)\n", binary.c_str());
        return 1;
    }
    constexpr int kMaxThreads = 32;
    game::CAESEncrypt cipher;
    cipher.Initialize(kKey);
    for (int p = 0; p < 2 * kMaxThreads; ++p) {
        Exchange(server.Port(), "0202&" + std::string(cipher.Encrypt(
                                              ("0000&" + PlayerId(p) + "&4B696D&ko&&").c_str())));
    }

    // The cost of the quiet window: each code with an open last field against one without.
    std::printf("quiet window 300 ms (default): median 0204 (closed) %.1f ms;",
                MedianLatencyMs(server.Port(), "0204&0000&soak0&", 20));
    for (const std::string& request : OpenFieldRequests()) {
        std::printf(" %s %.1f ms", request.substr(0, 4).c_str(),
                    MedianLatencyMs(server.Port(), request, 20));
    }
    std::printf("\n");

    // The rate it holds: a short ramp of closed-loop clients, then the best for the soak.
    int bestThreads = 4;
    double bestRate = 0.0;
    for (int threads : {4, 8, 16, 32}) {
        const double rate = Throughput(server.Port(), threads, 3.0, kMaxThreads);
        std::printf("ramp: %2d clients %8.0f requests/s\n", threads, rate);
        if (rate > bestRate) {
            bestRate = rate;
            bestThreads = threads;
        }
    }
    std::fflush(stdout);

    Availability availability;
    ClientTotals totals;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> reopened{0};
    std::vector<std::atomic<std::int64_t>> acknowledged(static_cast<std::size_t>(bestThreads));
    std::vector<std::atomic<std::int64_t>> sent(static_cast<std::size_t>(bestThreads));
    std::thread drip(SlowDrip, server.Port(), std::cref(stop), std::ref(reopened));
    std::vector<std::thread> clients;
    const auto start = SteadyClock::now();
    for (int t = 0; t < bestThreads; ++t) {
        clients.emplace_back(GoodClient, server.Port(), t, std::ref(availability), std::ref(totals),
                             std::ref(acknowledged[static_cast<std::size_t>(t)]),
                             std::ref(sent[static_cast<std::size_t>(t)]), std::cref(stop));
    }
    long peakRss = 0;
    auto sample = [&] { peakRss = std::max(peakRss, server.Memory().first); };
    auto snapshot = [&] {
        std::vector<std::int64_t> values;
        for (const auto& value : acknowledged) {
            values.push_back(value.load());
        }
        return values;
    };
    int lostAtKill = -1;
    bool killed = false;
    while (SecondsSince(start) < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));  // the sampling pace
        sample();
        if (!killed && SecondsSince(start) >= seconds / 2.0) {
            killed = true;
            availability.Set(false);
            server.Kill();
            lostAtKill = LostChanges(database, snapshot());
            if (!server.Start()) {
                std::fprintf(stderr, "the server did not start again\n");
                return 1;
            }
            availability.Set(true);
        }
    }
    const std::uint64_t served = totals.served.load();
    const double elapsed = SecondsSince(start);
    const long peakAtEnd = server.Memory().second;
    stop = true;
    availability.finished = true;
    availability.changed.notify_all();
    for (std::thread& client : clients) {
        client.join();
    }
    drip.join();
    const auto [stopSeconds, stopClean] = server.Terminate();
    const int lostAtEnd = LostChanges(database, snapshot());

    std::printf(
        "soak: %d s, %d good clients, %d slow-drip connections from one host, SIGKILL "
        "at %d s\n",
        seconds, bestThreads, kDrips, seconds / 2);
    std::printf("requests served to good clients: %llu (%.0f/s)\n",
                static_cast<unsigned long long>(served), static_cast<double>(served) / elapsed);
    std::printf("good clients' errors while the server was up: %llu\n",
                static_cast<unsigned long long>(totals.errors.load()));
    for (const std::string& error : totals.firstErrors) {
        std::printf("  %s\n", error.c_str());
    }
    std::printf("requests cut by the kill: %llu\n",
                static_cast<unsigned long long>(totals.cutByKill.load()));
    std::printf("slow-drip connections opened again after the server closed them: %llu\n",
                static_cast<unsigned long long>(reopened.load()));
    std::printf("acknowledged changes lost: %d at the kill, %d at the end\n", lostAtKill,
                lostAtEnd);
    std::printf("server memory: resident at most %ld KiB (sampled), peak %ld KiB (second run)\n",
                peakRss, peakAtEnd);
    std::printf("SIGTERM stop: %.3f s, %s\n", stopSeconds, stopClean ? "exit 0" : "NOT clean");

    // The same window at 10 ms, for the cost's comparison.
    Server narrow(binary, directory + "/narrow.db", directory + "/narrow.log", FreePort());
    if (narrow.Start({"--quiet-ms", "10"})) {
        std::printf("quiet window 10 ms: median");
        for (const std::string& request : OpenFieldRequests()) {
            std::printf(" %s %.1f ms", request.substr(0, 4).c_str(),
                        MedianLatencyMs(narrow.Port(), request, 20));
        }
        std::printf("\n");
        narrow.Terminate();
    }
    for (const char* file : {"/server.db", "/server.db-wal", "/server.db-shm", "/server.log",
                             "/narrow.db", "/narrow.db-wal", "/narrow.db-shm", "/narrow.log"}) {
        std::remove((directory + file).c_str());
    }
    rmdir(directory.c_str());
    return totals.errors.load() == 0 && lostAtKill == 0 && lostAtEnd == 0 && stopClean ? 0 : 1;
}
