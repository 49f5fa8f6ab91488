#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "base/Log.h"
#include "engine/platform/UserDefault.h"
#include "support/TestEnvironment.h"

namespace engine {
namespace {

using quorvane::test::ScopedEnv;
using quorvane::test::TempDir;

// Reads in binary, so the text can be compared byte for byte. A file that cannot be opened gives
// an empty string and no error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> directoryEntries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator gives no particular order, so the names are sorted to make the comparison
    // stable. Hidden files are listed too, so a leftover temporary file would show up.
    std::sort(names.begin(), names.end());
    return names;
}

class EngineLogCapture {
public:
    EngineLogCapture() {
        base::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(line);
        });
    }
    ~EngineLogCapture() { base::setLogSink({}); }
    std::string joined() {
        std::lock_guard<std::mutex> lock(_mutex);
        std::string all;
        for (const std::string& line : _lines) {
            all += line + "\n";
        }
        return all;
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _lines;
};

class SettingsStoreTest : public ::testing::Test {
protected:
    // Only builds the path. No file exists there until a test or a store writes one, and each test
    // has a directory of its own.
    std::string settingsPath() const { return _dir.Path() + "/settings.json"; }
    TempDir _dir;
};

TEST_F(SettingsStoreTest, ValuesPersistIntoASecondStoreOnTheSameFile) {
    {
        UserDefault first(settingsPath());
        EXPECT_TRUE(first.setBoolForKey("app_state", true));
        EXPECT_TRUE(first.setBoolForKey("option_0", false));
        EXPECT_TRUE(first.setIntegerForKey("plays", -12345));
        EXPECT_TRUE(first.setStringForKey("nick", "\xEB\xB3\x84 \"star\""));
    }
    UserDefault second(settingsPath());
    // Each default is the opposite of the stored value, so a key that was lost cannot pass for one
    // that was read.
    EXPECT_TRUE(second.getBoolForKey("app_state", false));
    EXPECT_FALSE(second.getBoolForKey("option_0", true));
    EXPECT_EQ(second.getIntegerForKey("plays", 0), -12345);
    EXPECT_EQ(second.getStringForKey("nick", ""), "\xEB\xB3\x84 \"star\"");
}

TEST_F(SettingsStoreTest, MissingKeysAndOtherTypesGiveTheDefault) {
    _dir.WriteFile("settings.json",
                   R"({"flag": "yes", "count": 2.5, "huge": 99999999999, "name": 7,)"
                   R"( "as_int": 1, "zero": 0})");
    UserDefault store(settingsPath());
    struct Case {
        const char* key;
        bool boolDefault;
        bool expectedBool;
    };
    // Numbers count as booleans, 1 as true and 0 as false, but the string "yes" does not and gives
    // the default.
    const Case bools[] = {
        {"missing", true, true}, {"missing", false, false}, {"flag", true, true},
        {"as_int", false, true}, {"zero", true, false},
    };
    for (const Case& c : bools) {
        EXPECT_EQ(store.getBoolForKey(c.key, c.boolDefault), c.expectedBool) << c.key;
    }
    EXPECT_EQ(store.getIntegerForKey("missing", 77), 77);
    // 2.5 is not whole and 99999999999 does not fit in 32 bits. Both give the default and are
    // neither truncated nor wrapped.
    EXPECT_EQ(store.getIntegerForKey("count", 77), 77);
    EXPECT_EQ(store.getIntegerForKey("huge", 77), 77);
    EXPECT_EQ(store.getStringForKey("name", "dflt"), "dflt");
    EXPECT_FALSE(store.isKeyPresent("missing"));
    EXPECT_TRUE(store.isKeyPresent("flag"));
}

TEST_F(SettingsStoreTest, KeepsKeysItDoesNotKnowAndTheirOrder) {
    _dir.WriteFile("settings.json",
                   R"({"server": "127.0.0.1:7101", "field_key": "0123456789abcdef",)"
                   R"( "nested": {"list": [1, 2.5, null]}, "option_0": true})");
    UserDefault store(settingsPath());
    ASSERT_TRUE(store.setBoolForKey("option_0", false));
    ASSERT_TRUE(store.setIntegerForKey("new_key", 3));
    ASSERT_TRUE(store.flush());

    const std::optional<base::JsonValue> read = base::readJson(readFile(settingsPath()));
    ASSERT_TRUE(read);
    const base::JsonValue& stored = *read;
    const JsonValue::Object& members = stored.asObject();
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(members[0].first, "server");
    EXPECT_EQ(members[0].second.asString(), "127.0.0.1:7101");
    EXPECT_EQ(members[1].second.asString(), "0123456789abcdef");
    EXPECT_EQ(members[2].second.find("list")->asArray()[1].asDouble(), 2.5);
    EXPECT_EQ(members[3].first, "option_0");
    EXPECT_FALSE(members[3].second.asBool(true));
    EXPECT_EQ(members[4].first, "new_key");
}

