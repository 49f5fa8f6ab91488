/*
 * Checks how the host settings are put together from environment variables, the settings.json file
 * and built-in defaults, with the variable taking precedence over the file and the file over the
 * default. The fixture gives each test its own config folder, and a test then writes its file and
 * sets variables before it calls ReadHostSettings. Rejected values are recognised by their log
 * line as well as by the setting that results. The last two tests cover class path validation and
 * the settings shared by the whole process.
 */
#include "host/HostSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

using namespace game;

namespace {

using quorvane::test::LogCapture;
using quorvane::test::ScopedEnv;
using quorvane::test::TempDir;

// Each test reads the settings against its own config folder and with none of the three
// variables set unless it sets them.
class HostSettingsTest : public ::testing::Test {
protected:
    // Must stay the first member: members are built in declaration order and m_home needs the
    // folder's path. Destruction runs the other way, so the folder outlives the variable that
    // points to it.
    TempDir m_folder;
    ScopedEnv m_home{"QUORVANE_HOME", m_folder.Path()};
    ScopedEnv m_class{kHostClassEnvVar, std::nullopt};
    ScopedEnv m_board{kLeaderboardEnvVar, std::nullopt};
    ScopedEnv m_achievements{kAchievementsEnvVar, std::nullopt};
};

TEST_F(HostSettingsTest, DefaultsWithoutEnvironmentOrFile) {
    const HostSettings settings = ReadHostSettings();
    EXPECT_EQ(settings.hostClassPath, "org/quorvane/host/DesktopHost");
    EXPECT_EQ(settings.leaderboardId, kDefaultLeaderboardId);
    for (size_t i = 0; i < kAchievementCount; ++i) {
        EXPECT_EQ(settings.achievementIds[i], kDefaultAchievementIds[i]);
        // The comparison above would still pass if a default lost a character, as both sides come
        // from the same constant. The length check catches that.
        EXPECT_EQ(settings.achievementIds[i].size(), 18u);
    }
    EXPECT_EQ(std::string(kDefaultLeaderboardId).size(), 18u);
}

TEST_F(HostSettingsTest, FileKeysApplyAndEnvironmentWins) {
    m_folder.WriteFile("settings.json",
                       R"({"option_0": true, "host_class": "com/example/FileHost",
                           "leaderboard_id": "BoardFromFile",
                           "achievement_ids": "f1,f2,f3,f4,f5"})");
    // The leaderboard id is given in both places and the other two settings only in the file, so
    // the test shows that precedence is decided per setting: one variable does not make the reader
    // ignore the rest of the file.
    ScopedEnv board(kLeaderboardEnvVar, std::string("BoardFromEnv"));
    const HostSettings settings = ReadHostSettings();
    EXPECT_EQ(settings.hostClassPath, "com/example/FileHost");
    EXPECT_EQ(settings.leaderboardId, "BoardFromEnv");
    const std::array<std::string, kAchievementCount> fromFile = {"f1", "f2", "f3", "f4", "f5"};
    EXPECT_EQ(settings.achievementIds, fromFile);
}

TEST_F(HostSettingsTest, AchievementListIsTrimmedAtCommas) {
    // Spaces appear before, after and on both sides of entries, and doubled before the last one,
    // so " a1 " must come out as "a1" and "  a5" as "a5".
    ScopedEnv ids(kAchievementsEnvVar, std::string(" a1 , a2,a3 ,a4,  a5"));
    const std::array<std::string, kAchievementCount> expected = {"a1", "a2", "a3", "a4", "a5"};
    EXPECT_EQ(ReadHostSettings().achievementIds, expected);
}

// A bad value falls back to the default, with one line naming the setting, and the settings
// file is not consulted for it.
TEST_F(HostSettingsTest, InvalidValuesFallBackToTheDefaults) {
    // The file holds a valid host class so that the host class cases can tell the two fallbacks
    // apart: a reader that went on to the file would return com/example/FileHost instead of the
    // default.
    m_folder.WriteFile("settings.json", R"({"host_class": "com/example/FileHost"})");
    const struct {
        const char* var;
        const char* value;
        const char* logged;
    } cases[] = {
        {kHostClassEnvVar, "org.quorvane.host.DesktopHost", "host class"},
        {kHostClassEnvVar, "org//Host", "host class"},
        {kHostClassEnvVar, "/org/Host", "host class"},
        {kHostClassEnvVar, "org/9Host", "host class"},
        {kLeaderboardEnvVar, "has space", "leaderboard id"},
        {kAchievementsEnvVar, "a1,a2,a3,a4", "achievement ids"},
        {kAchievementsEnvVar, "a1,a2,a3,a4,a5,a6", "achievement ids"},
        {kAchievementsEnvVar, "a1,,a3,a4,a5", "achievement ids"},
    };
    const HostSettings defaults = DefaultHostSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.var) + "=" + c.value);
        ScopedEnv bad(c.var, std::string(c.value));
        // Created anew for each case, so the expected count of one covers this case's read alone
        // and not the lines of earlier cases.
        LogCapture log;
        const HostSettings settings = ReadHostSettings();
        EXPECT_EQ(log.LinesContaining(c.logged).size(), 1u);
        if (std::string(c.var) == kHostClassEnvVar) {
            EXPECT_EQ(settings.hostClassPath, defaults.hostClassPath);
        } else if (std::string(c.var) == kLeaderboardEnvVar) {
            EXPECT_EQ(settings.leaderboardId, defaults.leaderboardId);
        } else {
            EXPECT_EQ(settings.achievementIds, defaults.achievementIds);
        }
    }
}

// An empty variable counts as not set (the one rule of the settings file): the file's value
// applies, or the default, and nothing is rejected.
TEST_F(HostSettingsTest, AnEmptyVariableLeavesTheSettingToTheFile) {
    m_folder.WriteFile("settings.json",
                       R"({"host_class": "com/example/FileHost", "leaderboard_id": null})");
    ScopedEnv emptyClass(kHostClassEnvVar, std::string());
    ScopedEnv emptyBoard(kLeaderboardEnvVar, std::string());
    LogCapture log;
    const HostSettings settings = ReadHostSettings();
    EXPECT_EQ(settings.hostClassPath, "com/example/FileHost");
    EXPECT_EQ(settings.leaderboardId, kDefaultLeaderboardId);  // null: not set either
    // A rejected value logs a line, so an empty log shows that the empty variables were passed
    // over and not treated as bad input.
    EXPECT_TRUE(log.Lines().empty());
}

// A path is one or more identifiers joined by single slashes. A package is not required, "$" and
// "_" are allowed and a digit may follow the first character, as in "Host$Inner_2". A trailing
// slash fails because the segment after it is empty.
TEST_F(HostSettingsTest, ClassPathsOfJavaIdentifiers) {
    EXPECT_TRUE(IsValidHostClassPath("org/quorvane/host/DesktopHost"));
    EXPECT_TRUE(IsValidHostClassPath("Host$Inner_2"));
    EXPECT_FALSE(IsValidHostClassPath("org/quorvane/"));
    EXPECT_FALSE(IsValidHostClassPath("org quorvane"));
}

TEST_F(HostSettingsTest, CurrentSettingsAreTheOnesSetLast) {
    // These settings belong to the process, not to the fixture, so they are saved here and put
    // back at the end. The check between uses EXPECT, which does not return on failure, so the
    // restore still runs.
    const HostSettings before = CurrentHostSettings();
    HostSettings changed = before;
    changed.leaderboardId = "ChangedBoard";
    SetHostSettings(changed);
    EXPECT_EQ(CurrentHostSettings(), changed);
    SetHostSettings(before);
}

}  // namespace
