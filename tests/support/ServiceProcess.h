#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Running the outside services some tests need (a PostgreSQL cluster, a Redis) as child
// processes: what both helpers share. The processes are started by the one program helper
// (StartedProgram, support/ProgramRun.h).
namespace quorvane::test {

// The account a service runs under. initdb and postgres refuse to run as root, so a test
// run as root hands them to this unprivileged account (nobody); otherwise the test's own.
struct ServiceAccount {
    bool switchUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};
ServiceAccount UnprivilegedAccount();

// Runs argv (argv[0] an absolute path) as the account with its output appended to logPath,
// and waits for it; the exit status, -1 when it did not exit normally or could not start.
int RunAs(const ServiceAccount& account, const std::vector<std::string>& argv,
          const std::string& logPath);

// Starts argv as the account without waiting, output appended to logPath; the child's pid,
// -1 on failure.
pid_t SpawnAs(const ServiceAccount& account, const std::vector<std::string>& argv,
              const std::string& logPath);

// A loopback TCP port that was free a moment ago.
int FreeLoopbackPort();

// The first of the paths that names an executable file; empty when none does.
std::string FirstExecutable(const std::vector<std::string>& candidates);

}  // namespace quorvane::test
