// The settings file reader on any bytes written as the settings file: the file is read as an
// object or reported as not settings (never as missing or unreadable, never lost), and what
// the recovery of a broken file keeps is an object the writer and the reader agree on. For a
// file that reads as an object, recovery keeps exactly what the reader read, so a broken
// file is never worse off than a whole one.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "base/SettingsFile.h"

namespace {

// One scratch file for the whole run, removed at exit.
const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern =
            std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/fuzz-settings-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            std::abort();
        }
        ::close(fd);
        std::atexit([] { ::unlink(ScratchPath().c_str()); });
        return pattern;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream file(ScratchPath(), std::ios::binary | std::ios::trunc);
        file << text;
        if (!file) {
            std::abort();
        }
    }
    const base::SettingsFileRead read = base::readSettingsFile(ScratchPath());
    const base::JsonValue recovered = base::recoverSettingsMembers(text);
    if (!recovered.isObject() || !read.values.isObject()) {
        std::abort();
    }
    switch (read.state) {
        case base::SettingsFileRead::State::Read:
            if (!text.empty() && !(recovered == read.values)) {
                std::abort();
            }
            break;
        case base::SettingsFileRead::State::NotSettings:
            // The whole text is handed on for recovery, and the reason for the log line.
            if (read.text != text || read.problem.empty() ||
                !(read.values == base::JsonValue::makeObject())) {
                std::abort();
            }
            break;
        default:
            std::abort();
    }
    // What recovery keeps is written back as the new file: it must read as the same object.
    const std::optional<base::JsonValue> again =
        base::readJson(base::writeJsonPretty(recovered), nullptr,
                       {.duplicateKeys = base::DuplicateKeys::LastWins});
    if (!again || !(*again == recovered)) {
        std::abort();
    }
    return 0;
}
