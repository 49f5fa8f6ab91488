#include "engine/platform/UserDefault.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "base/Log.h"
#include "base/SettingsFile.h"

namespace engine {

namespace {

// Guards only the instance pointer; the stored values have a mutex of their own in each object.
std::mutex g_instanceMutex;
std::unique_ptr<UserDefault> g_instance;

// Shared stores that destroyInstance ended: kept, never freed, not even by the program's exit
// (detached request threads may still call them while static objects are destroyed).
std::vector<std::unique_ptr<UserDefault>>& EndedInstances() {
    static auto* ended = new std::vector<std::unique_ptr<UserDefault>>;
    return *ended;
}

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

// A change applied to an object: the value set, or the key erased.
void applyChange(JsonValue& object, const std::string& key, const std::optional<JsonValue>& value) {
    if (value) {
        object.set(key, *value);
    } else {
        object.erase(key);
    }
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        // The constructor reads the file while the instance lock is held, so other threads wait
        // and get an object that is already loaded.
        g_instance = std::make_unique<UserDefault>(defaultFilePath());
    }
    return g_instance.get();
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance) {
        g_instance->endWriter();
        EndedInstances().push_back(std::move(g_instance));
    }
}

std::string UserDefault::defaultFilePath() {
    return base::settingsFilePath();
}

UserDefault::UserDefault(std::string filePath) : _filePath(std::move(filePath)) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::optional<JsonValue> stored = readStoredObject(_filePath);
    _values = stored ? std::move(*stored) : JsonValue::makeObject();
}

UserDefault::~UserDefault() {
    endWriter();
    // A flush woken by the last write still has to take the mutex and leave.
    std::unique_lock<std::mutex> lock(_mutex);
    _flushLeft.wait(lock, [&] { return _flushing == 0; });
}

void UserDefault::endWriter() {
    std::thread writer;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_stopping) {
            return;  // ended before
        }
        _stopping = true;
        if (!_writer.joinable()) {
            _callersWrite = true;
        }
        if (!_pending.empty()) {
            // The last write: what is not on disk yet (also changes whose write failed before).
            ++_askedWrites;
            if (_callersWrite) {
                writeOnceLocked(lock);
            }
        }
        writer = std::move(_writer);
    }
    _wakeWriter.notify_one();
    if (writer.joinable()) {
        // The writer serves every write asked for (waiting flushes included) before it stops.
        writer.join();
    }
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
    // Passed as the fallback for asInt64. It lies outside the range of int, so it cannot be
    // mistaken for a result this method would return.
    constexpr int64_t kNotWhole = INT64_MIN;
    const int64_t whole = value->asInt64(kNotWhole);
    // The range is checked before the cast: a stored 3000000000 gives the default, not a wrapped
    // negative number.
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

// Looks at the key alone, whatever its type, so a getter may still return its default for a key
// that is present.
bool UserDefault::isKeyPresent(const char* key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _values.contains(key);
}

bool UserDefault::setBoolForKey(const char* key, bool value) {
    std::unique_lock<std::mutex> lock(_mutex);
    return changeLocked(lock, key, JsonValue(value));
}

bool UserDefault::setIntegerForKey(const char* key, int value) {
    std::unique_lock<std::mutex> lock(_mutex);
    return changeLocked(lock, key, JsonValue(value));
}

bool UserDefault::setStringForKey(const char* key, const std::string& value) {
    std::unique_lock<std::mutex> lock(_mutex);
    return changeLocked(lock, key, JsonValue(value));
}

bool UserDefault::deleteValueForKey(const char* key) {
    std::unique_lock<std::mutex> lock(_mutex);
    return changeLocked(lock, key, std::nullopt);
}

bool UserDefault::flush() {
    std::unique_lock<std::mutex> lock(_mutex);
    ++_flushing;
    const std::uint64_t asked = askWriteLocked(lock);
    // The first write that ends at or after `asked` started after this call took the lock,
    // so it took every change set before it.
    _writeFinished.wait(lock, [&] { return _finishedWrites >= asked; });
    const bool written = _lastWriteSucceeded;
    // The last touch of the store: once the mutex is released the destructor may go on.
    if (--_flushing == 0) {
        _flushLeft.notify_all();
    }
    return written;
}

bool UserDefault::changeLocked(std::unique_lock<std::mutex>& lock, const char* key,
                               std::optional<JsonValue> value) {
    if (key == nullptr) {
        return false;
    }
    applyChange(_values, key, value);
    bool queued = false;
    for (Change& change : _pending) {
        if (change.key == key) {
            change.value = value;  // the latest value is the one written
            queued = true;
            break;
        }
    }
    if (!queued) {
        _pending.push_back({key, std::move(value)});
    }
    askWriteLocked(lock);
    return true;
}

