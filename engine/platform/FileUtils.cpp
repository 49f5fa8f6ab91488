/*
 * Resolves a file name by trying it in an ordered list of directories, then reads the file found
 * there as raw bytes. Reading goes through readFile, which asks fullPathForFilename; that consults
 * the remembered answers first and turns to findFile and the disk on a miss. One mutex guards the
 * directories, the answers and the generation counter, but is released during the disk search. A
 * change of the directories therefore has to raise the counter under the same lock, or a slow
 * look-up could store an outdated answer.
 */
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {

namespace {

std::mutex g_instanceMutex;
std::unique_ptr<FileUtils> g_instance;

// stat follows symbolic links, so a link to a regular file counts; a directory does not.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        g_instance = std::make_unique<FileUtils>();
    }
    return g_instance.get();
}

void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance.reset();
}

FileUtils::FileUtils() {
    const char* assets = std::getenv("QUORVANE_ASSETS");
    setSearchPaths({assets && *assets ? std::string(assets) : std::string()});
}

// findFile joins by plain concatenation, so a directory needs its final slash: "assets" becomes
// "assets/", while "/" stays as it is.
std::string FileUtils::normalizedDirectory(const std::string& path) {
    if (path.empty()) {
        return "./";
    }
    return path.back() == '/' ? path : path + "/";
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> normalized;
    for (const std::string& path : paths) {
        normalized.push_back(normalizedDirectory(path));
    }
    if (normalized.empty()) {
        normalized.push_back("./");
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths = std::move(normalized);
    forgetLookUps();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    const std::string directory = normalizedDirectory(path);
    std::lock_guard<std::mutex> lock(_mutex);
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), directory);
    } else {
        _searchPaths.push_back(directory);
    }
    // Needed for a path added at the back too: a name remembered as found nowhere may exist there.
    forgetLookUps();
}

void FileUtils::forgetLookUps() {
    _fullPaths.clear();
    ++_generation;
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(_mutex);
    forgetLookUps();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) {
        return {};
    }
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (const auto it = _fullPaths.find(filename); it != _fullPaths.end()) {
            return it->second;
        }
        // Taken under the lock that saw the miss. If it is 4 here and a path change makes it 5
        // during the search, the answer is returned but not remembered.
        generation = _generation;
    }
    std::string found = findFile(filename);
    if (!found.empty() || !isAbsolutePath(filename)) {
        std::lock_guard<std::mutex> lock(_mutex);
        // Not when the search paths changed meanwhile: the answer may be theirs no more.
        if (generation == _generation) {
            _fullPaths.emplace(filename, found);
        }
    }
    return found;
}

std::string FileUtils::findFile(const std::string& filename) const {
    if (isAbsolutePath(filename)) {
        return isRegularFile(filename) ? filename : std::string();
    }
    // Walks a copy of the list, so the disk is asked without _mutex. getSearchPaths locks it and
    // std::mutex is not recursive, so callers must not hold it.
    for (const std::string& directory : getSearchPaths()) {
        std::string candidate = directory + filename;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        return std::nullopt;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    uint8_t buffer[64 * 1024];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0) {
        data.insert(data.end(), buffer, buffer + count);
    }
    // fread returns 0 on an error as well as at the end; without this check a partly read file
    // would pass as whole.
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    return data;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::optional<std::vector<uint8_t>> data = readFile(filename);
    return data ? std::move(*data) : std::vector<uint8_t>();
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    const std::optional<std::vector<uint8_t>> data = readFile(filename);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

}  // namespace engine
