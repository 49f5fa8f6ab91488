#include "tools/cli/Cli.h"

#include <algorithm>
#include <mutex>

#include "base/Log.h"
#include "net/ServerEnv.h"
#include "tools/cli/CliArguments.h"
#include "tools/cli/CliCommands.h"
#include "util/LinkSettings.h"

using namespace game;

namespace quorvane::cli {

namespace {

constexpr const char* kProgram = "quorvane-cli";

// Collects the link's log lines while one invocation runs; they reach standard error only
// with --verbose (which also lets the link's verbose detail through), so that a normal run
// prints the JSON and at most one line of diagnosis. The log level is restored afterwards.
class LogCapture {
public:
    LogCapture() : m_level(base::logLevel()) {
        base::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines += line;
            m_lines += '\n';
        });
    }
    ~LogCapture() {
        base::setLogSink({});
        base::setLogLevel(m_level);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::string m_lines;
    base::LogLevel m_level;
};

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Looks at the required options first, then at options the row does not name, then at the number
// of positionals, and throws at the first mismatch. Only presence counts: "--player=" passes as
// given, with an empty value.
void CheckArguments(const CommandRow& row, const CommandLine& line) {
    for (const std::string& option : row.requiredOptions) {
        if (!line.Has(option)) {
            throw UsageError(std::string(row.name) + " needs " + option);
        }
    }
    // The parser has already refused options unknown to the whole program; a known one can still
    // be wrong for this subcommand, such as --score with user-query.
    for (const auto& [option, value] : line.options) {
        if (!Contains(row.requiredOptions, option) && !Contains(row.optionalOptions, option) &&
            !Contains(kGlobalOptions, option)) {
            throw UsageError(std::string(row.name) + " takes no " + option);
        }
    }
    const int count = static_cast<int>(line.positionals.size());
    // A negative maxPositionals means no upper limit, as for user-change.
    if (count < row.minPositionals || (row.maxPositionals >= 0 && count > row.maxPositionals)) {
        throw UsageError(std::string(row.name) + " takes " + row.arguments);
    }
}

void ApplyGlobalOptions(const CommandLine& line) {
    if (line.Has("--server")) {
        std::string why;
        const std::optional<ServerEndpoint> server =
            ParseServerEndpoint(line.Option("--server"), &why);
        if (!server) {
            throw UsageError("--server \"" + line.Option("--server") + "\": " + why);
        }
        g_SrvEnv.SetServerTable(server->address.c_str(), server->port);
    }
    for (const char* option : {"--lang", "--push-id"}) {
        if (line.Option(option).find('&') != std::string::npos) {
            throw UsageError(std::string(option) + " must not contain \"&\"");
        }
    }
    if (line.Has("--lang")) {
        g_SrvEnv.SetLanguage(line.Option("--lang").c_str());
    }
    if (line.Has("--push-id")) {
        g_SrvEnv.SetGCMRegID(line.Option("--push-id").c_str());
    }
}

std::string CommandUsage(const CommandRow& row) {
    std::string usage = std::string(kProgram) + " [global options] " + row.name;
    if (row.arguments[0] != '\0') {
        usage += ' ';
        usage += row.arguments;
    }
    return usage;
}

std::string CommandHelp(const CommandRow& row) {
    std::string help = "usage: " + CommandUsage(row) + "\n  " + row.summary + "\n";
    if (row.details[0] != '\0') {
        help += "  " + std::string(row.details) + "\n";
    }
    return help;
}

int Fail(std::string& err, const std::string& why, int exitCode) {
    err += std::string(kProgram) + ": " + why + "\n";
    return exitCode;
}

int Run(const std::vector<std::string>& args, std::string& out, std::string& err, LogCapture& log,
        bool& verbose) {
    const CommandLine line = ParseCommandLine(args);
    verbose = line.verbose;
    if (verbose) {
        base::setLogLevel(base::LogLevel::Verbose);
    }
    if (line.command.empty() || line.command == "help") {
        if (line.help || line.command == "help") {
            const CommandRow* row =
                line.positionals.empty() ? nullptr : FindCommand(line.positionals[0]);
            out += row != nullptr ? CommandHelp(*row) : HelpText();
            return kExitOk;
        }
        throw UsageError("no subcommand given");
    }
    const CommandRow* row = FindCommand(line.command);
    if (row == nullptr) {
        throw UsageError("unknown subcommand \"" + line.command + "\"");
    }
    if (line.help) {
        out += CommandHelp(*row);
        return kExitOk;
    }
    CheckArguments(*row, line);
    ApplyGlobalOptions(line);
    const Outcome outcome = row->run(line);
    if (!outcome.json.empty()) {
        out += outcome.json + "\n";
    }
    if (verbose) {
        err += log.Lines();
    }
    if (outcome.exitCode != kExitOk) {
        return Fail(err, line.command + ": " + outcome.why, outcome.exitCode);
    }
    return kExitOk;
}

}  // namespace

// The subcommand part comes from the command table, so a new row shows up by itself; the global
// options and exit codes are fixed text that has to be kept in step by hand.
std::string HelpText() {
    std::string help = std::string("usage: ") + kProgram +
                       " [global options] <subcommand> [arguments]\n"
                       "Sends one request of the game server's protocol through the client's "
                       "message families and prints\nthe request text and the parsed reply as "
                       "one JSON object on standard output.\n\n"
                       "global options:\n"
                       "  --server HOST:PORT  the game server (default: the QUORVANE_SERVER "
                       "setting, 127.0.0.1:7101)\n"
                       "  --lang L            the language sent with user-insert and notice "
                       "(default ko)\n"
                       "  --push-id ID        the push registration id sent with user-insert and "
                       "user-change\n"
                       "  --verbose           also write the link's log lines to standard "
                       "error\n"
                       "  --help, -h          this text; \"<subcommand> --help\" for one "
                       "subcommand\n\n"
                       "subcommands:\n";
    for (const CommandRow& row : CommandTable()) {
        std::string left = std::string(row.name);
        if (row.arguments[0] != '\0') {
            left += ' ';
            left += row.arguments;
        }
        help += "  " + left + "\n      " + row.summary + "\n";
        if (row.details[0] != '\0') {
            help += "      " + std::string(row.details) + "\n";
        }
    }
    help +=
        "\nexit status: 0 result code 0000 (or 9907 for notice and rewards), 2 bad usage, "
        "3 transport error,\n4 any other result code.\n";
    return help;
}

int RunCli(const std::vector<std::string>& args, std::string& out, std::string& err) {
    // Declared outside the try block, as is verbose, so that both still exist in the catch after
    // Run has been unwound. verbose stays false when the parser itself throws.
    LogCapture log;
    bool verbose = false;
    try {
        return Run(args, out, err, log, verbose);
    } catch (const UsageError& error) {
        if (verbose) {
            err += log.Lines();
        }
        return Fail(err, std::string(error.what()) + " (see " + kProgram + " --help)", kExitUsage);
    }
}

}  // namespace quorvane::cli
