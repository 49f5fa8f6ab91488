// `quorvane --play`: the practice mode of the game program, played here by the bot on the
// headless backend; and its usage errors.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/TestEnvironment.h"

namespace {

// The QUORVANE_BUILD_DIR folder wins when it is set. Otherwise the program is looked for relative
// to the running test binary, so the tests do not depend on the current directory.
std::string ProgramPath() {
    if (const char* buildDir = std::getenv("QUORVANE_BUILD_DIR")) {
        return std::string(buildDir) + "/bin/quorvane";
    }
    char self[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure returns -1, which leaves the path empty, and the access check in SetUp then decides
    // whether a program is there.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, length > 0 ? static_cast<std::size_t>(length) : 0);
    // Drops the file name and then its folder: /b/tests/unit becomes /b/tests, then /b, giving
    // /b/bin/quorvane.
    for (int level = 0; level < 2 && path.find('/') != std::string::npos; ++level) {
        path.erase(path.rfind('/'));
    }
    return path + "/bin/quorvane";
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class PracticeProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::access(ProgramPath().c_str(), X_OK), 0) << ProgramPath() << " is not built";
    }

    int Run(const std::string& arguments) {
        // The paths are quoted so that blanks in them survive, while the arguments are left bare
        // for the shell to split into words. Input comes from /dev/null, so the program can't wait
        // on a terminal.
        const std::string command = "'" + ProgramPath() + "' " + arguments + " >'" + m_dir.Path() +
                                    "/out' 2>'" + m_dir.Path() + "/err' </dev/null";
        const int status = std::system(command.c_str());
        // An end without a normal exit becomes -1, which matches neither the 0 nor the 2 that the
        // tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out() const { return ReadFile(m_dir.Path() + "/out"); }
    std::string Err() const { return ReadFile(m_dir.Path() + "/err"); }

    // Must stay declared before m_home, whose initialiser asks it for its path; members are built
    // in the order of declaration.
    quorvane::test::TempDir m_dir;
    quorvane::test::ScopedEnv m_home{"QUORVANE_HOME", m_dir.Path()};
    // No statistics leave the machine: the server setting points at a closed local port.
    quorvane::test::ScopedEnv m_server{"QUORVANE_SERVER", "127.0.0.1:9"};
};

TEST_F(PracticeProgramTest, TheBotPlaysAGameAndItsCountersArePrinted) {
    ASSERT_EQ(Run("--play --bot --headless --no-host --games 2 --items 3,4,1"), 0) << Err();
    const std::regex line(
        "game ([12]): score ([0-9,]+), money ([0-9]+), experience ([0-9]+), "
        "longest chain ([0-9]+), bombs made ([0-9]+)");
    std::istringstream out(Out());
    std::string text;
    int games = 0;
    while (std::getline(out, text)) {
        std::smatch match;
        // The whole line has to match, so other output is skipped. Only the score may hold commas.
        if (!std::regex_match(text, match, line)) {
            continue;
        }
        ++games;
        // The printed number is compared with the running count, so the games must come out as 1,
        // then 2.
        EXPECT_EQ(match[1].str(), std::to_string(games));
        EXPECT_NE(match[2].str(), "0") << text;
        EXPECT_GE(std::stoi(match[5].str()), 2) << text;
    }
    EXPECT_EQ(games, 2) << Out();
}

TEST_F(PracticeProgramTest, PracticeOptionsAreRefusedOutsidePractice) {
    // The first two lines lack --play. The others have it, with a value or a further option that
    // is refused beside it.
    const char* const refused[] = {
        "--bot --headless",
        "--items 1,2,3 --headless",
        "--play --items 1,9,3 --headless",
        "--play --items 1,2 --headless",
        "--play --games 0 --headless",
        "--play --shots out --headless",
        "--play --scene shell-check --headless",
    };
    for (const char* arguments : refused) {
        EXPECT_EQ(Run(arguments), 2) << arguments;
    }
}

}  // namespace
