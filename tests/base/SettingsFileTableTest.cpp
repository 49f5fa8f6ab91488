// The shared table of settings files (tests/data/settings-files/readings.txt), read by the
// native side here and by the Java host in host-java's SettingsFileTableTest: both must see
// the same value and the same bool in every file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/SettingsFile.h"

namespace base {
namespace {

// Reads a table of expected readings, opens the settings file each row names and compares two
// descriptions of one key: its value with its JSON type, and what settingAsBool makes of it.
// Describe and DescribeBool render the file's content in the table's own notation, so a mismatch
// shows as two short texts. The folder is derived from __FILE__, so the source tree must still be
// where it was at compile time.
const std::filesystem::path kTableFolder =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "settings-files";

struct Reading {
    std::string file;
    std::string key;
    std::string value;
    std::string boolValue;
};

std::vector<Reading> ReadTable() {
    std::ifstream in(kTableFolder / "readings.txt");
    std::vector<Reading> readings;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        Reading reading;
        // Fields are split on whitespace, so none can contain a space; a row with too few leaves
        // the rest empty.
        words >> reading.file >> reading.key >> reading.value >> reading.boolValue;
        readings.push_back(reading);
    }
    return readings;
}

std::string Describe(const SettingsFileRead& file, const std::string& key) {
    // Decided before the lookup, so such a file gives the same word for any key. A missing file
    // passes this check and reads as "absent".
    if (file.state == SettingsFileRead::State::NotSettings ||
        file.state == SettingsFileRead::State::Unreadable) {
        return "not-settings";
    }
    const JsonValue* value = file.values.find(key);
    if (!value) {
        return "absent";
    }
    switch (value->type()) {
        case JsonValue::Type::Null:
            return "null";
        case JsonValue::Type::Bool:
            return value->asBool() ? "true" : "false";
        case JsonValue::Type::Number:
            return "number:" + value->numberText();
        case JsonValue::Type::String:
            return "string:" + value->asString();
        case JsonValue::Type::Array:
            return "array";
        case JsonValue::Type::Object:
            return "object";
    }
    return "?";
}

std::string DescribeBool(const SettingsFileRead& file, const std::string& key) {
    const JsonValue* value = file.values.find(key);
    // A missing key and a value settingAsBool does not accept both end as "none".
    const std::optional<bool> stored = value ? settingAsBool(*value) : std::nullopt;
    return stored ? (*stored ? "true" : "false") : "none";
}

TEST(SettingsFileTableTest, TheNativeSideSeesWhatTheTableSays) {
    const std::vector<Reading> readings = ReadTable();
    // Without this check an unopened readings.txt would give no rows, and the loop would pass
    // having compared nothing.
    ASSERT_GT(readings.size(), 30u) << "the table was not found in " << kTableFolder;
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.file + " " + reading.key);
        const std::filesystem::path path = kTableFolder / reading.file;
        ASSERT_TRUE(std::filesystem::exists(path));
        const SettingsFileRead file = readSettingsFile(path.string());
        EXPECT_EQ(Describe(file, reading.key), reading.value);
        EXPECT_EQ(DescribeBool(file, reading.key), reading.boolValue);
    }
}

}  // namespace
}  // namespace base
