#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::cli {

// Bad usage: the text says why, in one line; nothing is sent.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One command line split into its subcommand, its options and its positional arguments.
// Options may stand anywhere, as "--name value" or "--name=value".
struct CommandLine {
    std::string command;  // the first positional argument; empty when there is none
    std::map<std::string, std::string> options;  // "--player" -> "P"
    std::vector<std::string> positionals;        // after the subcommand, in order
    bool help = false;                           // --help or -h
    bool verbose = false;                        // --verbose

    bool Has(const std::string& option) const { return options.count(option) != 0; }
    // The option's value; empty when it was not given.
    const std::string& Option(const std::string& option) const;
};

// Options that every subcommand accepts.
inline const std::vector<std::string> kGlobalOptions = {"--server", "--lang", "--push-id"};

// Splits args (without the program name). Throws UsageError for an unknown option, an
// option without its value, or an option given twice.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace quorvane::cli
