/*
 * Helpers for running system services from tests: choosing the account, finding the executable and
 * a port, and starting the process. SpawnAs and RunAs build the same StartedProgram and differ in
 * who ends it: SpawnAs hands the pid to its caller, while RunAs waits and returns the exit status.
 */
#include "support/ServiceProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/ProgramRun.h"

namespace quorvane::test {

ServiceAccount UnprivilegedAccount() {
    ServiceAccount account;
    // Only root has to step down to another account; any other user gets the default account back,
    // as does root when "nobody" does not exist.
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

namespace {

StartedProgram::Options ServiceOptions(const ServiceAccount& account, const std::string& logPath) {
    StartedProgram::Options options;
    options.logPath = logPath;
    // The service never takes the test's terminal; a signal to the test's group (Ctrl-C)
    // still reaches it.
    options.ownProcessGroup = true;
    options.switchUser = account.switchUser;
    options.uid = account.uid;
    options.gid = account.gid;
    return options;
}

}  // namespace

pid_t SpawnAs(const ServiceAccount& account, const std::vector<std::string>& argv,
              const std::string& logPath) {
    if (argv.empty()) {
        return -1;
    }
    StartedProgram program(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()),
                           ServiceOptions(account, logPath));
    // Without Release the destructor would kill the service on return; from here on the caller
    // must end and reap the pid.
    return program.Started() ? program.Release() : -1;
}

int RunAs(const ServiceAccount& account, const std::vector<std::string>& argv,
          const std::string& logPath) {
    if (argv.empty()) {
        return -1;
    }
    StartedProgram program(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()),
                           ServiceOptions(account, logPath));
    return program.Started() ? program.Wait() : -1;
}

// Binds port 0 to have the kernel pick a number, then closes the socket. The port is therefore not
// reserved, and a caller must expect that its service may fail to bind it. Returns 0 when bind or
// getsockname fails.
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

// The order of the candidates is their priority; empty paths are skipped, and an empty result
// means none can be executed.
std::string FirstExecutable(const std::vector<std::string>& candidates) {
    for (const std::string& path : candidates) {
        if (!path.empty() && access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return std::string();
}

}  // namespace quorvane::test
