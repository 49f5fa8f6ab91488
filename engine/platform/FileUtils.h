#pragma once

// Finds and reads the game's files. A relative name ("android/textures/object_0.png") is
// looked up in each search path in order; the first path that holds the file wins. The
// default search path is the asset root: $QUORVANE_ASSETS when set, else the current
// directory. An absolute name is used as it is.
//
// Where a name was found (or that it was found nowhere) is remembered until the search paths
// change, as the field's engines do: the game's files do not come and go while it runs, and a
// screen of a hundred pictures would otherwise ask the file system a few hundred times within
// one frame. An absolute name is remembered only once found. Whoever changes files under a
// search path while the process runs calls purgeCachedEntries().
//
// Thread-safe: the texture loader's workers resolve and read files while the frame loop may
// change the search paths.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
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
    // Forgets every remembered look-up.
    void purgeCachedEntries();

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

    std::string findFile(const std::string& filename) const;
    void forgetLookUps();  // _mutex held

    mutable std::mutex _mutex;
    std::vector<std::string> _searchPaths;  // each ends with '/'
    // Name -> full path, "" for a relative name found in no search path.
    mutable std::unordered_map<std::string, std::string> _fullPaths;
    uint64_t _generation = 0;  // grows whenever _fullPaths is forgotten
};

}  // namespace engine
