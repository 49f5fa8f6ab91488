#pragma once

// The persistent settings store over the settings file of base/SettingsFile.h (its path, its
// reading rule, its atomic owner-only writes).
//
// A set changes the store's memory at once (gets answer from memory) and hands the write to
// the store's writer thread, so that the game thread never waits for the disk (a write syncs
// the file and its folder: milliseconds on a busy machine). The writer writes the latest
// state: sets that come while it writes are gathered into its next write. Each write is the
// same atomic write as ever, so a crash leaves either the old or the new file, never a torn
// one; a crash loses at most the sets not yet written. flush() waits until everything set so
// far is on disk; a record that must outlive a crash before something else happens (a request
// that counts on it) waits on flush() first, off the game thread.
//
// The file is shared with other readers and writers (other parts of the program keep their
// own settings in it), so each write re-reads the file and changes only the keys set since
// the last write: keys this store never heard of, of any JSON type and any number (even one
// no C++ type holds), survive in their place, and after a write the store's memory holds the
// file as read then with its own changes on top.
//
// A file that is not a JSON object is moved aside to "<file>.bad" (logged); the values that
// can still be read of it are kept and written back at once, and the store starts from them.
// A file that exists but cannot be read is never replaced (its other keys would be lost): the
// write fails, is logged, and the changes wait for the next set or flush.
//
// All operations are thread-safe. The destructor writes what is not written yet before it
// returns, and waits for flushes other threads are still inside.
//
// The shared store is never freed: request threads run detached, keep its pointer
// (getInstance, g_pUserKey) and may call it after the program has decided to end, so
// destroyInstance ends it (writes what is left, stops its writer) and keeps it in memory for the
// rest of the process. A store so ended still answers every call; its later sets and flushes
// write on the caller's thread.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/JsonValue.h"

namespace engine {

using base::JsonValue;

class UserDefault {
public:
    // The store at defaultFilePath(), created on first use.
    static UserDefault* getInstance();
    // Writes what the shared store has not written yet and forgets it, so the next
    // getInstance() reads the environment again (tests; the program's end). Its pointer stays
    // valid (see above): a thread still holding it is never left with a freed store.
    static void destroyInstance();
    static std::string defaultFilePath();

    // A store over the given file; reads it at once (a broken file is handled here, on the
    // caller's thread).
    explicit UserDefault(std::string filePath);
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // A bool stored as true/false (an integer counts as 0 / not 0); another type or a
    // missing key gives the default.
    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    // An integer inside int's range; anything else gives the default.
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue = "") const;
    bool isKeyPresent(const char* key) const;

    // Each set stores the value in memory and asks the writer for a write; it never waits
    // for the disk. True when the value was taken (false only for a null key). Whether it
    // reached the disk is flush()'s answer; a failed write is logged and tried again with the
    // next set or flush.
    bool setBoolForKey(const char* key, bool value);
    bool setIntegerForKey(const char* key, int value);
    bool setStringForKey(const char* key, const std::string& value);
    bool deleteValueForKey(const char* key);

    // Waits until everything set before the call is on disk (a write is made for it, also
    // when nothing changed: a file removed by hand is written again). True when it is; false
    // when the write failed (the file cannot be written, or exists but cannot be read).
    // Blocks for a disk write: not for the game thread, except at the program's end.
    bool flush();

    const std::string& getFilePath() const { return _filePath; }

private:
    // One key's latest change since the last write: its value, or none for an erase.
    struct Change {
        std::string key;
        std::optional<JsonValue> value;
    };

    // Applies a change to memory and asks the writer for a write. Caller holds _mutex.
    bool changeLocked(std::unique_lock<std::mutex>& lock, const char* key,
                      std::optional<JsonValue> value);
    // Asks for a write (starting the writer thread on the first one) and returns its number.
    std::uint64_t askWriteLocked(std::unique_lock<std::mutex>& lock);
    void writerLoop();
    // Writes what is left and stops the writer; later writes run on the caller's thread.
    void endWriter();
    // One write of every change waiting; _mutex is released while the file is read and
    // written, so sets and gets never wait for the disk.
    void writeOnceLocked(std::unique_lock<std::mutex>& lock);
    // The file re-read with the changes on top, written. True when the file holds them; then
    // *fileNow is what it holds. `memory` is the store's values when the write started.
    bool writeChanges(const std::vector<Change>& changes, const JsonValue& memory,
                      JsonValue* fileNow);

    std::string _filePath;
    mutable std::mutex _mutex;
    JsonValue _values = JsonValue::makeObject();

    // Changes not yet written, one per key in the order the keys were first changed.
    std::vector<Change> _pending;
    // Writes asked for (by sets and flushes) and writes finished; a flush waits for the first
    // write that starts after it asked.
    std::uint64_t _askedWrites = 0;
    std::uint64_t _finishedWrites = 0;
    bool _lastWriteSucceeded = true;
    bool _stopping = false;
    // No writer thread (none could be started, or it has ended): the callers write themselves.
    bool _callersWrite = false;
    // A write is being made (callers writing themselves take turns).
    bool _writing = false;
    // Threads inside flush(): the destructor waits until they have left.
    int _flushing = 0;
    std::condition_variable _flushLeft;
    std::condition_variable _wakeWriter;
    std::condition_variable _writeFinished;
    std::thread _writer;
};

}  // namespace engine
