/*
 * Runs a redis-server child process for a test and talks to it over loopback TCP in the Redis
 * protocol. Construction picks a port and calls Start, which spawns the process and polls it
 * through Command until PING is answered. Command opens a new connection for each request, so no
 * client state has to survive a restart. The methods share m_pid: above 0 it names a child that
 * Stop still has to end and reap, and a failed start leaves it at -1.
 */
#include "support/RedisServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/LoopbackServer.h"
#include "support/ProgramRun.h"
#include "support/ServiceProcess.h"

namespace quorvane::test {

namespace {

std::string RedisBinary() {
    return FirstExecutable({"/usr/bin/redis-server", "/usr/local/bin/redis-server"});
}

// Reads one whole reply (the kinds the tests use) into *reply; false when the connection
// ends or stays silent for two seconds.
bool ReadReply(int fd, std::string* reply) {
    // A reply may arrive in pieces, so the buffer is parsed again from its start after each chunk.
    // "+PONG\r\n" gives "PONG" and ":3\r\n" gives "3".
    std::string buffer;
    while (true) {
        const std::size_t lineEnd = buffer.find("\r\n");
        if (lineEnd != std::string::npos) {
            const char kind = buffer[0];
            const std::string line = buffer.substr(1, lineEnd - 1);
            if (kind != '$') {
                *reply = kind == '-' ? "-" + line : line;
                return true;
            }
            const long length = std::stol(line);
            // Length -1 is the null reply; it comes back as empty text, just as "$0" does.
            if (length < 0) {
                reply->clear();
                return true;
            }
            // For "$5\r\nhello\r\n" lineEnd is 2, so 2 + 2 + 5 + 2 = 11 bytes must be in before
            // the text is cut out at offset 4.
            if (buffer.size() >= lineEnd + 2 + static_cast<std::size_t>(length) + 2) {
                *reply = buffer.substr(lineEnd + 2, static_cast<std::size_t>(length));
                return true;
            }
        }
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 2000) != 1) {
            return false;
        }
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string RedisServer::MissingReason() {
    if (RedisBinary().empty()) {
        return "Redis is not installed (redis-server not found): tools/install-deps.sh "
               "installs the redis-server package";
    }
    return std::string();
}

RedisServer::RedisServer() : m_binary(RedisBinary()) {
    if (m_binary.empty()) {
        m_problem = MissingReason();
        return;
    }
    // FreeLoopbackPort lets go of the port before redis-server binds it, so another process can
    // take it in between; each retry asks for a new one.
    for (int attempt = 0; attempt < 3 && m_pid <= 0; ++attempt) {
        m_port = FreeLoopbackPort();
        Start();
    }
}

RedisServer::~RedisServer() {
    Stop();
}

std::string RedisServer::Url() const {
    return "redis://127.0.0.1:" + std::to_string(m_port);
}

bool RedisServer::Start() {
    const std::string log = m_dir.Path() + "/redis.log";
    m_pid = SpawnAs(ServiceAccount{},
                    {m_binary, "--port", std::to_string(m_port), "--bind", "127.0.0.1", "--save",
                     "", "--appendonly", "no", "--dir", m_dir.Path(), "--daemonize", "no"},
                    log);
    if (m_pid <= 0) {
        m_problem = "cannot start redis-server";
        return false;
    }
    // Ready once it answers PING; the wait ends early when the process dies.
    for (int i = 0; i < 500; ++i) {
        if (Command({"PING"}) == std::optional<std::string>("PONG")) {
            return true;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child is already reaped, so its pid is dropped here; Stop would otherwise signal
            // a number the system may have reused.
            m_pid = -1;
            m_problem = "redis-server ended at start: " + ReadFileText(log);
            return false;
        }
        poll(nullptr, 0, 10);
    }
    m_problem = "redis-server did not answer within 5 s: " + ReadFileText(log);
    Stop();
    return false;
}

// Leaves m_port alone, so a later Start comes back at the same Url; a second call does nothing.
void RedisServer::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

std::optional<std::string> RedisServer::Command(const std::vector<std::string>& words) const {
    const int fd = ConnectToLoopback(m_port);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string request = "*" + std::to_string(words.size()) + "\r\n";
    for (const std::string& word : words) {
        request += "$" + std::to_string(word.size()) + "\r\n" + word + "\r\n";
    }
    std::string reply;
    // MSG_NOSIGNAL turns a connection closed by the server into a failed send instead of a SIGPIPE
    // that would end the test.
    const bool answered = send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                              static_cast<ssize_t>(request.size()) &&
                          ReadReply(fd, &reply);
    close(fd);
    return answered ? std::optional<std::string>(reply) : std::nullopt;
}

}  // namespace quorvane::test
