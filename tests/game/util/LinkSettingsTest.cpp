// The link settings: which source wins and which values are rejected (the settings file
// itself is tested with the base library).
#include <string>

#include <gtest/gtest.h>

#include "util/LinkSettings.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

using namespace game;

namespace {

using quorvane::test::LogCapture;
using quorvane::test::ScopedEnv;
using quorvane::test::TempDir;

std::optional<std::string> Unset() {
    return std::nullopt;
}

// What one case starts from: a settings folder of its own with the file's text (none: no
// file) and the two link variables as given.
class CaseSettings {
public:
    CaseSettings(const std::optional<std::string>& file,
                 const std::optional<std::string>& serverEnv,
                 const std::optional<std::string>& keyEnv)
        : m_server("QUORVANE_SERVER", serverEnv), m_key("QUORVANE_FIELD_KEY", keyEnv) {
        if (file) {
            m_home.WriteFile("settings.json", *file);
        }
    }

private:
    TempDir m_home;
    ScopedEnv m_homeEnv{"QUORVANE_HOME", m_home.Path()};
    ScopedEnv m_server;
    ScopedEnv m_key;
};

// Each test gets its own settings directory and starts with both link variables unset.
class LinkSettingsTest : public ::testing::Test {
protected:
    void WriteSettings(const std::string& json) { m_home.WriteFile("settings.json", json); }

