/*
 * Locates, reads, salvages and replaces a JSON settings file, and resolves single settings with
 * the environment ahead of the file. A read is strict first; text that fails it is handed back
 * whole, so that a caller can pass it to the recovery walker, which cuts out one member at a time
 * and gives each piece to the same strict reader. Saving goes through a temp file and a rename.
 * The POSIX helpers report failure through errno, so the steps between a failed call and the
 * message built from it must leave errno alone. Setting lookups share one lazily loaded copy of
 * the file's values.
 */
#include "base/SettingsFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "base/Log.h"

namespace base {

namespace {

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Tries HOME, then the password entry of the real user id, then the working directory. Returning a
// string copies the entry's text, which lives in static storage that a later getpwuid call may
// overwrite.
std::string homeDirectory() {
    if (const char* home = nonEmptyEnv("HOME")) {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir) {
        return entry->pw_dir;
    }
    return ".";
}

// "/a/b" gives "/a" and "a" gives ".". "/a" needs its own case: its slash is at 0, and the plain
// substr would give an empty path instead of "/".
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
    // stat follows symbolic links, so a link to a directory counts as a directory.
    if (::stat(directory.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const std::string parent = parentDirectory(directory);
    // "/" and "." are their own parents, which is where the recursion ends.
    if (parent != directory && !makeDirectories(parent)) {
        return false;
    }
    // EEXIST counts as success because another process may create the directory between the stat
    // above and this call.
    return ::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

enum class ReadResult { Missing, Read, Unreadable };

// On Unreadable, errno still holds the cause, which readSettingsFile turns into its problem text.
// A directory opens without error but fails at the first read, so it ends as Unreadable, not
// Missing.
ReadResult readWholeFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    }
    out.clear();
    char buffer[16 * 1024];
    for (;;) {
        // A read may return fewer bytes than the buffer holds; only 0 means the end of the file.
        const ssize_t count = ::read(fd, buffer, sizeof(buffer));
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // close may change errno, so the cause of the failed read is kept across it.
            const int savedErrno = errno;
            ::close(fd);
            errno = savedErrno;
            return ReadResult::Unreadable;
        }
        out.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return ReadResult::Read;
}

// write may take only part of the text, so each pass goes on from the count already written. On
// false, errno is the one write left.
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

// The four characters JSON allows between tokens. std::isspace would also accept vertical tab and
// form feed, which the strict reader's grammar does not.
bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks a broken settings text member by member. Every piece it takes is checked by the
// strict reader; the walker only finds where the pieces start and end.
class MemberRecovery {
public:
    // Keeps only a view: the text must outlive the object.
    explicit MemberRecovery(std::string_view text) : _text(text) {}

    // For {"a": 1, "b": tru, "c": 3} the result holds a and c: "tru" fails the strict reader, and
    // the walk resumes at the comma after it. Text that does not open with '{' gives an empty
    // object.
    JsonValue run() {
        JsonValue found = JsonValue::makeObject();
        skipSpace();
        if (peek() != '{') {
            return found;
        }
        ++_pos;
        // Each pass ends at a ',' (stepped over below), at a '}' (which ends the next pass) or at
        // the end of the text, so the loop cannot stall on a broken member.
        while (!atEnd()) {
            skipSpace();
            if (peek() == '}') {
                break;
            }
            std::string key;
            JsonValue value;
            if (readMember(key, value)) {
                found.set(key, std::move(value));
            } else {
                skipToNextMember();
            }
            skipSpace();
            if (peek() == ',') {
                ++_pos;
            }
        }
        return found;
    }

private:
    bool atEnd() const { return _pos >= _text.size(); }
    // The '\0' at the end matches none of the punctuation the callers compare with, so they need
    // no bounds check of their own.
    char peek() const { return atEnd() ? '\0' : _text[_pos]; }

    void skipSpace() {
        while (!atEnd() && isJsonSpace(_text[_pos])) {
            ++_pos;
        }
    }

    // A member counts only when its value ends at ',' or '}' of the top level.
    bool readMember(std::string& key, JsonValue& value) {
        const std::optional<JsonValue> keyValue = readPiece(stringEnd(_pos));
        if (!keyValue || !keyValue->isString()) {
            return false;
        }
        key = keyValue->asString();
        skipSpace();
        if (peek() != ':') {
            return false;
        }
        ++_pos;
        skipSpace();
        const std::optional<JsonValue> read = readPiece(valueEnd(_pos));
        if (!read) {
            return false;
        }
        skipSpace();
        // In {"a": 1, "b": 2 the text stops right after the 2, which may be the start of 25, so b
        // is refused although "2" alone is valid JSON.
        if (peek() != ',' && peek() != '}') {
            return false;
        }
        value = *read;
        return true;
    }

