// Several quorvane-server processes on one PostgreSQL and one Redis: what one stores the
// other reads, both rank the same week, and they can share one port.
#include <gtest/gtest.h>

#include "SharedStoreSupport.h"
#include "support/ProgramRun.h"

using namespace server_test;

namespace {

class SharedStoreTest : public SharedStoreFixture {};

TEST_F(SharedStoreTest, AProfileChangedThroughOneProcessIsReadThroughTheOther) {
    const int a = StartServer().Port();
    const int b = StartServer().Port();
    ASSERT_GT(a, 0) << servers[0]->LogText();
    ASSERT_GT(b, 0) << servers[1]->LogText();
    ASSERT_EQ(Insert(a, "amy"), "0000&0");
    EXPECT_EQ(Insert(b, "amy"), "9905&0");  // the other process knows the account
    ASSERT_EQ(Change(a, "amy", "FREE_MONEY=1234&ITEM3=7&"), "0000&0");
    const std::vector<std::string> profile = Fields(Send(b, "0204&0000&amy&"));
    ASSERT_GT(profile.size(), 20u);
    EXPECT_EQ(profile[0], "0000");
    EXPECT_NE(std::find(profile.begin(), profile.end(), "1234"), profile.end());
    // And back: a change through the second is read through the first.
    ASSERT_EQ(Change(b, "amy", "FREE_MONEY=99&"), "0000&0");
    const std::vector<std::string> again = Fields(Send(a, "0204&0000&amy&"));
    EXPECT_NE(std::find(again.begin(), again.end(), "99"), again.end());
    EXPECT_EQ(std::find(again.begin(), again.end(), "1234"), again.end());
    // The start line names the store without any password.
    EXPECT_EQ(servers[0]->LogText().find(cluster->Password()), std::string::npos);
}

TEST_F(SharedStoreTest, BothProcessesRankTheSameWeek) {
    const int a = StartServer().Port();
    const int b = StartServer().Port();
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Scores through both processes, with a tie whose order is who reached it first.
    const std::vector<std::pair<std::string, int>> scores = {
        {"amy", 500}, {"bob", 700}, {"cid", 500}, {"dan", 900}, {"eve", 300}, {"fay", 500}};
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const int port = i % 2 == 0 ? a : b;
        ASSERT_EQ(Insert(port, scores[i].first), "0000&0");
        ASSERT_EQ(Fields(Submit(port, scores[i].first, scores[i].second))[0], "0000");
    }
    const std::string topA = Ranking(a, "0101", "amy");
    const std::string topB = Ranking(b, "0101", "amy");
    EXPECT_EQ(topA, topB);
    const std::vector<std::string> top = Fields(topA);
    ASSERT_GE(top.size(), 9u) << topA;
    EXPECT_EQ(top[3], Hex("dan") + "^1^900");
    EXPECT_EQ(top[4], Hex("bob") + "^2^700");
    EXPECT_EQ(top[5], Hex("amy") + "^3^500");
    EXPECT_EQ(top[6], Hex("cid") + "^4^500");
    EXPECT_EQ(top[7], Hex("fay") + "^5^500");
    for (const char* id : {"amy", "cid", "eve", "dan"}) {
        EXPECT_EQ(Ranking(a, "0103", id), Ranking(b, "0103", id)) << id;
    }
    const std::vector<std::string> around = Fields(Ranking(b, "0103", "cid"));
    ASSERT_GE(around.size(), 6u);
    EXPECT_NE(Ranking(a, "0103", "cid").find(Hex("cid") + "^4^500"), std::string::npos);
    // A new best through one moves the place both report.
    ASSERT_EQ(Fields(Submit(b, "eve", 1000))[0], "0000");
    EXPECT_EQ(Fields(Ranking(a, "0101", "eve"))[3], Hex("eve") + "^1^1000");
    EXPECT_EQ(Ranking(a, "0103", "eve"), Ranking(b, "0103", "eve"));
}

TEST_F(SharedStoreTest, TwoProcessesShareOnePortAndEitherServesIt) {
    quorvane::test::ServerProcess& first = StartServer(0, true);
    const int port = first.Port();
    ASSERT_GT(port, 0) << first.LogText();
    quorvane::test::ServerProcess& second = StartServer(port, true);
    ASSERT_EQ(second.Port(), port) << second.LogText();
    ASSERT_EQ(Insert(port, "amy"), "0000&0");
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(Fields(Send(port, "0204&0000&amy&"))[0], "0000") << i;
    }
    // The kernel spread the connections over both (each logs the requests it served).
    EXPECT_NE(first.LogText().find("0204"), std::string::npos) << first.LogText();
    EXPECT_NE(second.LogText().find("0204"), std::string::npos) << second.LogText();
    // With one gone the other still serves the port.
    first.Kill();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Fields(Send(port, "0204&0000&amy&"))[0], "0000") << i;
    }
}

