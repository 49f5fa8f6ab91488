#pragma once

#include <filesystem>

namespace quorvane::assetgen {

// Writes OUT.png, a mock play board and screen backdrops built from the generated pictures, and
// OUT-1.png, OUT-2.png, ...: every PNG of the tree as thumbnails with its folder and name, in path
// order, over a checkerboard (so transparency shows), so the art can be judged as a player would
// see it.
void WriteContactSheet(const std::filesystem::path& tree, const std::filesystem::path& fontFolder,
                       const std::filesystem::path& outPng);

}  // namespace quorvane::assetgen