std::uint64_t UserDefault::askWriteLocked(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t asked = ++_askedWrites;
    if (!_callersWrite && !_stopping && !_writer.joinable()) {
        try {
            _writer = std::thread(&UserDefault::writerLoop, this);
        } catch (const std::system_error& error) {
            base::log("UserDefault: no writer thread (%s); writing on the caller's thread",
                      error.what());
            _callersWrite = true;
        }
    }
    if (_callersWrite) {
        // Without a writer the caller writes, as the store did before it had one.
        writeOnceLocked(lock);
    } else {
        _wakeWriter.notify_one();
    }
    return asked;
}

void UserDefault::writerLoop() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wakeWriter.wait(lock, [&] { return _askedWrites > _finishedWrites || _stopping; });
        if (_askedWrites == _finishedWrites) {
            // Stopping, and the last write asked for is done: from now on callers write.
            _callersWrite = true;
            return;
        }
        writeOnceLocked(lock);
    }
}

void UserDefault::writeOnceLocked(std::unique_lock<std::mutex>& lock) {
    // Callers writing themselves take turns: two writes of one file at once could each start
    // from the file without the other's changes, and the later rename would drop them.
    _writeFinished.wait(lock, [&] { return !_writing; });
    _writing = true;
    const std::uint64_t serving = _askedWrites;
    std::vector<Change> changes = std::move(_pending);
    _pending.clear();
    const JsonValue memory = _values;
    lock.unlock();
    JsonValue fileNow;
    const bool written = writeChanges(changes, memory, &fileNow);
    lock.lock();
    if (written) {
        // The file as it is now, with what was set during the write on top.
        _values = std::move(fileNow);
        for (const Change& change : _pending) {
            applyChange(_values, change.key, change.value);
        }
    } else {
        // The changes wait for the next write, behind what was set since (newer wins).
        std::vector<Change> waiting = std::move(changes);
        for (Change& newer : _pending) {
            bool replaced = false;
            for (Change& older : waiting) {
                if (older.key == newer.key) {
                    older.value = std::move(newer.value);
                    replaced = true;
                    break;
                }
            }
            if (!replaced) {
                waiting.push_back(std::move(newer));
            }
        }
        _pending = std::move(waiting);
    }
    _lastWriteSucceeded = written;
    _finishedWrites = serving;
    _writing = false;
    _writeFinished.notify_all();
}

bool UserDefault::writeChanges(const std::vector<Change>& changes, const JsonValue& memory,
                               JsonValue* fileNow) {
    // The file as it is now is the base: another process may have changed other keys.
    base::SettingsFileRead read = base::readSettingsFile(_filePath);
    JsonValue values;
    switch (read.state) {
        case base::SettingsFileRead::State::Unreadable:
            // Replacing a file that exists but cannot be read would drop the keys it holds.
            base::log("UserDefault: cannot read %s: %s", _filePath.c_str(), read.problem.c_str());
            return false;
        case base::SettingsFileRead::State::Missing:
            values = memory;  // holds every change already
            break;
        case base::SettingsFileRead::State::Read:
            if (changes.empty()) {
                *fileNow = std::move(read.values);
                return true;  // the file holds everything set: nothing to write
            }
            values = std::move(read.values);
            break;
        case base::SettingsFileRead::State::NotSettings: {
            values = base::recoverSettingsMembers(read.text);
            const std::optional<std::string> aside = base::moveSettingsFileAside(_filePath);
            if (!aside) {
                base::log(
                    "UserDefault: %s is not a valid settings file (%s) and cannot be moved aside: "
                    "%s",
                    _filePath.c_str(), read.problem.c_str(), std::strerror(errno));
                return false;  // left in place untouched
            }
            base::log(
                "UserDefault: %s is not a valid settings file (%s); kept as %s, %zu value(s) "
                "recovered",
                _filePath.c_str(), read.problem.c_str(), aside->c_str(), values.size());
            // What the store knew and the broken file lost is kept too.
            for (const JsonValue::Member& member : memory.asObject()) {
                if (!values.contains(member.first)) {
                    values.set(member.first, member.second);
                }
            }
            break;
        }
    }
    for (const Change& change : changes) {
        applyChange(values, change.key, change.value);
    }
    std::string error;
    if (!base::writeSettingsFile(_filePath, values, &error)) {
        base::log("UserDefault: %s", error.c_str());
        return false;
    }
    *fileNow = std::move(values);
    return true;
}

}  // namespace engine
