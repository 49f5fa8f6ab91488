#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Recipe.h"

namespace quorvane::assetgen {

// Draws one picture recipe onto a transparent surface of the recipe's size. Throws
// std::runtime_error (naming the recipe's line) for an unknown kind or symbol or a recipe
// without a size.
cairo_surface_t* DrawPicture(const Recipe& recipe, Fonts& fonts);

// Every picture kind, for error messages and the recipe documentation.
std::string PictureKindNames();

}  // namespace quorvane::assetgen
