#include "support/ScriptRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/ProgramRun.h"

namespace quorvane::test {

namespace {

// Single-quoted for the shell.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

}  // namespace

std::vector<std::string> ScriptResult::StateLines() const {
    std::vector<std::string> states;
    for (const std::string& line : lines) {
        if (!line.empty() && line.front() == '{') {
            states.push_back(line);
        }
    }
    return states;
}

ScriptResult RunScript(const std::string& script, const std::string& scratchDir,
                       const ScriptOptions& options) {
    const std::string scriptPath = scratchDir + "/script.txt";
    const std::string outPath = scratchDir + "/script.out";
    const std::string errPath = scratchDir + "/script.err";
    const std::string home = options.home.empty() ? scratchDir + "/home" : options.home;
    std::filesystem::create_directories(home);
    std::ofstream(scriptPath, std::ios::binary) << script;

    std::string command = "QUORVANE_HOME=" + Quoted(home) + " SDL_AUDIODRIVER=dummy ";
    if (!options.fieldKey.empty()) {
        command += "QUORVANE_FIELD_KEY=" + Quoted(options.fieldKey) + " ";
    }
    command += Quoted(BuiltProgramPath("quorvane"));
    if (options.arguments.find("--offscreen") == std::string::npos) {
        command += " --headless";
    }
    if (!options.server.empty()) {
        command += " --server " + Quoted(options.server);
    }
    command += " " + options.arguments;
    command += options.throughStandardInput ? " --script - <" + Quoted(scriptPath)
                                            : " --script " + Quoted(scriptPath) + " </dev/null";
    command += " >" + Quoted(outPath) + " 2>" + Quoted(errPath);

    ScriptResult result;
    const int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.lines = LinesOf(ReadFileText(outPath));
    result.err = ReadFileText(errPath);
    return result;
}

}  // namespace quorvane::test
