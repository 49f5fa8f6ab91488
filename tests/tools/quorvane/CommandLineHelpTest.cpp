// Every program of the tree, tried as a new user would: --help answers on standard output
// with exit 0 and shows the defaults; an unknown option is named as unknown, with exit 2.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::IsRunnable;
using quorvane::test::ProgramRun;
using quorvane::test::RunProgram;
using quorvane::test::TempDir;

struct Program {
    const char* name;
    const char* usage;  // how its help begins
};

const Program kPrograms[] = {
    {"quorvane", "usage: quorvane "},
    {"quorvane-server", "usage: quorvane-server "},
    {"quorvane-cli", "usage: quorvane-cli "},
    {"quorvane-sim", "usage: quorvane-sim "},
    {"quorvane-assetgen", "usage: quorvane-assetgen "},
    {"quorvane-sdl-demo", "usage: quorvane-sdl-demo "},
};

TEST(CommandLineHelpTest, EveryProgramAnswersHelpOnStandardOutputWithItsDefaults) {
    TempDir scratch;
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const std::string path = BuiltProgramPath(program.name);
        ASSERT_TRUE(IsRunnable(path)) << path;
        const ProgramRun run = RunProgram(path, "--help", scratch.Path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.rfind(program.usage, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("default"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST(CommandLineHelpTest, EveryProgramNamesAnUnknownOptionAsUnknown) {
    TempDir scratch;
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const std::string path = BuiltProgramPath(program.name);
        if (!IsRunnable(path)) {
            continue;  // checked by the test above
        }
        const ProgramRun run = RunProgram(path, "--no-such-option", scratch.Path());
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("unknown option \"--no-such-option\""), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
