#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/cli/Cli.h"

namespace {

// The server environment is built during static initialisation and logs how it read its
// settings before main() runs. Those lines are held back in an anonymous file so that a
// normal run writes at most its one line of diagnosis to standard error; --verbose shows
// them. The constructor priority puts the redirection before every ordinary static
// initialiser of the program.
int g_savedStderr = -1;
std::FILE* g_heldStartupLog = nullptr;

__attribute__((constructor(101))) void HoldStartupLog() {
    g_heldStartupLog = std::tmpfile();
    if (g_heldStartupLog == nullptr) {
        return;
    }
    g_savedStderr = ::dup(STDERR_FILENO);
    if (g_savedStderr < 0 || ::dup2(::fileno(g_heldStartupLog), STDERR_FILENO) < 0) {
        std::fclose(g_heldStartupLog);
        g_heldStartupLog = nullptr;
    }
}

// Restores standard error and returns what was written to it during start-up.
std::string ReleaseStartupLog() {
    std::string held;
    if (g_heldStartupLog == nullptr) {
        return held;
    }
    std::fflush(stderr);
    ::dup2(g_savedStderr, STDERR_FILENO);
    ::close(g_savedStderr);
    std::rewind(g_heldStartupLog);
    char chunk[4096];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, g_heldStartupLog)) > 0) {
        held.append(chunk, count);
    }
    std::fclose(g_heldStartupLog);
    g_heldStartupLog = nullptr;
    return held;
}

bool WantsVerbose(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--verbose") {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string startupLog = ReleaseStartupLog();
    std::string out;
    std::string err = WantsVerbose(args) ? startupLog : std::string();
    const int exitCode = quorvane::cli::RunCli(args, out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return exitCode;
}
