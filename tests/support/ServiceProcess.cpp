#include "support/ServiceProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::test {

ServiceAccount UnprivilegedAccount() {
    ServiceAccount account;
    if (geteuid() != 0) {
        return account;
    }
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        return account;
    }
    account.switchUser = true;
    account.uid = nobody->pw_uid;
    account.gid = nobody->pw_gid;
    return account;
}

pid_t SpawnAs(const ServiceAccount& account, const std::vector<std::string>& argv,
              const std::string& logPath) {
    std::vector<std::string> words = argv;
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    // The child must not hold the test's other descriptors (a server's listening socket).
    for (int fd = 3; fd < 1024; ++fd) {
        close(fd);
    }
    // A new process group: a signal sent to the test's group (Ctrl-C) reaches it anyway,
    // but the service never takes the test's terminal.
    setpgid(0, 0);
    if (account.switchUser &&
        (setgroups(0, nullptr) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0)) {
        _exit(126);
    }
    execv(pointers[0], pointers.data());
    _exit(127);
}

int RunAs(const ServiceAccount& account, const std::vector<std::string>& argv,
          const std::string& logPath) {
    const pid_t pid = SpawnAs(account, argv, logPath);
    if (pid < 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

std::string FirstExecutable(const std::vector<std::string>& candidates) {
    for (const std::string& path : candidates) {
        if (!path.empty() && access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return std::string();
}

}  // namespace quorvane::test
