#pragma once

// Finds and reads the game's files. A relative name ("android/textures/object_0.png") is
// looked up in each search path in order; the first path that holds the file wins. The
// default search path is the asset root: $QUORVANE_ASSETS when set, else the current
// directory. An absolute name is used as it is.
//
// Thread-safe: the texture loader's workers resolve and read files while the frame loop may
// change the search paths.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Tests: forgets the instance, so the next getInstance() reads the environment again.
    static void destroyInstance();

    FileUtils();

    // Replaces the search paths (a trailing '/' is optional). An empty list means the
    // current directory.
    void setSearchPaths(const std::vector<std::string>& paths);
    // Adds one path; at the front (looked in first) or at the back.
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // The path of the first existing regular file for the name, or "" when there is none.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    // The whole file; "" / an empty vector when it cannot be found or read. Use the
    // optional form to tell an empty file from a missing one.
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    std::optional<std::vector<uint8_t>> readFile(const std::string& filename) const;

private:
    static std::string normalizedDirectory(const std::string& path);

    mutable std::mutex _mutex;
    std::vector<std::string> _searchPaths;  // each ends with '/'
};

}  // namespace engine
