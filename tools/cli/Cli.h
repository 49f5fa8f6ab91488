#pragma once

#include <string>
#include <vector>

// quorvane-cli: speaks any request of the game server's protocol from a shell through the
// real message families, and prints the request text it sent and the parsed reply as one
// JSON object on one line of standard output.
namespace quorvane::cli {

inline constexpr int kExitOk = 0;         // result code "0000" (or "9907" where allowed)
inline constexpr int kExitUsage = 2;      // bad usage: nothing was sent
inline constexpr int kExitTransport = 3;  // the exchange failed at the transport level
inline constexpr int kExitResult = 4;     // the server answered with another result code

// Runs one invocation; args are the command line without the program name. The JSON object
// (or the help text) goes to out, and on failure exactly one line saying why goes to err
// (with --verbose, the link's log lines are written to err as well). Returns the exit code.
int RunCli(const std::vector<std::string>& args, std::string& out, std::string& err);

// The full --help text: global options and every subcommand with its arguments.
std::string HelpText();

}  // namespace quorvane::cli
