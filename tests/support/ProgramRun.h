#pragma once

#include <string>
#include <vector>

// Running one of the project's own programs from a test, the way a shell user would.
namespace quorvane::test {

struct ProgramRun {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Where the build puts the program name: <build>/bin/name, the build folder taken from
// QUORVANE_BUILD_DIR (CTest sets it) or, for a test program run by hand, from the test
// program's own place (<build>/tests/<program>). Empty when neither can be found.
std::string BuiltProgramPath(const std::string& name);

// Runs the program with the arguments (shell words, quoted by the caller) and no standard
// input; standard output and error are collected through two files in scratchDir.
ProgramRun RunProgram(const std::string& programPath, const std::string& arguments,
                      const std::string& scratchDir);

// The whole content of a file; empty when it cannot be read.
std::string ReadFileText(const std::string& path);

// The lines of a program's output, without their line ends.
std::vector<std::string> LinesOf(const std::string& text);

}  // namespace quorvane::test
