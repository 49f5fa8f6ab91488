#pragma once

#include <string>
#include <vector>

// Running the built `quorvane` under its script driver, the way a player's session is
// reproduced: the application from its first screen, one command per line, against the
// server the test started (ServerProcess.h). The run's settings live in a folder of its own.
namespace quorvane::test {

struct ScriptOptions {
    // "127.0.0.1:PORT" of the server (ServerProcess::Address()); empty: the server setting.
    std::string server;
    // The field key the server was started with; empty: the built-in default.
    std::string fieldKey;
    // More arguments for quorvane, shell words quoted by the caller: "--lang en",
    // "--scene shell-check", "--no-host". The surface is --headless unless this names
    // --offscreen or --window.
    std::string arguments;
    // The settings folder (QUORVANE_HOME); empty: "home" inside the scratch folder. A later
    // run with the same folder is the same device starting again.
    std::string home;
    // Feed the script through standard input ("--script -") instead of a file.
    bool throughStandardInput = false;
};

struct ScriptResult {
    int exitCode = -1;               // 0 at the script's end, 4 after a failed command
    std::vector<std::string> lines;  // standard output, one entry per line (the state lines)
    std::string err;                 // standard error (the "error: line N: ..." line, logs)

    // The state lines: the output lines that are JSON objects.
    std::vector<std::string> StateLines() const;
};

// Writes `script` into scratchDir and runs `<build>/bin/quorvane --script ...` on it with
// SDL_AUDIODRIVER=dummy; returns when the program has ended.
ScriptResult RunScript(const std::string& script, const std::string& scratchDir,
                       const ScriptOptions& options = {});

}  // namespace quorvane::test
