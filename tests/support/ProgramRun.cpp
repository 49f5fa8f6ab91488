#include "support/ProgramRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quorvane::test {

std::string BuiltProgramPath(const std::string& name) {
    if (const char* buildDir = std::getenv("QUORVANE_BUILD_DIR")) {
        return std::string(buildDir) + "/bin/" + name;
    }
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return {};
    }
    std::string path(self, static_cast<std::size_t>(length));
    for (int level = 0; level < 2 && path.find('/') != std::string::npos; ++level) {
        path.erase(path.rfind('/'));
    }
    return path + "/bin/" + name;
}

ProgramRun RunProgram(const std::string& programPath, const std::string& arguments,
                      const std::string& scratchDir) {
    const std::string out = scratchDir + "/out";
    const std::string err = scratchDir + "/err";
    const std::string command =
        "'" + programPath + "' " + arguments + " >'" + out + "' 2>'" + err + "' </dev/null";
    ProgramRun run;
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileText(out);
    run.err = ReadFileText(err);
    return run;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace quorvane::test
