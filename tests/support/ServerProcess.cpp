#include "support/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "support/ProgramRun.h"

namespace quorvane::test {

namespace {

int ExitStatusOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ServerProcess::ServerProcess(const std::string& databasePath, const std::string& key,
                             const std::vector<std::string>& extraArguments, long descriptorLimit)
    : m_logPath(databasePath + ".log") {
    const std::string binary = BuiltProgramPath("quorvane-server");
    std::vector<std::string> words = {binary,  "--listen", "127.0.0.1:0", "--db", databasePath,
                                      "--key", key};
    words.insert(words.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int out[2];
    if (binary.empty() || pipe(out) != 0) {
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        // The server logs a line per request: keep them in a file beside the database, out
        // of the test's output, where a failing test can still read them.
        const int log = open(m_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log >= 0 ? log : open("/dev/null", O_WRONLY), STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        if (descriptorLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(descriptorLimit),
                               static_cast<rlim_t>(descriptorLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    // The server prints one line with its port once it listens; the pipe closes unread when
    // it fails to start.
    FILE* stream = fdopen(out[0], "r");
    char line[512] = {};
    if (std::fgets(line, sizeof line, stream) != nullptr) {
        std::sscanf(line, "quorvane-server listening on 127.0.0.1:%d", &m_port);
    }
    std::fclose(stream);
}

ServerProcess::~ServerProcess() {
    Kill();
}

std::string ServerProcess::Address() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::string ServerProcess::LogText() const {
    return ReadFileText(m_logPath);
}

int ServerProcess::Terminate() {
    if (m_pid <= 0) {
        return -1;
    }
    int status = 0;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return ExitStatusOf(status);
}

int ServerProcess::Wait() {
    if (m_pid <= 0) {
        return -1;
    }
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return ExitStatusOf(status);
}

void ServerProcess::Kill() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

}  // namespace quorvane::test
