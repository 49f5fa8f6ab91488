#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/Colour.h"

namespace quorvane::assetgen {

// Draws a named pictogram (clock, bomb, gear, arrow-left, ...) filling a square of `size`
// centred on (cx, cy), in `colour` with the house outline. Returns false for an unknown
// name, drawing nothing.
bool DrawSymbol(cairo_t* cr, const std::string& name, double cx, double cy, double size,
                const Colour& colour);

// Every name DrawSymbol knows, for error messages.
std::string SymbolNames();

}  // namespace quorvane::assetgen
