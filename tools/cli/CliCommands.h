#pragma once

#include <string>
#include <vector>

#include "tools/cli/Cli.h"
#include "tools/cli/CliArguments.h"

namespace quorvane::cli {

// What one subcommand produced: its exit code, the one line saying why when that is not 0,
// and the JSON object for standard output (empty when there is nothing to print).
struct Outcome {
    int exitCode = 0;
    std::string why;
    std::string json;
};

// One row per subcommand, the way the protocol's request codes are one table: adding a
// subcommand is adding a row and its handler.
struct CommandRow {
    const char* name;
    const char* arguments;  // usage of the arguments, for --help
    const char* summary;    // one line for --help
    const char* details;    // further lines for "<command> --help"; may be empty
    std::vector<std::string> requiredOptions;
    std::vector<std::string> optionalOptions;
    int minPositionals;
    int maxPositionals;  // -1: no limit
    // Runs the subcommand; throws UsageError for a bad argument before anything is sent.
    Outcome (*run)(const CommandLine& line);
};

const std::vector<CommandRow>& CommandTable();
// The row named name, or null.
const CommandRow* FindCommand(const std::string& name);

}  // namespace quorvane::cli
