/*
 * Turns a script text and its options into one run of the built quorvane program. RunScript writes
 * the script to the scratch folder, builds the environment and the shell words, waits for the
 * program, and splits its output into lines that StateLines can then filter.
 */
#include "support/ScriptRun.h"

#include <filesystem>
#include <fstream>

#include "support/ProgramRun.h"

namespace quorvane::test {

std::vector<std::string> ScriptResult::StateLines() const {
    std::vector<std::string> states;
    for (const std::string& line : lines) {
        // Tests the first character only; the line is not parsed as JSON.
        if (!line.empty() && line.front() == '{') {
            states.push_back(line);
        }
    }
    return states;
}

ScriptResult RunScript(const std::string& script, const std::string& scratchDir,
                       const ScriptOptions& options) {
    const std::string scriptPath = scratchDir + "/script.txt";
    const std::string home = options.home.empty() ? scratchDir + "/home" : options.home;
    std::filesystem::create_directories(home);
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the program reads it.
    std::ofstream(scriptPath, std::ios::binary) << script;

    ProgramRunOptions run;
    run.environment = {{"QUORVANE_HOME", home}, {"SDL_AUDIODRIVER", "dummy"}};
    // An empty key adds no variable at all, rather than one with an empty value.
    if (!options.fieldKey.empty()) {
        run.environment.emplace_back("QUORVANE_FIELD_KEY", options.fieldKey);
    }
    run.outName = "script.out";
    run.errName = "script.err";
    std::string arguments;
    if (options.arguments.find("--offscreen") == std::string::npos &&
        options.arguments.find("--window") == std::string::npos) {
        arguments += "--headless";
    }
    if (!options.server.empty()) {
        arguments += " --server " + ShellQuoted(options.server);
    }
    // Appended unquoted, because the caller's text may hold several shell words.
    arguments += " " + options.arguments;
    if (options.throughStandardInput) {
        arguments += " --script -";
        run.inputPath = scriptPath;
    } else {
        arguments += " --script " + ShellQuoted(scriptPath);
    }

    const ProgramRun ran = RunProgram(BuiltProgramPath("quorvane"), arguments, scratchDir, run);
    ScriptResult result;
    result.exitCode = ran.exitCode;
    result.lines = LinesOf(ran.out);
    result.err = ran.err;
    return result;
}

}  // namespace quorvane::test
