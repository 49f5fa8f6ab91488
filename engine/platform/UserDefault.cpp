#include "engine/platform/UserDefault.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

std::mutex g_instanceMutex;
std::unique_ptr<UserDefault> g_instance;

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string homeDirectory() {
    if (const char* home = nonEmptyEnv("HOME")) {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return ".";
}

std::string parentDirectory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p, owner-only for the directories it creates.
bool makeDirectories(const std::string& directory) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const std::string parent = parentDirectory(directory);
    if (parent != directory && !makeDirectories(parent)) {
        return false;
    }
    return ::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

enum class FileState { Missing, Read, Unreadable };

FileState readWholeFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    }
    out.clear();
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof(buffer));
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return FileState::Unreadable;
        }
        out.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return FileState::Read;
}

bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

// The object the file holds now: nullopt when the file is missing, empty or unreadable
// (then `unreadable` is set); a corrupt file is moved aside to "<path>.bad" and also gives
// nullopt.
std::optional<JsonValue> readStoredObject(const std::string& path, bool* unreadable = nullptr) {
    std::string text;
    const FileState state = readWholeFile(path, text);
    if (unreadable) {
        *unreadable = state == FileState::Unreadable;
    }
    if (state == FileState::Missing) {
        return std::nullopt;
    }
    if (state == FileState::Unreadable) {
        log("UserDefault: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    if (text.empty()) {
        return std::nullopt;
    }
    base::JsonError error;
    // Other readers of the file let a repeated key's last value win; so does the store, so
    // that a hand-edited file means the same to all of them and is not thrown aside.
    std::optional<JsonValue> value =
        base::readJson(text, &error, {.duplicateKeys = base::DuplicateKeys::LastWins});
    const bool parsed = value.has_value();
    if (parsed && value->isObject()) {
        return value;
    }
    const std::string reason = parsed ? std::string("not a JSON object") : error.describe();
    const std::string aside = path + ".bad";
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        log("UserDefault: %s is not a valid settings file (%s); kept as %s, starting empty",
            path.c_str(), reason.c_str(), aside.c_str());
    } else {
        log("UserDefault: %s is not a valid settings file (%s) and cannot be moved aside: %s",
            path.c_str(), reason.c_str(), std::strerror(errno));
    }
    return std::nullopt;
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
    if (const char* home = nonEmptyEnv("QUORVANE_HOME")) {
        return std::string(home) + "/settings.json";
    }
    if (const char* config = nonEmptyEnv("XDG_CONFIG_HOME")) {
        return std::string(config) + "/quorvane/settings.json";
    }
    return homeDirectory() + "/.config/quorvane/settings.json";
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
    if (value && value->isBool()) {
        return value->asBool();
    }
    if (value && value->isInteger()) {
        return value->asInt64() != 0;
    }
    return defaultValue;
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
    const std::string directory = parentDirectory(_filePath);
    if (!makeDirectories(directory)) {
        log("UserDefault: cannot create %s: %s", directory.c_str(), std::strerror(errno));
        return false;
    }
    std::string tempPath = _filePath + ".tmp.XXXXXX";
    const int fd = ::mkstemp(tempPath.data());  // 0600
    if (fd < 0) {
        log("UserDefault: cannot create a temp file in %s: %s", directory.c_str(),
            std::strerror(errno));
        return false;
    }
    const std::string text = base::writeJsonPretty(_values);
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tempPath.c_str(), _filePath.c_str()) != 0) {
        log("UserDefault: cannot write %s: %s", _filePath.c_str(),
            std::strerror(ok ? errno : savedErrno));
        ::unlink(tempPath.c_str());
        return false;
    }
    // The rename itself lasts only once the directory entry is on disk.
    const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd >= 0) {
        ::fsync(directoryFd);
        ::close(directoryFd);
    }
    return true;
}

}  // namespace engine