    // Reads text[_pos, end) with the strict reader; on success moves past it.
    std::optional<JsonValue> readPiece(size_t end) {
        // Catches both failures of the end finders: npos is larger than any text size, and an
        // empty word, as in "a": , gives end == _pos.
        if (end <= _pos || end > _text.size()) {
            return std::nullopt;
        }
        std::optional<JsonValue> value = readJson(_text.substr(_pos, end - _pos), nullptr,
                                                  {.duplicateKeys = DuplicateKeys::LastWins});
        if (value) {
            _pos = end;
        }
        return value;
    }

    // One past the closing quote of the string starting at start; npos when it has none.
    size_t stringEnd(size_t start) const {
        if (start >= _text.size() || _text[start] != '"') {
            return std::string_view::npos;
        }
        for (size_t i = start + 1; i < _text.size(); ++i) {
            if (_text[i] == '\\') {
                ++i;
            } else if (_text[i] == '"') {
                return i + 1;
            } else if (_text[i] == '\n') {
                return std::string_view::npos;  // a string never spans lines in a settings file
            }
        }
        return std::string_view::npos;
    }

    // One past the value starting at start: a string, a bracketed array or object, or a word
    // (number, true, false, null) that runs to the next delimiter.
    size_t valueEnd(size_t start) const {
        if (start >= _text.size()) {
            return std::string_view::npos;
        }
        const char first = _text[start];
        if (first == '"') {
            return stringEnd(start);
        }
        if (first == '{' || first == '[') {
            // Braces and brackets share one counter, so [1} looks closed here; the strict reader
            // then refuses it.
            int depth = 0;
            for (size_t i = start; i < _text.size(); ++i) {
                const char c = _text[i];
                if (c == '"') {
                    const size_t end = stringEnd(i);
                    if (end == std::string_view::npos) {
                        return end;
                    }
                    // The loop's ++i then lands just past the string. Brackets inside strings are
                    // thus never counted.
                    i = end - 1;
                } else if (c == '{' || c == '[') {
                    ++depth;
                } else if ((c == '}' || c == ']') && --depth == 0) {
                    return i + 1;
                }
            }
            return std::string_view::npos;
        }
        size_t i = start;
        while (i < _text.size() && !isJsonSpace(_text[i]) && _text[i] != ',' && _text[i] != '}' &&
               _text[i] != ']') {
            ++i;
        }
        return i;
    }

    // Past the next ',' that is not inside a string (nesting is not tracked: a broken member
    // has no trustworthy structure, and a later well-formed member is what matters).
    void skipToNextMember() {
        while (!atEnd()) {
            const char c = _text[_pos];
            if (c == '"') {
                const size_t end = stringEnd(_pos);
                // A quote with no partner is stepped over alone, so that the text behind it is
                // still searched for a delimiter.
                _pos = end == std::string_view::npos ? _pos + 1 : end;
                continue;
            }
            // The delimiter is left in place for run() to act on.
            if (c == ',' || c == '}') {
                return;
            }
            ++_pos;
        }
    }

    std::string_view _text;
    size_t _pos = 0;
};

}  // namespace

std::string settingsFilePath() {
    if (const char* home = nonEmptyEnv("QUORVANE_HOME")) {
        return std::string(home) + "/" + kSettingsFileName;
    }
    if (const char* config = nonEmptyEnv("XDG_CONFIG_HOME")) {
        return std::string(config) + "/quorvane/" + kSettingsFileName;
    }
    return homeDirectory() + "/.config/quorvane/" + kSettingsFileName;
}

SettingsFileRead readSettingsFile(const std::string& path) {
    SettingsFileRead result;
    std::string text;
    switch (readWholeFile(path, text)) {
        case ReadResult::Missing:
            result.state = SettingsFileRead::State::Missing;
            return result;
        case ReadResult::Unreadable:
            result.state = SettingsFileRead::State::Unreadable;
            // Relies on readWholeFile having kept errno; no call that may change it can go
            // between.
            result.problem = std::strerror(errno);
            return result;
        case ReadResult::Read:
            break;
    }
    // An empty file is what a crash between create and write could leave: nothing was saved.
    if (text.empty()) {
        result.state = SettingsFileRead::State::Read;
        return result;
    }
    JsonError error;
    std::optional<JsonValue> value =
        readJson(text, &error, {.duplicateKeys = DuplicateKeys::LastWins});
    // Valid JSON of another kind, such as [1], falls through to NotSettings; error then describes
    // nothing, hence the fixed text below.
    if (value && value->isObject()) {
        result.state = SettingsFileRead::State::Read;
        result.values = std::move(*value);
        return result;
    }
    result.state = SettingsFileRead::State::NotSettings;
    result.problem = value ? std::string("not a JSON object") : error.describe();
    result.text = std::move(text);
    return result;
}

JsonValue recoverSettingsMembers(std::string_view text) {
    return MemberRecovery(text).run();
}

std::optional<std::string> moveSettingsFileAside(const std::string& path) {
    constexpr int kMaxAsideCopies = 100;
    for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
        const std::string aside = path + ".bad" + (copy == 1 ? "" : "." + std::to_string(copy));
        struct stat info {};
        // rename would replace an existing target, so a taken name is passed over. lstat also sees
        // a symbolic link whose target is gone, which stat would report as a free name.
        if (::lstat(aside.c_str(), &info) == 0) {
            continue;  // an earlier broken file is kept too
        }
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            return aside;
        }
        return std::nullopt;
    }
    // All names from ".bad" to ".bad.100" are taken: the file stays where it is.
    return std::nullopt;
}

