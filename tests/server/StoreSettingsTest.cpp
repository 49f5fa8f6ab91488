// Which store a server opens: the address forms, the environment, the password sources and
// what is refused.
#include <gtest/gtest.h>

#include "server/StoreSettings.h"
#include "support/TestEnvironment.h"

using namespace server;

namespace {

TEST(StoreSettingsTest, AddressesNameTheStoreAndPasswordsInThemAreRefused) {
    // Refused rows leave the expected values empty, since only accepted ones are compared.
    const struct {
        const char* text;
        bool accepted;
        const char* postgresUrl;  // when accepted
        const char* sqlitePath;
    } cases[] = {
        {"sqlite:/var/lib/q.db", true, "", "/var/lib/q.db"},
        {"sqlite:", false, "", ""},
        {"postgres://quorvane@db:5432/quorvane", true, "postgres://quorvane@db:5432/quorvane", ""},
        {"postgresql://db/quorvane?sslmode=require", true,
         "postgresql://db/quorvane?sslmode=require", ""},
        {"postgres://quorvane:pw@db/quorvane", false, "", ""},
        {"postgres://:pw@db/quorvane", false, "", ""},
        {"postgres://db/quorvane?password=pw", false, "", ""},
        {"postgres://db/quorvane?sslmode=require&password=pw", false, "", ""},
        {"postgres://", false, "", ""},
        {"host=db password=pw", false, "", ""},
        {"/var/lib/q.db", false, "", ""},
    };
    for (const auto& c : cases) {
        // New for each row, so no value carries over from the address before.
        StoreSettings settings;
        std::string error;
        EXPECT_EQ(ParseStoreAddress(c.text, &settings, &error), c.accepted) << c.text;
        if (c.accepted) {
            // Also checked for the sqlite: row, where the URL must stay empty.
            EXPECT_EQ(settings.postgresUrl, c.postgresUrl) << c.text;
            // PostgreSQL rows give no path, and what sqlitePath holds then is left unchecked.
            if (*c.sqlitePath != '\0') {
                EXPECT_EQ(settings.sqlitePath, c.sqlitePath);
            }
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
            EXPECT_EQ(error.find("pw@"), std::string::npos) << error;
        }
    }
}

// Without a port or database the defaults are 6379 and 0. Ports 0 and 70000 lie outside 1 to
// 65535, "x" is no database number, and a password in the address is refused as it is for the
// store.
TEST(StoreSettingsTest, RankingAddressesGiveHostPortAndDatabase) {
    const struct {
        const char* text;
        bool accepted;
        const char* host;
        int port;
        int database;
    } cases[] = {
        {"redis://127.0.0.1:6380/2", true, "127.0.0.1", 6380, 2},
        {"redis://cache", true, "cache", 6379, 0},
        {"redis://cache:0", false, "", 0, 0},
        {"redis://cache:70000", false, "", 0, 0},
        {"redis://cache/x", false, "", 0, 0},
        {"redis://:pw@cache", false, "", 0, 0},
        {"redis://", false, "", 0, 0},
        {"http://cache", false, "", 0, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<RedisTarget> target = ParseRankingAddress(c.text, &error);
        ASSERT_EQ(target.has_value(), c.accepted) << c.text << ": " << error;
        // A refused address has no target to look into.
        if (target) {
            EXPECT_EQ(target->host, c.host);
            EXPECT_EQ(target->port, c.port);
            EXPECT_EQ(target->database, c.database);
        }
    }
}

TEST(StoreSettingsTest, TheCommandLineWinsOverTheEnvironmentAndPasswordsComeFromTheirSources) {
    quorvane::test::TempDir dir;
    quorvane::test::ScopedEnv store("QUORVANE_STORE", std::string("postgres://q@env/db"));
    quorvane::test::ScopedEnv ranking("QUORVANE_RANKING", std::string("redis://envcache:7000"));
    quorvane::test::ScopedEnv password("QUORVANE_STORE_PASSWORD", std::nullopt);
    // The file ends in a newline but the password expected below does not, so the line end must be
    // dropped on reading.
    quorvane::test::ScopedEnv passwordFile("QUORVANE_STORE_PASSWORD_FILE",
                                           dir.WriteFile("pg", "from-file\n"));
    quorvane::test::ScopedEnv redisPassword("QUORVANE_RANKING_PASSWORD", std::string("rpw"));
    std::string error;
    // Empty arguments stand for options not given, so each value has to come from the environment.
    std::optional<StoreSettings> fromEnvironment = ResolveStoreSettings("", "", "", &error);
    ASSERT_TRUE(fromEnvironment) << error;
    EXPECT_EQ(fromEnvironment->postgresUrl, "postgres://q@env/db");
    EXPECT_EQ(fromEnvironment->postgresPassword, "from-file");
    ASSERT_TRUE(fromEnvironment->ranking);
    EXPECT_EQ(fromEnvironment->ranking->host, "envcache");
    EXPECT_EQ(fromEnvironment->ranking->password, "rpw");
    // What may be printed holds neither password.
    const std::string described = DescribeStore(*fromEnvironment);
    EXPECT_EQ(described.find("from-file"), std::string::npos);
    EXPECT_EQ(described.find("rpw"), std::string::npos);
    // The ranking's host and port must still show, so the description stays useful without the
    // passwords.
    EXPECT_NE(described.find("envcache:7000"), std::string::npos);

    // --db (or --store sqlite:) wins, and then the environment's ranking cannot apply.
    EXPECT_FALSE(ResolveStoreSettings("", dir.Path() + "/q.db", "", &error));
    EXPECT_NE(error.find("needs a PostgreSQL store"), std::string::npos) << error;
    // With the ranking variable gone, the same call succeeds.
    quorvane::test::ScopedEnv noRanking("QUORVANE_RANKING", std::nullopt);
    std::optional<StoreSettings> embedded =
        ResolveStoreSettings("", dir.Path() + "/q.db", "", &error);
    ASSERT_TRUE(embedded) << error;
    // QUORVANE_STORE still holds a PostgreSQL address; the path given as an argument must displace
    // it entirely.
    EXPECT_EQ(embedded->postgresUrl, "");
    EXPECT_EQ(embedded->sqlitePath, dir.Path() + "/q.db");

    // The variable wins over the file; an unreadable file is an error, not an empty password.
    quorvane::test::ScopedEnv variable("QUORVANE_STORE_PASSWORD", std::string("from-variable"));
    EXPECT_EQ(ResolveStoreSettings("postgres://q@cli/db", "", "", &error)->postgresPassword,
              "from-variable");
    // Has to go again: the variable would win, and the missing file would never be tried.
    quorvane::test::ScopedEnv noVariable("QUORVANE_STORE_PASSWORD", std::nullopt);
    quorvane::test::ScopedEnv missingFile("QUORVANE_STORE_PASSWORD_FILE", dir.Path() + "/missing");
    EXPECT_FALSE(ResolveStoreSettings("postgres://q@cli/db", "", "", &error));
    // The message names the variable, so an operator can tell which setting to correct.
    EXPECT_NE(error.find("QUORVANE_STORE_PASSWORD_FILE"), std::string::npos) << error;
}

}  // namespace
