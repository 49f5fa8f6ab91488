#pragma once

// The persistent settings store over the settings file of base/SettingsFile.h (its path, its
// reading rule, its atomic owner-only writes).
//
// Every set writes the file at once, so a crash leaves either the old or the new file, never
// a torn one. The file is shared with other readers and writers (other parts of the program
// keep their own settings in it), so a set re-reads the file and changes only its own key:
// keys this store never heard of, of any JSON type and any number (even one no C++ type
// holds), survive in their place. Gets answer from memory: the file as read at construction
// or at the last set.
//
// A file that is not a JSON object is moved aside to "<file>.bad" (logged); the values that
// can still be read of it are kept and written back at once, and the store starts from them.
//
// All operations are thread-safe.

#include <mutex>
#include <string>

#include "base/JsonValue.h"

namespace engine {

using base::JsonValue;

class UserDefault {
public:
    // The store at defaultFilePath(), created on first use.
    static UserDefault* getInstance();
    // Tests: forgets the instance, so the next getInstance() reads the environment again.
    static void destroyInstance();
    static std::string defaultFilePath();

    // A store over the given file; reads it at once.
    explicit UserDefault(std::string filePath);

    // A bool stored as true/false (an integer counts as 0 / not 0); another type or a
    // missing key gives the default.
    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    // An integer inside int's range; anything else gives the default.
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue = "") const;
    bool isKeyPresent(const char* key) const;

    // Each set stores the value and writes the file; false when the file could not be
    // written, or exists but cannot be read (so that replacing it would lose its other keys).
    // Failures are logged; the value is kept in memory and written with the next set or flush.
    bool setBoolForKey(const char* key, bool value);
    bool setIntegerForKey(const char* key, int value);
    bool setStringForKey(const char* key, const std::string& value);
    bool deleteValueForKey(const char* key);

    // Writes what the store holds now (after merging the file's other keys).
    bool flush();

    const std::string& getFilePath() const { return _filePath; }

private:
    // Reads the file into _values; moves a corrupt file aside. Caller holds _mutex.
    void loadLocked();
    // Re-reads the file, sets (or with a null value erases) the key and writes the file.
    // Caller holds _mutex.
    bool storeLocked(const char* key, const JsonValue* value);
    bool writeLocked();

    std::string _filePath;
    mutable std::mutex _mutex;
    JsonValue _values = JsonValue::makeObject();
};

}  // namespace engine
