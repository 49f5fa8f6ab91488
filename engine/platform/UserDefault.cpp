#include "engine/platform/UserDefault.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

#include "base/Log.h"
#include "base/SettingsFile.h"

namespace engine {

namespace {

std::mutex g_instanceMutex;
std::unique_ptr<UserDefault> g_instance;

// The object the file holds now: nullopt when the file is missing or unreadable (then
// `unreadable` is set). A file that is not a settings file is moved aside and what can still
// be read of it is returned and written back at once, so the values the game knows survive a
// broken file and every other reader finds them again.
std::optional<JsonValue> readStoredObject(const std::string& path, bool* unreadable = nullptr) {
    base::SettingsFileRead read = base::readSettingsFile(path);
    if (unreadable) {
        *unreadable = read.state == base::SettingsFileRead::State::Unreadable;
    }
    switch (read.state) {
        case base::SettingsFileRead::State::Missing:
            return std::nullopt;
        case base::SettingsFileRead::State::Unreadable:
            base::log("UserDefault: cannot read %s: %s", path.c_str(), read.problem.c_str());
            return std::nullopt;
        case base::SettingsFileRead::State::Read:
            return std::move(read.values);
        case base::SettingsFileRead::State::NotSettings:
            break;
    }
    JsonValue recovered = base::recoverSettingsMembers(read.text);
    const std::optional<std::string> aside = base::moveSettingsFileAside(path);
    if (!aside) {
        base::log("UserDefault: %s is not a valid settings file (%s) and cannot be moved aside: %s",
                  path.c_str(), read.problem.c_str(), std::strerror(errno));
        // Left in place untouched: the store must not replace what it could not keep.
        if (unreadable) {
            *unreadable = true;
        }
        return std::nullopt;
    }
    base::log(
        "UserDefault: %s is not a valid settings file (%s); kept as %s, %zu value(s) recovered",
        path.c_str(), read.problem.c_str(), aside->c_str(), recovered.size());
    if (recovered.size() > 0) {
        std::string error;
        if (!base::writeSettingsFile(path, recovered, &error)) {
            base::log("UserDefault: %s", error.c_str());
        }
    }
    return recovered;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        g_instance = std::make_unique<UserDefault>(defaultFilePath());
    }
    return g_instance.get();
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance.reset();
}

std::string UserDefault::defaultFilePath() {
    return base::settingsFilePath();
}

UserDefault::UserDefault(std::string filePath) : _filePath(std::move(filePath)) {
    std::lock_guard<std::mutex> lock(_mutex);
    loadLocked();
}

void UserDefault::loadLocked() {
    std::optional<JsonValue> stored = readStoredObject(_filePath);
    _values = stored ? std::move(*stored) : JsonValue::makeObject();
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const JsonValue* value = _values.find(key);
    const std::optional<bool> stored = value ? base::settingAsBool(*value) : std::nullopt;
    return stored.value_or(defaultValue);
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const JsonValue* value = _values.find(key);
    if (!value || !value->isNumber()) {
        return defaultValue;
    }
    constexpr int64_t kNotWhole = INT64_MIN;
    const int64_t whole = value->asInt64(kNotWhole);
    if (whole == kNotWhole || whole < INT_MIN || whole > INT_MAX) {
        return defaultValue;
    }
    return static_cast<int>(whole);
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const JsonValue* value = _values.find(key);
    return value && value->isString() ? value->asString() : defaultValue;
}

bool UserDefault::isKeyPresent(const char* key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _values.contains(key);
}

bool UserDefault::setBoolForKey(const char* key, bool value) {
    const JsonValue stored(value);
    std::lock_guard<std::mutex> lock(_mutex);
    return storeLocked(key, &stored);
}

bool UserDefault::setIntegerForKey(const char* key, int value) {
    const JsonValue stored(value);
    std::lock_guard<std::mutex> lock(_mutex);
    return storeLocked(key, &stored);
}

bool UserDefault::setStringForKey(const char* key, const std::string& value) {
    const JsonValue stored(value);
    std::lock_guard<std::mutex> lock(_mutex);
    return storeLocked(key, &stored);
}

bool UserDefault::deleteValueForKey(const char* key) {
    std::lock_guard<std::mutex> lock(_mutex);
    return storeLocked(key, nullptr);
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    // Keys another writer added since our last read are merged in; ours win.
    bool unreadable = false;
    if (std::optional<JsonValue> stored = readStoredObject(_filePath, &unreadable)) {
        for (const JsonValue::Member& member : stored->asObject()) {
            if (!_values.contains(member.first)) {
                _values.set(member.first, member.second);
            }
        }
    }
    // Replacing a file that exists but cannot be read would drop the keys it holds.
    return !unreadable && writeLocked();
}

bool UserDefault::storeLocked(const char* key, const JsonValue* value) {
    // The file as it is now is the base: another process may have changed other keys.
    bool unreadable = false;
    if (std::optional<JsonValue> stored = readStoredObject(_filePath, &unreadable)) {
        _values = std::move(*stored);
    }
    if (value) {
        _values.set(key, *value);
    } else {
        _values.erase(key);
    }
    // Replacing a file that exists but cannot be read would drop the keys it holds.
    return !unreadable && writeLocked();
}

bool UserDefault::writeLocked() {
    std::string error;
    if (!base::writeSettingsFile(_filePath, _values, &error)) {
        base::log("UserDefault: %s", error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