TEST_F(SettingsStoreTest, ASetKeepsKeysAnotherWriterAddedAfterTheStoreWasRead) {
    UserDefault store(settingsPath());
    ASSERT_TRUE(store.setBoolForKey("option_1", true));
    ASSERT_TRUE(store.flush());
    // Another part of the program rewrites the file with a key of its own.
    _dir.WriteFile("settings.json", R"({"option_1": true, "server": "10.0.0.2:7101"})");
    ASSERT_TRUE(store.setBoolForKey("option_2", false));
    ASSERT_TRUE(store.flush());

    UserDefault reread(settingsPath());
    EXPECT_EQ(reread.getStringForKey("server"), "10.0.0.2:7101");
    EXPECT_TRUE(reread.getBoolForKey("option_1", false));
    EXPECT_FALSE(reread.getBoolForKey("option_2", true));
}

TEST_F(SettingsStoreTest, WritesAtomicallyLeavingNoTempFileAndOwnerOnlyModes) {
    UserDefault store(_dir.Path() + "/deeper/quorvane/settings.json");
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(store.setIntegerForKey("count", i));
    }
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(directoryEntries(_dir.Path() + "/deeper/quorvane"),
              std::vector<std::string>{"settings.json"});
    struct stat info {};
    ASSERT_EQ(::stat(store.getFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::optional<base::JsonValue> read = base::readJson(readFile(store.getFilePath()));
    ASSERT_TRUE(read);
    const base::JsonValue& stored = *read;
    EXPECT_EQ(stored.find("count")->asInt64(), 19);
}

TEST_F(SettingsStoreTest, FailedWriteKeepsTheValueInMemoryAndTheOldFile) {
    _dir.WriteFile("settings.json", R"({"a": 1})");
    UserDefault store(settingsPath());
    // A directory where the file's parent should be makes every write fail.
    UserDefault blocked(settingsPath() + "/inner.json");
    EngineLogCapture log;
    EXPECT_TRUE(blocked.setIntegerForKey("b", 2));
    EXPECT_FALSE(blocked.flush());
    EXPECT_EQ(blocked.getIntegerForKey("b", 0), 2);
    EXPECT_NE(log.joined().find("UserDefault: cannot"), std::string::npos) << log.joined();
    EXPECT_EQ(store.getIntegerForKey("a", 0), 1);
}

TEST_F(SettingsStoreTest, CorruptFileIsKeptAsideAndItsReadableValuesAreKept) {
    struct Case {
        const char* corrupt;
        const char* recovered;  // the new file, compact; "" for none (no new file)
    };
    const Case cases[] = {
        {"{\"option_0\": tru", ""},  // cut inside the only value
        {"[1, 2]", ""},
        {"\"just text\"", ""},
        {"{\"a\":1}}", R"({"a":1})"},
        // A file cut short: the members before the cut survive, the cut one does not.
        {"{\"server\": \"10.0.0.1:7101\", \"field_key\": \"abcdefghijklmnop\", \"option_0\": tr",
         R"({"server":"10.0.0.1:7101","field_key":"abcdefghijklmnop"})"},
        // A broken member in the middle is skipped; nested values and odd numbers are kept.
        {"{\"x\": [1, {\"y\": 2}], \"bad\": 01, \"odd\": 1e400, \"s\": \"\\u0041\"",
         R"({"x":[1,{"y":2}],"odd":1e400})"},
        {"{\"n\": 1, \"n\": nope, \"m\": true}", R"({"n":1,"m":true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corrupt);
        std::filesystem::remove(settingsPath() + ".bad");
        std::filesystem::remove(settingsPath());
        _dir.WriteFile("settings.json", c.corrupt);
        EngineLogCapture log;
        UserDefault store(settingsPath());
        EXPECT_TRUE(store.getBoolForKey("option_0", true));
        EXPECT_EQ(readFile(settingsPath() + ".bad"), c.corrupt);
        EXPECT_NE(log.joined().find("kept as " + settingsPath() + ".bad"), std::string::npos)
            << log.joined();
        if (*c.recovered == '\0') {
            EXPECT_FALSE(std::filesystem::exists(settingsPath()));
        } else {
            const std::optional<base::JsonValue> written = base::readJson(readFile(settingsPath()));
            ASSERT_TRUE(written);
            EXPECT_EQ(base::writeJsonCompact(*written), c.recovered);
        }

        ASSERT_TRUE(store.setBoolForKey("option_0", false));
        ASSERT_TRUE(store.flush());
        UserDefault reread(settingsPath());
        EXPECT_FALSE(reread.getBoolForKey("option_0", true));
    }
}

TEST_F(SettingsStoreTest, AnEarlierFileKeptAsideIsNeverReplaced) {
    _dir.WriteFile("settings.json", "first broken");
    UserDefault first(settingsPath());
    _dir.WriteFile("settings.json", "second broken");
    UserDefault second(settingsPath());
    EXPECT_EQ(readFile(settingsPath() + ".bad"), "first broken");
    EXPECT_EQ(readFile(settingsPath() + ".bad.2"), "second broken");
}

TEST_F(SettingsStoreTest, NumbersNoTypeHoldsAreKeptWhenTheStoreRewritesTheFile) {
    // The file another part wrote: the store does not know "huge" and cannot hold its value.
    _dir.WriteFile(
        "settings.json",
        R"({"server": "10.0.0.1:7101", "field_key": "abcdefghijklmnop", "huge": 1e400})");
    UserDefault store(settingsPath());
    ASSERT_TRUE(store.setBoolForKey("option_0", false));
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(std::filesystem::exists(settingsPath() + ".bad"));
    const std::optional<base::JsonValue> written = base::readJson(readFile(settingsPath()));
    ASSERT_TRUE(written);
    EXPECT_EQ(base::writeJsonCompact(*written),
              R"({"server":"10.0.0.1:7101","field_key":"abcdefghijklmnop","huge":1e400,)"
              R"("option_0":false})");
}

TEST_F(SettingsStoreTest, AStringThatIsNotUtf8DoesNotSpoilTheFile) {
    {
        UserDefault store(settingsPath());
        ASSERT_TRUE(store.setBoolForKey("option_0", false));
        ASSERT_TRUE(store.setStringForKey("name", "bad \xFF byte"));
    }
    UserDefault reread(settingsPath());
    EXPECT_FALSE(reread.getBoolForKey("option_0", true));
    // The byte is written as the character of its value (U+00FF), so the file stays JSON.
    EXPECT_EQ(reread.getStringForKey("name"), "bad \xC3\xBF byte");
    EXPECT_FALSE(std::filesystem::exists(settingsPath() + ".bad"));
}

TEST_F(SettingsStoreTest, AKeyWrittenTwiceByHandMeansItsLastValue) {
    _dir.WriteFile("settings.json", R"({"server": "a:1", "option_0": true, "server": "b:2"})");
    UserDefault store(settingsPath());
    EXPECT_EQ(store.getStringForKey("server"), "b:2");
    EXPECT_FALSE(std::filesystem::exists(settingsPath() + ".bad"));
    ASSERT_TRUE(store.setBoolForKey("option_0", false));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(UserDefault(settingsPath()).getStringForKey("server"), "b:2");
}

TEST_F(SettingsStoreTest, EmptyFileIsAnEmptyStoreNotACorruptOne) {
    // Zero bytes are not valid JSON, yet they are taken as having no settings and the file is not
    // moved aside.
    _dir.WriteFile("settings.json", "");
    UserDefault store(settingsPath());
    EXPECT_EQ(store.getIntegerForKey("x", 5), 5);
    EXPECT_FALSE(std::filesystem::exists(settingsPath() + ".bad"));
}

TEST_F(SettingsStoreTest, DeleteAndFlush) {
    UserDefault store(settingsPath());
    ASSERT_TRUE(store.setIntegerForKey("gone", 1));
    ASSERT_TRUE(store.deleteValueForKey("gone"));
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(UserDefault(settingsPath()).isKeyPresent("gone"));
    std::filesystem::remove(settingsPath());
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(std::filesystem::exists(settingsPath()));
}

TEST(SettingsPathTest, TheSharedInstanceUsesTheEnvironmentsFile) {
    TempDir dir;
    ScopedEnv quorvane("QUORVANE_HOME", dir.Path());
    // An instance made earlier could still hold another path, so it is dropped once the variable
    // is set. The second drop forces a read from the file, and the last keeps later tests from
    // getting an instance tied to this directory.
    UserDefault::destroyInstance();
    ASSERT_TRUE(UserDefault::getInstance()->setBoolForKey("Used_App", true));
    UserDefault::destroyInstance();
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("Used_App", false));
    EXPECT_EQ(UserDefault::getInstance()->getFilePath(), dir.Path() + "/settings.json");
    UserDefault::destroyInstance();
}

}  // namespace
}  // namespace engine
