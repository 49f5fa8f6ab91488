#pragma once

// The settings file: one JSON object shared by the game's settings store, the server link,
// the host bridge, the server and the Java host.
//
// Where it is (the first that applies):
//   $QUORVANE_HOME/settings.json                 QUORVANE_HOME set and not empty
//   $XDG_CONFIG_HOME/quorvane/settings.json      XDG_CONFIG_HOME set and not empty
//   $HOME/.config/quorvane/settings.json         HOME set and not empty
//   <home of the password entry>/.config/quorvane/settings.json
//
// How it is read: strict JSON; a key written twice means its last value. A file that is not
// one JSON object gives no values to its readers; only the settings store, its one writer,
// moves it aside and keeps what can still be read of it (see recoverSettingsMembers).
//
// How one setting is read (SettingSources::lookUp), the same for every setting:
//   1. its environment variable, when set and not empty (an empty variable counts as not
//      set, so `QUORVANE_SERVER= quorvane` means "no variable");
//   2. its key in the file, when present and not null (null counts as not set, the usual way
//      to switch a setting back to its default by hand);
//   3. otherwise the caller's built-in default.
// A value that is present but invalid is the caller's to reject; callers then use the
// default and do not consult the next source, so a typo never silently picks a half-valid
// value from elsewhere.
//
// How it is written (writeSettingsFile): to a temp file in the same folder, fsync, rename
// over the old file, fsync of the folder; owner-only (0600), folders made 0700.

#include <optional>
#include <string>
#include <string_view>

#include "base/JsonValue.h"

namespace base {

inline constexpr const char* kSettingsFileName = "settings.json";

std::string settingsFilePath();

struct SettingsFileRead {
    enum class State {
        Missing,      // no file (the normal case before anything was saved)
        Read,         // a JSON object (an empty file counts as an empty object)
        NotSettings,  // not JSON, or JSON that is not an object
        Unreadable,   // exists but cannot be read (permissions, I/O)
    };
    State state = State::Missing;
    // Read: the file's object. Otherwise an empty object.
    JsonValue values = JsonValue::makeObject();
    // NotSettings and Unreadable: why, for a log line.
    std::string problem;
    // NotSettings: the file's text, for recovery.
    std::string text;
};

SettingsFileRead readSettingsFile(const std::string& path);

// The members of a broken settings text that can still be read: each top-level
// `"key": value` whose key and value are well-formed JSON and whose value is followed by ','
// or '}' (so a value cut short at the end of a truncated file is not taken for a whole one).
// Members that cannot be read are skipped up to the next ',' of the top level. A key written
// twice keeps its last readable value.
JsonValue recoverSettingsMembers(std::string_view text);

// Renames the file to "<path>.bad" (or "<path>.bad.2", ".3", ... so that an earlier one is
// never replaced). Returns the new path, or nothing when it could not be moved.
std::optional<std::string> moveSettingsFileAside(const std::string& path);

// Atomic, owner-only write of the object as pretty JSON (see above). On failure returns false
// with the reason in *error; the old file is then unchanged.
bool writeSettingsFile(const std::string& path, const JsonValue& values, std::string* error);

// The settings store's reading of a bool: true or false as written, an integer (see
// JsonValue::isInteger) as "not 0"; nothing for any other value. The Java host reads the
// store's bools by the same rule.
std::optional<bool> settingAsBool(const JsonValue& value);

// A setting's value and where it came from ("QUORVANE_SERVER", "settings file key
// \"server\""), for the caller's rejection line. An environment variable's value is a string.
struct Setting {
    JsonValue value;
    std::string source;
};

// The sources of settings for one reading: the environment, then the file (read at most once,
// and only when a variable leaves a setting to it), then nothing.
class SettingSources {
public:
    explicit SettingSources(std::string filePath = settingsFilePath());

    std::optional<Setting> lookUp(const char* envVar, const char* fileKey);

private:
    const JsonValue& fileValues();

    std::string _filePath;
    std::optional<JsonValue> _fileValues;
};

// Sets the log level from its setting (base/Log.h: QUORVANE_LOG_LEVEL, file key "log_level",
// default Info); an unknown name is logged and the default is used.
void applyLogLevelSetting(SettingSources& sources);

}  // namespace base