    TempDir m_home;
    ScopedEnv m_homeEnv{"QUORVANE_HOME", m_home.Path()};
    ScopedEnv m_serverEnv{"QUORVANE_SERVER", Unset()};
    ScopedEnv m_keyEnv{"QUORVANE_FIELD_KEY", Unset()};
    LogCapture m_log;
};

TEST_F(LinkSettingsTest, EnvironmentWinsOverTheFileWhichWinsOverTheDefault) {
    struct Case {
        const char* name;
        std::optional<std::string> serverEnv;
        std::optional<std::string> keyEnv;
        std::optional<std::string> file;
        ServerEndpoint server;
        std::string key;
    };
    const std::string fileWithBoth =
        R"({"app_state": true, "music": 1, "server": "10.0.0.2:7300",)"
        R"( "field_key": "FILEKEY123456789", "ui": {"server": "9.9.9.9:1"}})";
    const Case cases[] = {
        {"nothing set", Unset(), Unset(), Unset(), {"127.0.0.1", 7101}, "2014092619870512"},
        {"file only", Unset(), Unset(), fileWithBoth, {"10.0.0.2", 7300}, "FILEKEY123456789"},
        {"environment over file",
         "10.0.0.3:7400",
         "ENVKEY1234567890",
         fileWithBoth,
         {"10.0.0.3", 7400},
         "ENVKEY1234567890"},
        {"environment without file",
         "10.0.0.3:7400",
         "ENVKEY1234567890",
         Unset(),
         {"10.0.0.3", 7400},
         "ENVKEY1234567890"},
        {"empty environment falls to the file",
         "",
         "",
         fileWithBoth,
         {"10.0.0.2", 7300},
         "FILEKEY123456789"},
        {"file without the keys",
         Unset(),
         Unset(),
         R"({"app_state": false})",
         {"127.0.0.1", 7101},
         "2014092619870512"},
        {"null in the file is not set",
         Unset(),
         Unset(),
         R"({"server": null, "field_key": null})",
         {"127.0.0.1", 7101},
         "2014092619870512"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseSettings startingFrom(c.file, c.serverEnv, c.keyEnv);
        EXPECT_EQ(ReadServerSetting(), c.server);
        EXPECT_EQ(ReadFieldKeySetting(), c.key);
        const LinkSettings both = ReadLinkSettings();
        EXPECT_EQ(both.server, c.server);
        EXPECT_EQ(both.fieldKey, c.key);
    }
}

TEST_F(LinkSettingsTest, InvalidValuesAreRejectedWithOneLineAndTheDefaultIsUsed) {
    struct Case {
        const char* name;
        std::optional<std::string> serverEnv;
        std::optional<std::string> keyEnv;
        std::optional<std::string> file;
        const char* serverSource;  // named in the server's rejection line, if any
        const char* keySource;
    };
    const char* bothFromFile = "settings file key \"server\"";
    const Case cases[] = {
        {"port zero", "10.0.0.3:0", Unset(), Unset(), "QUORVANE_SERVER", nullptr},
        {"port too large", "10.0.0.3:65536", Unset(), Unset(), "QUORVANE_SERVER", nullptr},
        {"no port", "10.0.0.3", Unset(), Unset(), "QUORVANE_SERVER", nullptr},
        {"bad host", "256.1.1.1:7101", Unset(), Unset(), "QUORVANE_SERVER", nullptr},
        {"key of 15", Unset(), "123456789012345", Unset(), nullptr, "QUORVANE_FIELD_KEY"},
        {"key of 17", Unset(), "12345678901234567", Unset(), nullptr, "QUORVANE_FIELD_KEY"},
        {"invalid environment does not fall to a valid file", "x:1:2", Unset(),
         R"({"server": "10.0.0.2:7300"})", "QUORVANE_SERVER", nullptr},
        {"numbers in the file", Unset(), Unset(),
         R"({"server": 7101, "field_key": 2014092619870512})", bothFromFile,
         "settings file key \"field_key\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseSettings startingFrom(c.file, c.serverEnv, c.keyEnv);
        LogCapture log;

        EXPECT_EQ(ReadServerSetting(), (ServerEndpoint{"127.0.0.1", 7101}));
        EXPECT_EQ(ReadFieldKeySetting(), kDefaultFieldKey);

        const auto serverLines = log.LinesContaining("LinkSettings server from");
        const auto keyLines = log.LinesContaining("LinkSettings field key from");
        ASSERT_EQ(serverLines.size(), c.serverSource ? 1u : 0u);
        ASSERT_EQ(keyLines.size(), c.keySource ? 1u : 0u);
        if (c.serverSource) {
            EXPECT_NE(serverLines[0].find(c.serverSource), std::string::npos) << serverLines[0];
        }
        if (c.keySource) {
            EXPECT_NE(keyLines[0].find(c.keySource), std::string::npos) << keyLines[0];
            // The rejected key is a secret all the same: it never reaches the log.
            if (c.keyEnv) {
                EXPECT_EQ(keyLines[0].find(*c.keyEnv), std::string::npos) << keyLines[0];
            }
        }
    }
}

TEST_F(LinkSettingsTest, MalformedFileIsNotSetWithOneLine) {
    struct Case {
        const char* name;
        std::string file;
        const char* logged;
    };
    const Case cases[] = {
        {"malformed", R"({"server": "10.0.0.2:7300",})", "cannot be used"},
        {"not an object", R"(["10.0.0.2:7300"])", "cannot be used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        ScopedEnv homeEnv("QUORVANE_HOME", home.Path());
        home.WriteFile("settings.json", c.file);
        LogCapture log;

        // Both settings together read the file once: one line, not one per setting.
        const LinkSettings settings = ReadLinkSettings();

        EXPECT_EQ(settings.server, (ServerEndpoint{"127.0.0.1", 7101}));
        EXPECT_EQ(settings.fieldKey, kDefaultFieldKey);
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(home.Path()), std::string::npos) << lines[0];
    }
}

TEST_F(LinkSettingsTest, MissingOrEmptyFileIsTheQuietDefault) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty file" : "no file");
        TempDir home;
        ScopedEnv homeEnv("QUORVANE_HOME", home.Path());
        if (empty) {
            home.WriteFile("settings.json", "");
        }
        LogCapture log;

        const LinkSettings settings = ReadLinkSettings();

        EXPECT_EQ(settings.server, (ServerEndpoint{"127.0.0.1", 7101}));
        EXPECT_EQ(settings.fieldKey, kDefaultFieldKey);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(LinkSettingsParseTest, ServerEndpointIsHostColonPort) {
    struct Case {
        const char* text;
        std::optional<ServerEndpoint> expected;
    };
    const Case cases[] = {
        {"127.0.0.1:7101", ServerEndpoint{"127.0.0.1", 7101}},
        {"10.1.2.3:1", ServerEndpoint{"10.1.2.3", 1}},
        {"10.1.2.3:65535", ServerEndpoint{"10.1.2.3", 65535}},
        {"localhost:80", ServerEndpoint{"127.0.0.1", 80}},
        {"10.1.2.3:0", std::nullopt},
        {"10.1.2.3:65536", std::nullopt},
        {"10.1.2.3:099999", std::nullopt},
        {"10.1.2.3:", std::nullopt},
        {"10.1.2.3", std::nullopt},
        {":7101", std::nullopt},
        {"10.1.2.3:+80", std::nullopt},
        {"10.1.2.3:-80", std::nullopt},
        {"10.1.2.3:80x", std::nullopt},
        {"10.1.2.3: 80", std::nullopt},
        {" 10.1.2.3:80", std::nullopt},
        {"1.2.3:80", std::nullopt},
        {"256.1.1.1:80", std::nullopt},
        {"my host:80", std::nullopt},
        {"-bad.example:80", std::nullopt},
        {"trailing.dot.:80", std::nullopt},
        {"::1:80", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseServerEndpoint(c.text), c.expected);
    }
}

}  // namespace
