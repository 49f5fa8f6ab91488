// The quorvane-sim program: a state line comes out as soon as its command has run, while
// the driving program still holds standard input open; usage errors and the exit status.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TestEnvironment.h"

namespace {

std::string ProgramPath() {
    if (const char* buildDir = std::getenv("QUORVANE_BUILD_DIR")) {
        return std::string(buildDir) + "/bin/quorvane-sim";
    }
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, length > 0 ? static_cast<std::size_t>(length) : 0);
    for (int level = 0; level < 2 && path.find('/') != std::string::npos; ++level) {
        path.erase(path.rfind('/'));
    }
    return path + "/bin/quorvane-sim";
}

// The program with pipes on its standard input and output; standard error to a file.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::string& errPath) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 2);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> argv;
            const std::string program = ProgramPath();
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }

    ~Child() {
        CloseInput();
        if (m_out >= 0) {
            ::close(m_out);
        }
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    void Write(const std::string& text) {
        ASSERT_EQ(::write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseInput() {
        if (m_in >= 0) {
            ::close(m_in);
            m_in = -1;
        }
    }

    // One line of output; empty when the program ended or wrote nothing for a minute (a
    // guard against a hang, not a measure of speed).
    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (true) {
            pollfd ready{m_out, POLLIN, 0};
            if (::poll(&ready, 1, 60000) <= 0 || ::read(m_out, &c, 1) != 1) {
                return line;
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
    }

    int Wait() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    bool m_reaped = false;
};

class SimProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::access(ProgramPath().c_str(), X_OK), 0) << ProgramPath() << " is not built";
    }
    std::string ErrPath() const { return m_dir.Path() + "/err"; }

    quorvane::test::TempDir m_dir;
    quorvane::test::ScopedEnv m_home{"QUORVANE_HOME", m_dir.Path()};
};

TEST_F(SimProgramTest, EachStateLineArrivesWhileTheInputIsStillOpen) {
    Child sim({}, ErrPath());
    sim.Write("seed 1419000000\nstart\nstate\n");
    const std::string first = sim.ReadLine();
    EXPECT_EQ(first.rfind("{\"score\":0,", 0), 0u) << first;
    sim.Write("nonsense\nwait 1\nstate\n");
    const std::string second = sim.ReadLine();
    EXPECT_EQ(second.rfind("{\"score\":0,", 0), 0u) << second;
    EXPECT_NE(first, second);  // a second of the clock has gone
    sim.CloseInput();
    EXPECT_EQ(sim.ReadLine(), "");
    EXPECT_EQ(sim.Wait(), 1);  // one line was refused
}

TEST_F(SimProgramTest, UsageErrorsExitWithTwo) {
    Child sim({"--games", "3"}, ErrPath());
    EXPECT_EQ(sim.Wait(), 2);
}

}  // namespace