bool writeSettingsFile(const std::string& path, const JsonValue& values, std::string* error) {
    // Reads errno when called, so it must run before any cleanup that could change it.
    const auto fail = [&](const std::string& what) {
        if (error) {
            *error = what + ": " + std::strerror(errno);
        }
        return false;
    };
    const std::string directory = parentDirectory(path);
    if (!makeDirectories(directory)) {
        return fail("cannot create " + directory);
    }
    // The temp file sits beside the target because rename is atomic only within one file system.
    // mkstemp overwrites the X's in place, so tempPath then holds the real name.
    std::string tempPath = path + ".tmp.XXXXXX";
    const int fd = ::mkstemp(tempPath.data());  // 0600
    if (fd < 0) {
        return fail("cannot create a temp file in " + directory);
    }
    const std::string text = writeJsonPretty(values);
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on a file with missing content.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    // close comes first in the expression so that the descriptor is released even when the write
    // failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        if (!ok) {
            errno = savedErrno;
        }
        // The message is built before unlink, which may set errno itself.
        const bool failed = fail("cannot write " + path);
        ::unlink(tempPath.c_str());
        return failed;
    }
    // The rename itself lasts only once the directory entry is on disk.
    const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened does not turn the
    // result into a failure.
    if (directoryFd >= 0) {
        ::fsync(directoryFd);
        ::close(directoryFd);
    }
    return true;
}

// 0 is false, 2 and -1 are true; the string "true" gives nothing.
std::optional<bool> settingAsBool(const JsonValue& value) {
    if (value.isBool()) {
        return value.asBool();
    }
    if (value.isInteger()) {
        return value.asInt64() != 0;
    }
    return std::nullopt;
}

// Fixes the path only; the file is first opened when a lookup finds no variable.
SettingSources::SettingSources(std::string filePath) : _filePath(std::move(filePath)) {}

std::optional<Setting> SettingSources::lookUp(const char* envVar, const char* fileKey) {
    if (const char* value = nonEmptyEnv(envVar)) {
        return Setting{JsonValue(value), envVar};
    }
    const JsonValue* value = fileValues().find(fileKey);
    if (!value || value->isNull()) {
        return std::nullopt;
    }
    return Setting{*value, std::string("settings file key \"") + fileKey + "\""};
}

// The outcome is cached even when the file is missing or bad, as an empty object, so a bad file is
// logged once per object and later changes to the file are not seen. The cache is filled without a
// lock, so threads sharing one object need their own.
const JsonValue& SettingSources::fileValues() {
    if (!_fileValues) {
        SettingsFileRead read = readSettingsFile(_filePath);
        // No file is the normal case (nothing was ever saved): nothing is logged. Only a file
        // that exists and is bad is worth a line.
        if (read.state == SettingsFileRead::State::NotSettings ||
            read.state == SettingsFileRead::State::Unreadable) {
            log("Settings file %s cannot be used (%s); its values are ignored", _filePath.c_str(),
                read.problem.c_str());
        }
        _fileValues = std::move(read.values);
    }
    return *_fileValues;
}

void applyLogLevelSetting(SettingSources& sources) {
    const std::optional<Setting> setting = sources.lookUp(kLogLevelEnvVar, kLogLevelFileKey);
    if (!setting) {
        setLogLevel(kDefaultLogLevel);
        return;
    }
    if (const std::optional<LogLevel> level = logLevelFromName(setting->value.asString())) {
        setLogLevel(*level);
        return;
    }
    // Set before logging: the line below is at Info, and a stricter level still in force would
    // drop it.
    setLogLevel(kDefaultLogLevel);
    log("Log level from %s rejected: not error, warning, info or verbose; using %s",
        setting->source.c_str(), logLevelName(kDefaultLogLevel));
}

}  // namespace base
