#pragma once

#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace quorvane::test {

// The quorvane-server executable of this build, started as a process of its own on a free
// loopback port with the database and key it is given. Tests that drive the game or the
// command-line tools against a real server start one of these.
class ServerProcess {
public:
    // Starts `<build>/bin/quorvane-server --listen 127.0.0.1:0 --db DATABASE --key KEY`,
    // followed by the extra arguments (for example {"--catalogue", path}), and waits for the
    // line that names its port. Port() is 0 when it did not start.
    // descriptorLimit above 0 starts the server with its descriptor limit (RLIMIT_NOFILE,
    // soft and hard) lowered to that many, as `ulimit -n` would.
    ServerProcess(const std::string& databasePath, const std::string& key,
                  const std::vector<std::string>& extraArguments = {}, long descriptorLimit = 0);
    // A server whose store the arguments name (--store postgres://..., --ranking ...),
    // logging to logPath; a later --listen in the arguments takes the place of the free port.
    struct WithStore {
        std::vector<std::string> arguments;
        std::string logPath;
    };
    ServerProcess(const WithStore& start, const std::string& key);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return m_port; }
    // "127.0.0.1:PORT", the form the game's `server` setting and the CLI take.
    std::string Address() const;
    // The server's standard error (its log), which the process writes to a file.
    std::string LogText() const;

    // SIGTERM, then the exit status (-1 when it did not exit normally).
    int Terminate();
    // Waits for the exit of a server that stops by itself.
    int Wait();
    // SIGKILL: the way a crash or a power cut ends the server.
    void Kill();

private:
    void ReadPort();

    std::string m_logPath;  // first: the program's start writes to it
    StartedProgram m_program;
    int m_port = 0;
};

}  // namespace quorvane::test
