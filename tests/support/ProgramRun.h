#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// Finding the project's own programs in the build and running them from a test, the way a
// shell user would: every test that starts a process goes through these.
namespace quorvane::test {

// Where the build puts the program name: <build>/bin/name, the build folder taken from
// QUORVANE_BUILD_DIR (CTest sets it) or, for a test program run by hand, from the test
// program's own place (<build>/tests/<program>). Empty when neither can be found.
std::string BuiltProgramPath(const std::string& name);

// A program of the system (Xvfb, initdb) found on PATH as the shell would find it; empty when
// PATH holds none.
std::string SystemProgramPath(const std::string& name);

// The path names a program this user can run (a test asserts it before running it, so a
// program missing from the build fails the test instead of being mistaken for a result).
bool IsRunnable(const std::string& programPath);

// The text single-quoted for the shell, for building the `arguments` of RunProgram.
std::string ShellQuoted(const std::string& text);

struct ProgramRun {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

struct ProgramRunOptions {
    // Variables set for the program alone (the test's own environment is left as it is).
    std::vector<std::pair<std::string, std::string>> environment;
    // Standard input read from this file; empty means no input (/dev/null).
    std::string inputPath;
    // The names, inside scratchDir, of the files that collect standard output and error.
    std::string outName = "out";
    std::string errName = "err";
};

// Runs the program with the arguments (shell words, quoted by the caller, see ShellQuoted)
// and waits for it; standard output and error are collected through two files in scratchDir.
ProgramRun RunProgram(const std::string& programPath, const std::string& arguments,
                      const std::string& scratchDir, const ProgramRunOptions& options = {});

// A program started to run beside the test: its standard output comes through a pipe the
// test reads line by line, its standard input is a pipe the test writes (or nothing), its
// standard error goes to a file. The program inherits no other descriptor of the test (a
// listening socket). Destruction kills (SIGKILL) and reaps a program still running, so no
// test leaves a process behind.
class StartedProgram {
public:
    struct Options {
        // Standard error goes to this file (created 0600); empty means /dev/null.
        std::string errPath;
        // A pipe on standard input for Write and CloseInput; otherwise /dev/null.
        bool pipeInput = false;
        // Above 0: the descriptor limit (RLIMIT_NOFILE, soft and hard) lowered to that many,
        // as `ulimit -n` would.
        long descriptorLimit = 0;
        // Not empty: standard output and error are both appended to this file (created
        // 0644) instead of the pipe and errPath, as a service's log.
        std::string logPath;
        // A process group of its own, so that the service never takes the test's terminal.
        bool ownProcessGroup = false;
        // Run as this account (a test run as root hands initdb and postgres, which refuse
        // root, to an unprivileged one); the program exits with 126 when it cannot switch.
        bool switchUser = false;
        uid_t uid = 0;
        gid_t gid = 0;
    };

    // Starts programPath with the arguments (each one word, no shell). Started() is false
    // when no process could be made; a path that cannot be executed exits with 127 (the
    // shell's "not found").
    StartedProgram(const std::string& programPath, const std::vector<std::string>& arguments,
                   const Options& options);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Started() const { return m_pid > 0; }

    // Writes the whole text to standard input; false when it could not.
    bool Write(const std::string& text);
    // Ends standard input: the program reads end of file.
    void CloseInput();
    // One line of standard output without its line end; empty when the program ended or
    // wrote nothing for a minute (a guard against a hang, not a measure of speed).
    std::string ReadLine();
    // Stops reading standard output (a program that writes more then gets a broken pipe).
    void CloseOutput();

    // Waits for the program to end; its exit status, -1 when it did not exit normally
    // (or was already waited for).
    int Wait();
    // SIGTERM, then Wait.
    int Terminate();
    // SIGKILL: the way a crash or a power cut ends a program.
    void Kill();
    // The caller takes the process over (waits for it and ends it itself): its pid, and the
    // destructor no longer kills it.
    pid_t Release();

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFileText(const std::string& path);

// The lines of a program's output, without their line ends.
std::vector<std::string> LinesOf(const std::string& text);

}  // namespace quorvane::test
