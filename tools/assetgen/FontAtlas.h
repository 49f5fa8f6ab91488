#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Recipe.h"

namespace quorvane::assetgen {

// Builds one bitmap font from a recipe of kind "font": the BMFont text descriptor at the
// recipe's path and its one page beside it (same name, .png). Recipe keys: face (TTF file),
// size (pixels), page (width of the page; its height is the smallest power of two that holds
// every glyph), charset (comma list of "ascii" and charset files of the recipe folder),
// fill/fill2 (top and bottom of the glyph gradient), outline + outlinewidth, shadow (pixels).
void BuildBitmapFont(const Recipe& recipe, const std::filesystem::path& recipeFolder, Fonts& fonts,
                     const std::filesystem::path& outRoot);

// The characters of a charset list: "ascii" is U+0020..U+007E; any other entry names a UTF-8
// file in the recipe folder whose lines starting with '#' are comments.
std::set<uint32_t> ReadCharset(const std::string& list, const std::filesystem::path& folder);

}  // namespace quorvane::assetgen
