#pragma once

#include <array>
#include <cstddef>

namespace game {

// The images handed to the texture cache before the ranking screen opens, in load order
// (alphabetical, one folder after another). The table is generated at build time from
// assets/preload-list.txt, the list the asset generator draws from, so the game and its
// assets cannot disagree; a list of another length does not compile.
inline constexpr std::size_t kPreloadImageCount = 279;

extern const std::array<const char*, kPreloadImageCount> kPreloadImagePaths;

}  // namespace game
