#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::assetgen {

// A referenced asset path that is not in the tree, and what refers to it.
struct MissingAsset {
    std::string path;
    std::string referencedBy;  // "preload list", a layout file, a particle or font file
};

// Looks for every path the game will load from `tree` (the root that holds android/...):
// the preload list's paths; every string value ending in .png, .fnt or .plist in the layout
// files (*.json) under `layoutFolders` and under the tree; every particle file's
// textureFileName (relative to the particle file's folder); every bitmap font's pages.
// Returns the missing ones in a stable order (empty: all present).
std::vector<MissingAsset> CheckAssetTree(const std::filesystem::path& tree,
                                         const std::filesystem::path& preloadList,
                                         const std::vector<std::filesystem::path>& layoutFolders);

// The string values (not the keys) of a JSON text, in order; exposed for tests. Throws
// std::runtime_error for a text that is not JSON.
std::vector<std::string> JsonStringValues(const std::string& json);

// The paths of the preload list file, one per line, blank lines and '#' comments skipped.
std::vector<std::string> ReadPreloadList(const std::filesystem::path& file);

}  // namespace quorvane::assetgen