// The settings that must not start a server: each with its reason, none echoing a secret.
TEST_F(SharedStoreTest, UnsafeOrImpossibleStoreSettingsAreRefusedWithAReason) {
    const std::string secretUrl =
        "postgres://quorvane:s3cret-Pw@127.0.0.1:" + std::to_string(cluster->Port()) + "/postgres";
    const struct {
        std::string arguments;
        const char* reason;
    } cases[] = {
        {"--store '" + secretUrl + "'", "must not hold the password"},
        {"--store '" + cluster->Url() + "?password=s3cret-Pw'", "must not hold the password"},
        {"--store sqlite:" + dir.Path() + "/x.db --ranking " + redis->Url(),
         "needs a PostgreSQL store"},
        {"--store sqlite:" + dir.Path() + "/x.db --share-port", "needs a PostgreSQL store"},
        {"--store mysql://x", "must be sqlite:PATH or postgres://"},
        {"--db " + dir.Path() + "/x.db --store sqlite:" + dir.Path() + "/y.db", "--db and --store"},
        {"--store '" + cluster->Url() + "' --ranking redis://:s3cret-Pw@127.0.0.1:1",
         "must not hold a user or password"},
    };
    for (const auto& c : cases) {
        const quorvane::test::ProgramRun run = quorvane::test::RunProgram(
            quorvane::test::BuiltProgramPath("quorvane-server"), c.arguments, dir.Path());
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.err.find("s3cret-Pw"), std::string::npos) << run.err;
    }
    // A wrong password fails the start without showing what was tried.
    quorvane::test::ScopedEnv wrong("QUORVANE_STORE_PASSWORD", std::string("s3cret-Pw"));
    const quorvane::test::ProgramRun run = quorvane::test::RunProgram(
        quorvane::test::BuiltProgramPath("quorvane-server"),
        "--listen 127.0.0.1:0 --store '" + cluster->Url() + "'", dir.Path());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("password authentication failed"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("s3cret-Pw"), std::string::npos) << run.err;
}

// The password may come from a file instead of the environment, for the admin commands too;
// ranking rebuild builds the week's Redis copy from the database.
TEST_F(SharedStoreTest, AdminCommandsReachTheSharedStoreWithThePasswordFromAFile) {
    const int a = StartServer().Port();
    ASSERT_GT(a, 0);
    ASSERT_EQ(Insert(a, "amy"), "0000&0");
    ASSERT_EQ(Fields(Submit(a, "amy", 640))[0], "0000");
    password.reset();
    quorvane::test::ScopedEnv noVariable("QUORVANE_STORE_PASSWORD", std::nullopt);
    quorvane::test::ScopedEnv file("QUORVANE_STORE_PASSWORD_FILE",
                                   dir.WriteFile("pgpassword", cluster->Password() + "\n"));
    const std::string program = quorvane::test::BuiltProgramPath("quorvane-server");
    const std::string where = "admin --store '" + cluster->Url() + "' --ranking " + redis->Url();
    ASSERT_EQ(redis->Command({"FLUSHALL"}), std::optional<std::string>("OK"));
    quorvane::test::ProgramRun rebuild =
        quorvane::test::RunProgram(program, where + " ranking rebuild all", dir.Path());
    EXPECT_EQ(rebuild.exitCode, 0) << rebuild.err;
    EXPECT_NE(rebuild.out.find("rebuilt"), std::string::npos) << rebuild.out;
    // The servers run on the real clock: the week is this week.
    const std::string week =
        "quorvane:{week:" + std::to_string(server::WeekKey(server::SystemClock().Now())) + "}";
    EXPECT_EQ(redis->Command({"ZCARD", week + ":set"}), std::optional<std::string>("1"));
    EXPECT_EQ(redis->Command({"EXISTS", week + ":whole"}), std::optional<std::string>("1"));
    quorvane::test::ProgramRun show =
        quorvane::test::RunProgram(program, where + " player show amy", dir.Path());
    EXPECT_EQ(show.exitCode, 0) << show.err;
    EXPECT_NE(show.out.find("640"), std::string::npos) << show.out;
    quorvane::test::ProgramRun sqlite = quorvane::test::RunProgram(
        program, "admin --db " + dir.Path() + "/x.db ranking rebuild", dir.Path());
    EXPECT_EQ(sqlite.exitCode, 2);
    EXPECT_NE(sqlite.err.find("needs --store postgres"), std::string::npos) << sqlite.err;
}

}  // namespace
