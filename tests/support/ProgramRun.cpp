/*
 * Finds programs and runs them for the tests, in two ways. RunProgram() goes through the shell,
 * waits for the end and returns the exit code with both outputs read from files. StartedProgram
 * forks and executes directly, and the test then talks to the running program through pipes. It
 * owns the pipe ends and the child: the destructor closes the pipes, then kills and reaps a child
 * that was neither waited for nor released.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quorvane::test {

namespace {

// The programs the tests start have no session bus. With a DISPLAY (a real one, or one that
// names no display, as some tests set) the D-Bus library that SDL loads forks to autolaunch a
// bus, and a child forked from a program with many threads can hang for good under the
// sanitizer; an address that cannot exist makes it give up at once, without forking.
[[maybe_unused]] const bool kNoSessionBus =
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvane-tests-have-no-bus", 1) ==
    0;

// A program ended by a signal has no exit code and gives -1, as does a std::system() call that
// failed.
int ExitStatusOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string BuiltProgramPath(const std::string& name) {
    if (const char* buildDir = std::getenv("QUORVANE_BUILD_DIR")) {
        return std::string(buildDir) + "/bin/" + name;
    }
    char self[4096];
    // readlink() adds no closing NUL, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return {};
    }
    std::string path(self, static_cast<std::size_t>(length));
    // Drops the program's name and its folder: /b/tests/unit becomes /b/tests, then /b, and the
    // result is /b/bin/name.
    for (int level = 0; level < 2 && path.find('/') != std::string::npos; ++level) {
        path.erase(path.rfind('/'));
    }
    return path + "/bin/" + name;
}

std::string SystemProgramPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    // The <= lets an empty last entry be tried: "/usr/bin:" gives /usr/bin and then the empty one.
    // An empty entry stands for the current folder, and an unset PATH is handled as one such
    // entry.
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (IsRunnable(candidate)) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool IsRunnable(const std::string& programPath) {
    return !programPath.empty() && ::access(programPath.c_str(), X_OK) == 0;
}

// Inside single quotes the shell treats every character as plain except the quote itself. That one
// closes the text, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

ProgramRun RunProgram(const std::string& programPath, const std::string& arguments,
                      const std::string& scratchDir, const ProgramRunOptions& options) {
    const std::string out = scratchDir + "/" + options.outName;
    const std::string err = scratchDir + "/" + options.errName;
    std::string command;
    for (const auto& [name, value] : options.environment) {
        command += name + "=" + ShellQuoted(value) + " ";
    }
    // The arguments go in unquoted, so the shell splits and expands them; a caller must quote a
    // value with spaces itself, for example with ShellQuoted().
    command += ShellQuoted(programPath) + " " + arguments;
    command += " <" + (options.inputPath.empty() ? std::string("/dev/null")
                                                 : ShellQuoted(options.inputPath));
    command += " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
    ProgramRun run;
    run.exitCode = ExitStatusOf(std::system(command.c_str()));
    run.out = ReadFileText(out);
    run.err = ReadFileText(err);
    return run;
}

StartedProgram::StartedProgram(const std::string& programPath,
                               const std::vector<std::string>& arguments, const Options& options) {
    std::vector<std::string> words = {programPath};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings in words, which must not change or go away before execv(). It
    // is built before the fork so that the child need not allocate: in a program with threads,
    // another one may have held the allocator's lock at that moment.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (programPath.empty() || ::pipe(out) != 0) {
        return;
    }
    if (options.pipeInput && ::pipe(in) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        // A log path takes both output streams and overrides errPath. ReadLine() then finds no
        // text, because nothing is written to the pipe.
        const bool toLog = !options.logPath.empty();
        const int input = options.pipeInput ? in[0] : ::open("/dev/null", O_RDONLY);
        const int log =
            toLog ? ::open(options.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
        const int err = toLog ? log
                        : options.errPath.empty()
                            ? ::open("/dev/null", O_WRONLY)
                            : ::open(options.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(input, STDIN_FILENO);
        ::dup2(toLog ? log : out[1], STDOUT_FILENO);
        ::dup2(err >= 0 ? err : ::open("/dev/null", O_WRONLY), STDERR_FILENO);
        // Nothing else of the test's descriptors: the pipes' other ends, a listening socket.
        ::close_range(STDERR_FILENO + 1, ~0U, 0);
        // Set after the descriptors above are opened and closed, so the limit cannot get in the
        // way of that; it stays in force across execv().
        if (options.descriptorLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(options.descriptorLimit),
                               static_cast<rlim_t>(options.descriptorLimit)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        if (options.ownProcessGroup) {
            ::setpgid(0, 0);
        }
        // The groups and the group id must change first, because after setuid() the process no
        // longer has the right to change them. Wait() reports a failed switch as 126 and a failed
        // execv() as 127.
        if (options.switchUser && (::setgroups(0, nullptr) != 0 || ::setgid(options.gid) != 0 ||
                                   ::setuid(options.uid) != 0)) {
            ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent's copy of the write end has just been closed. While it was open, ReadLine() could
    // not see the end of output when the program exits.
    m_out = out[0];
    if (options.pipeInput) {
        ::close(in[0]);
        m_in = in[1];
    }
    // After a failed fork both pipes are closed, so Write() returns false, ReadLine() an empty
    // string and Wait() -1.
    if (m_pid < 0) {
        CloseInput();
        CloseOutput();
    }
}

StartedProgram::~StartedProgram() {
    CloseInput();
    CloseOutput();
    Kill();
}

bool StartedProgram::Write(const std::string& text) {
    std::size_t written = 0;
    // One write() may take only part of the text, so the loop goes on from there. Empty text
    // writes nothing and just tells whether the input is open.
    while (m_in >= 0 && written < text.size()) {
        const ssize_t n = ::write(m_in, text.data() + written, text.size() - written);
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return m_in >= 0;
}

void StartedProgram::CloseInput() {
    if (m_in >= 0) {
        ::close(m_in);
        m_in = -1;
    }
}

std::string StartedProgram::ReadLine() {
    std::string line;
    char c = 0;
    while (m_out >= 0) {
        pollfd ready{m_out, POLLIN, 0};
        // Reading a byte at a time leaves everything after the newline for the next call. The 60
        // seconds apply to each byte, and a timeout or the end of output returns what has come so
        // far, so an empty result need not be an empty line.
        if (::poll(&ready, 1, 60000) <= 0 || ::read(m_out, &c, 1) != 1 || c == '\n') {
            break;
        }
        line += c;
    }
    return line;
}

void StartedProgram::CloseOutput() {
    if (m_out >= 0) {
        ::close(m_out);
        m_out = -1;
    }
}

// Waits without a limit, and leaves the input open: a program that reads to the end of its input
// needs CloseInput() first.
int StartedProgram::Wait() {
    if (m_pid <= 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // Once reaped, the number may be given to another process, so it is forgotten here to keep a
    // later Kill() or Terminate() from signalling that one.
    m_pid = -1;
    return ExitStatusOf(status);
}

int StartedProgram::Terminate() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
    }
    return Wait();
}

// Hands the child to the caller, who must now end and reap it, as the destructor will no longer do
// so. The pipes stay with this object.
pid_t StartedProgram::Release() {
    const pid_t pid = m_pid;
    m_pid = -1;
    return pid;
}

void StartedProgram::Kill() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // A final newline adds no extra line, while empty lines within the text are kept: "a\n\nb\n"
    // gives "a", "" and "b".
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace quorvane::test
