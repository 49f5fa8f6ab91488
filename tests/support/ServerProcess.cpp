#include "support/ServerProcess.h"

#include <cstdio>

#include "support/ProgramRun.h"

namespace quorvane::test {

namespace {

std::vector<std::string> ServerArguments(const std::string& databasePath, const std::string& key,
                                         const std::vector<std::string>& extraArguments) {
    std::vector<std::string> words = {"--listen",   "127.0.0.1:0", "--db",
                                      databasePath, "--key",       key};
    words.insert(words.end(), extraArguments.begin(), extraArguments.end());
    return words;
}

std::vector<std::string> StoreArguments(const std::vector<std::string>& arguments,
                                        const std::string& key) {
    std::vector<std::string> words = {"--listen", "127.0.0.1:0", "--key", key};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

StartedProgram::Options ServerOptions(const std::string& logPath, long descriptorLimit) {
    StartedProgram::Options options;
    // The server logs a line per request: keep them in a file beside the database, out of
    // the test's output, where a failing test can still read them.
    options.errPath = logPath;
    options.descriptorLimit = descriptorLimit;
    return options;
}

}  // namespace

ServerProcess::ServerProcess(const std::string& databasePath, const std::string& key,
                             const std::vector<std::string>& extraArguments, long descriptorLimit)
    : m_logPath(databasePath + ".log"),
      m_program(BuiltProgramPath("quorvane-server"),
                ServerArguments(databasePath, key, extraArguments),
                ServerOptions(m_logPath, descriptorLimit)) {
    ReadPort();
}

ServerProcess::ServerProcess(const WithStore& start, const std::string& key)
    : m_logPath(start.logPath),
      m_program(BuiltProgramPath("quorvane-server"), StoreArguments(start.arguments, key),
                ServerOptions(m_logPath, 0)) {
    ReadPort();
}

void ServerProcess::ReadPort() {
    // The server prints one line with its port once it listens; the pipe closes unread when
    // it fails to start.
    const std::string line = m_program.ReadLine();
    std::sscanf(line.c_str(), "quorvane-server listening on 127.0.0.1:%d", &m_port);
    m_program.CloseOutput();
}

ServerProcess::~ServerProcess() = default;

std::string ServerProcess::Address() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::string ServerProcess::LogText() const {
    return ReadFileText(m_logPath);
}

int ServerProcess::Terminate() {
    return m_program.Terminate();
}

int ServerProcess::Wait() {
    return m_program.Wait();
}

void ServerProcess::Kill() {
    m_program.Kill();
}

}  // namespace quorvane::test
