// The settings file: where it is, how it is read (strictly, a repeated key meaning its last
// value), how one setting is looked up, how it is written, and what is recovered of a broken
// one.
#include "base/SettingsFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "base/Log.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace base {
namespace {

using quorvane::test::LogCapture;
using quorvane::test::ReadFileText;
using quorvane::test::ScopedEnv;
using quorvane::test::TempDir;

// Runs the settings functions on real files in temporary folders: finding the path, strict
// reading, looking up one setting, writing, recovering members of broken text and applying the log
// level. The fixture's read() stores a text as settings.json in its own TempDir and passes it
// through readSettingsFile, so a test supplies only the text. Lookups go through SettingSources,
// which puts an environment variable ahead of the file. Parsed values are mostly compared as
// compact JSON, which shows key order, types and number spelling in one string.
class SettingsFileTest : public ::testing::Test {
protected:
    std::string path() const { return m_dir.Path() + "/settings.json"; }
    SettingsFileRead read(const std::string& text) {
        m_dir.WriteFile("settings.json", text);
        return readSettingsFile(path());
    }

    TempDir m_dir;
};

TEST(SettingsFilePathTest, FollowsQuorvaneHomeThenXdgThenHome) {
    struct Case {
        std::optional<std::string> quorvaneHome;
        std::optional<std::string> xdgConfigHome;
        std::optional<std::string> home;
        std::string expected;
    };
    // QUORVANE_HOME is the settings folder itself, while the other two are general folders that
    // get a quorvane folder inside: /q/settings.json but /x/quorvane/settings.json.
    const Case cases[] = {
        {"/q", "/x", "/h", "/q/settings.json"},
        {std::nullopt, "/x", "/h", "/x/quorvane/settings.json"},
        {"", "/x", "/h", "/x/quorvane/settings.json"},  // empty counts as unset
        {std::nullopt, std::nullopt, "/h", "/h/.config/quorvane/settings.json"},
        {std::nullopt, "", "/h", "/h/.config/quorvane/settings.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // All three variables are controlled in every case, so values from the shell that runs the
        // tests cannot change the result.
        ScopedEnv quorvane("QUORVANE_HOME", c.quorvaneHome);
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(settingsFilePath(), c.expected);
    }
}

TEST(SettingsFilePathTest, WithoutAnyVariableThePasswordEntrysHomeIsUsed) {
    ScopedEnv quorvane("QUORVANE_HOME", std::nullopt);
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    const std::string path = settingsFilePath();
    const std::string tail = "/.config/quorvane/settings.json";
    // The home folder depends on the account running the test, so only the tail is compared. The
    // path must be longer than the tail, or the unsigned subtraction below would wrap and substr
    // would throw.
    ASSERT_GT(path.size(), tail.size());
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
}

TEST_F(SettingsFileTest, ReadsEveryKindOfValueAsWritten) {
    const SettingsFileRead file = read(
        " {\"app_state\": true, \"sound\":false, \"level\": -12, \"ratio\": 1.5e+3,"
        " \"nothing\": null, \"name\": \"caf\\u00e9 \\\"x\\\" \\\\ \\/\\n\","
        " \"emoji\": \"\\ud83d\\ude00\", \"raw\": \"\xea\xb9\x80\","
        " \"nested\": {\"a\": [1, {\"b\": [true, null, \"x\"]}], \"c\": {}},"
        " \"list\": [], \"big\": 12345678901234567890, \"huge\": 1e400}\n");
    ASSERT_EQ(file.state, SettingsFileRead::State::Read) << file.problem;
    EXPECT_EQ(writeJsonCompact(file.values),
              "{\"app_state\":true,\"sound\":false,\"level\":-12,\"ratio\":1.5e+3,"
              "\"nothing\":null,\"name\":\"caf\xc3\xa9 \\\"x\\\" \\\\ /\\n\","
              "\"emoji\":\"\xf0\x9f\x98\x80\",\"raw\":\"\xea\xb9\x80\","
              "\"nested\":{\"a\":[1,{\"b\":[true,null,\"x\"]}],\"c\":{}},"
              "\"list\":[],\"big\":12345678901234567890,\"huge\":1e400}");
}

TEST_F(SettingsFileTest, ARepeatedKeyMeansItsLastValueInItsFirstPlace) {
    const SettingsFileRead file =
        read(R"({"server": "1.1.1.1:1", "other": 1, "server": "2.2.2.2:2"})");
    ASSERT_EQ(file.state, SettingsFileRead::State::Read);
    EXPECT_EQ(writeJsonCompact(file.values), R"({"server":"2.2.2.2:2","other":1})");
}

TEST_F(SettingsFileTest, MissingAndEmptyFilesHoldNothingQuietly) {
    EXPECT_EQ(readSettingsFile(path()).state, SettingsFileRead::State::Missing);
    // A file of zero bytes is an empty set of settings, but one holding only spaces is refused, as
    // the first case of the next test shows.
    const SettingsFileRead empty = read("");
    EXPECT_EQ(empty.state, SettingsFileRead::State::Read);
    EXPECT_EQ(empty.values.size(), 0u);
}

TEST_F(SettingsFileTest, AnythingButOneWellFormedObjectIsNotASettingsFile) {
    // The outer object counts as one level and the arrays supply the rest: nested(3) gives
    // {"a":[[]]}. This places the two texts exactly at the limit and one past it.
    const auto nested = [](int levels) {
        const auto inner = static_cast<size_t>(levels - 1);
        return "{\"a\":" + std::string(inner, '[') + std::string(inner, ']') + "}";
    };
    const std::string deepest = nested(kJsonMaxDepth);
    const std::string tooDeep = nested(kJsonMaxDepth + 1);
    EXPECT_EQ(read(deepest).state, SettingsFileRead::State::Read);
    EXPECT_EQ(read("{}").state, SettingsFileRead::State::Read);
    // Besides plain syntax errors these cover a raw tab inside a string, lone halves of a
    // surrogate pair, and bytes that are not valid UTF-8: a stray ff, the overlong c0 af, an
    // encoded surrogate and a sequence cut short. The last case passes its length, 9, so that the
    // zero byte after the 8 characters of the object stays part of the text.
    const std::string cases[] = {
        "   ",
        "[]",
        "\"text\"",
        "{",
        "{\"a\": 1,}",
        "{\"a\": 1} x",
        "{\"a\": 1}{}",
        "{'a': 1}",
        "{a: 1}",
        "{\"a\" 1}",
        "{\"a\": tru}",
        "{\"a\": nul}",
        "{\"a\": 01}",
        "{\"a\": 1.}",
        "{\"a\": .5}",
        "{\"a\": 1e}",
        "{\"a\": -}",
        "{\"a\": +1}",
        "{\"a\": \"x}",
        "{\"a\": \"tab\there\"}",
        "{\"a\": \"\\x\"}",
        "{\"a\": \"\\u12\"}",
        "{\"a\": \"\\ud83d\"}",
        "{\"a\": \"\\ude00\"}",
        "{\"a\": \"\xff\"}",
        "{\"a\": \"\xc0\xaf\"}",
        "{\"a\": \"\xed\xa0\x80\"}",
        "{\"a\": \"\xea\xb9\"}",
        "{\"a\": [1, 2,]}",
        "{\"a\": {\"b\"}}",
        "{\"a\": [1 2]}",
        tooDeep,
        std::string("{\"a\": 1}\0", 9),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const SettingsFileRead file = read(text);
        EXPECT_EQ(file.state, SettingsFileRead::State::NotSettings);
        EXPECT_FALSE(file.problem.empty());
        EXPECT_EQ(file.values.size(), 0u) << "a reader takes nothing from a broken file";
        // The refused text is still handed back whole, even though no values are.
        EXPECT_EQ(file.text, text);
    }
}

TEST_F(SettingsFileTest, OneRuleForEverySetting) {
    struct Case {
        const char* name;
        std::optional<std::string> env;
        const char* file;   // nullptr: no file
        const char* value;  // compact JSON of what lookUp gives; nullptr: nothing (the default)
        const char* source;
    };
    const Case cases[] = {
        {"nothing anywhere", std::nullopt, nullptr, nullptr, ""},
        {"the variable", "from env", nullptr, R"("from env")", "QUORVANE_TEST_SETTING"},
        {"the variable over the file", "from env", R"({"test_setting": "from file"})",
         R"("from env")", "QUORVANE_TEST_SETTING"},
        {"an empty variable is not set", "", R"({"test_setting": "from file"})", R"("from file")",
         "settings file key \"test_setting\""},
        {"the file keeps the type", std::nullopt, R"({"test_setting": 1e400})", "1e400",
         "settings file key \"test_setting\""},
        {"null in the file is not set", std::nullopt, R"({"test_setting": null})", nullptr, ""},
        {"a broken file holds nothing", std::nullopt, R"({"test_setting": "x",)", nullptr, ""},
        {"another key", std::nullopt, R"({"other": 1})", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so a case with no file does not find the one written by the
        // case before.
        TempDir dir;
        if (c.file) {
            dir.WriteFile("settings.json", c.file);
        }
        ScopedEnv env("QUORVANE_TEST_SETTING", c.env);
        SettingSources sources(dir.Path() + "/settings.json");
        const std::optional<Setting> setting =
            sources.lookUp("QUORVANE_TEST_SETTING", "test_setting");
        // The expected source is not compared when nothing is found, which is why those cases
        // leave it empty.
        if (!c.value) {
            EXPECT_FALSE(setting);
            continue;
        }
        ASSERT_TRUE(setting);
        EXPECT_EQ(writeJsonCompact(setting->value), c.value);
        EXPECT_EQ(setting->source, c.source);
    }
}

TEST_F(SettingsFileTest, ABrokenFileIsReportedOnceAndLeftAsItIs) {
    m_dir.WriteFile("settings.json", R"({"a": 1,})");
    // Capturing starts before the sources exist, so a report counts whether it comes from the
    // constructor or from a lookup.
    LogCapture log;
    SettingSources sources(path());
    EXPECT_FALSE(sources.lookUp("QUORVANE_TEST_UNSET_A", "a"));
    // A second lookup with a different key meets the same broken file and must not add another
    // line to the log.
    EXPECT_FALSE(sources.lookUp("QUORVANE_TEST_UNSET_B", "b"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(path()), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(ReadFileText(path()), R"({"a": 1,})") << "only the store moves a file aside";
}

TEST_F(SettingsFileTest, WritesOwnerOnlyAtomicallyAndReadsBackEqual) {
    // Neither new nor folder exists yet, so the write has to create both before it can place the
    // file.
    const std::string nestedPath = m_dir.Path() + "/new/folder/settings.json";
    const std::optional<JsonValue> values =
        readJson(R"({"server": "10.0.0.1:7101", "odd": 1e400, "list": [1, "x"]})");
    ASSERT_TRUE(values);
    std::string error;
    ASSERT_TRUE(writeSettingsFile(nestedPath, *values, &error)) << error;
    const SettingsFileRead back = readSettingsFile(nestedPath);
    ASSERT_EQ(back.state, SettingsFileRead::State::Read);
    EXPECT_EQ(back.values, *values);

    struct stat info {};
    ASSERT_EQ(::stat(nestedPath.c_str(), &info), 0);
    // st_mode also carries the file type; the mask leaves just the permission bits. The file must
    // be 0600 and a created folder 0700, whatever else the umask would have allowed.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((m_dir.Path() + "/new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // No temp file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(m_dir.Path() + "/new/folder")) {
        ++entries;
    }
    // The one entry is settings.json itself.
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFileTest, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    m_dir.WriteFile("settings.json", R"({"kept": true})");
    // A folder in the way of the file: the rename cannot replace it.
    std::filesystem::create_directory(m_dir.Path() + "/blocked");
    std::string error;
    EXPECT_FALSE(writeSettingsFile(m_dir.Path() + "/blocked", JsonValue::makeObject(), &error));
    // The message must name the path that failed, so that the user can tell which file it
    // concerns.
    EXPECT_NE(error.find("blocked"), std::string::npos) << error;
    EXPECT_EQ(ReadFileText(path()), R"({"kept": true})");
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.Path() + "/blocked"));
}

// Recovery works on text the strict reader refuses and returns an object in every case, an empty
// one when nothing can be kept.
TEST(SettingsRecoveryTest, KeepsEveryWholeTopLevelMember) {
    // A bad member costs only itself: with "a": 01 and "d": tru dropped, b and e are still taken.
    // A comma inside a string does not end a member, so "a,b" stays whole, while bad "t": 2 is
    // skipped up to the next real comma and u is kept. When a key repeats, the last whole value
    // wins: the third k is broken, so "second" remains.
    const struct {
        const char* text;
        const char* recovered;
    } cases[] = {
        {"", "{}"},
        {"not json at all", "{}"},
        {"[1, 2]", "{}"},
        {R"({"a": 1, "b": "two"} trailing)", R"({"a":1,"b":"two"})"},
        {R"({"a": 1, "b": "cut)", R"({"a":1})"},
        {R"({"a": 12)", "{}"},  // the last number may have been cut: not taken
        {R"({"a": 01, "b": [1, {"c": null}], "d": tru, "e": false})",
         R"({"b":[1,{"c":null}],"e":false})"},
        {R"({"k": "first", "k": "second", "k": broken})", R"({"k":"second"})"},
        {R"({"s": "a,b", bad "t": 2, "u": 3})", R"({"s":"a,b","u":3})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(writeJsonCompact(recoverSettingsMembers(c.text)), c.recovered);
    }
}

TEST(SettingsLogLevelTest, TheLevelComesFromItsSetting) {
    struct Case {
        std::optional<std::string> env;
        const char* file;
        LogLevel level;
        // True when the setting holds something that is not a level name; the level is then Info
        // and exactly one line reports the refusal.
        bool rejected;
    };
    // The order is the same as for other settings: "verbose" in the variable beats "error" in the
    // file, and an empty variable lets the file's "warning" through. The number 3 is refused
    // because a level is given by name.
    const Case cases[] = {
        {std::nullopt, R"({})", LogLevel::Info, false},
        {"verbose", R"({"log_level": "error"})", LogLevel::Verbose, false},
        {std::nullopt, R"({"log_level": "error"})", LogLevel::Error, false},
        {"", R"({"log_level": "warning"})", LogLevel::Warning, false},
        {"loud", R"({})", LogLevel::Info, true},
        {std::nullopt, R"({"log_level": 3})", LogLevel::Info, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.WriteFile("settings.json", c.file);
        ScopedEnv env(kLogLevelEnvVar, c.env);
        LogCapture log;
        SettingSources sources(dir.Path() + "/settings.json");
        applyLogLevelSetting(sources);
        EXPECT_EQ(logLevel(), c.level) << c.file;
        EXPECT_EQ(log.LinesContaining("Log level from").size(), c.rejected ? 1u : 0u) << c.file;
        // Each case must start from the default. Otherwise the Warning set by the fourth case
        // could still be in force when "loud" is refused in the fifth, and later tests would
        // inherit the level too.
        setLogLevel(kDefaultLogLevel);
    }
}

}  // namespace
}  // namespace base
