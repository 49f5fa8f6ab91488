#include "tools/cli/CliArguments.h"

#include <algorithm>

namespace quorvane::cli {

namespace {

// Every option that takes a value; which subcommand accepts which is the command table's
// business.
const std::vector<std::string> kValueOptions = {
    "--server", "--lang", "--push-id", "--player", "--name", "--score", "--seq", "--id", "--items"};

bool TakesValue(const std::string& option) {
    return std::find(kValueOptions.begin(), kValueOptions.end(), option) != kValueOptions.end();
}

// A bare "--" and a text such as "-5" are not options, so negative numbers can be positionals.
bool IsOption(const std::string& arg) {
    return arg.size() > 2 && arg.compare(0, 2, "--") == 0;
}

void StoreOption(CommandLine& line, const std::string& option, const std::string& value) {
    // emplace leaves an existing entry alone and reports false, which reveals a repeated option.
    if (!line.options.emplace(option, value).second) {
        throw UsageError(option + " given twice");
    }
}

}  // namespace

const std::string& CommandLine::Option(const std::string& option) const {
    // Returned by reference, so it has to outlive the call.
    static const std::string empty;
    const auto found = options.find(option);
    return found == options.end() ? empty : found->second;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool haveCommand = false;
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--verbose") {
            line.verbose = true;
        } else if (IsOption(arg)) {
            const std::size_t equals = arg.find('=');
            const std::string option = arg.substr(0, equals);
            if (!TakesValue(option)) {
                throw UsageError("unknown option \"" + option + "\"");
            }
            if (equals != std::string::npos) {
                StoreOption(line, option, arg.substr(equals + 1));
            } else if (at + 1 < args.size()) {
                StoreOption(line, option, args[++at]);
            } else {
                throw UsageError(option + " needs a value");
            }
        } else if (!haveCommand) {
            line.command = arg;
            haveCommand = true;
        } else {
            line.positionals.push_back(arg);
        }
    }
    return line;
}

}  // namespace quorvane::cli
