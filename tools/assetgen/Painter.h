#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/Colour.h"
#include "tools/assetgen/Fonts.h"

// Drawing steps shared by the picture kinds: the house style is soft vertical gradients,
// rounded shapes, a dark violet outline and a white gloss on top.
namespace quorvane::assetgen {

// The outline colour every picture shares, so that all of them read as one set.
Colour InkColour();

void SetColour(cairo_t* cr, const Colour& colour);
void RoundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius);
// A star of `points` tips; rotation 0 puts one tip straight up.
void StarPath(cairo_t* cr, double cx, double cy, double outerRadius, double innerRadius, int points,
              double rotationRadians = 0);
// Fills the current path with a vertical gradient from `top` (at y0) to `bottom` (at y1),
// keeping the path.
void FillVertical(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom);
// A soft round glow: `colour` in the middle fading to nothing at `radius`.
void Glow(cairo_t* cr, double cx, double cy, double radius, const Colour& colour);
// A white highlight ellipse over the upper part of a shape of the given box.
void Gloss(cairo_t* cr, double x, double y, double width, double height, double strength);

struct TextStyle {
    std::string font = "NanumSquareRoundB.ttf";
    double size = 40;
    Colour fill{1, 1, 1, 1};
    Colour fillBottom{1, 1, 1, 1};
    Colour outline{0.23, 0.13, 0.44, 1};
    double outlineWidth = 0;  // 0: no outline
    double shadowOffset = 0;  // drop shadow below, in pixels; 0: none
    double maxWidth = 0;      // text wider than this is scaled down; 0: no limit
    double lineSpacing = 1.25;
};

// Draws text (lines split at '\n') centred on (cx, cy).
void DrawText(cairo_t* cr, Fonts& fonts, const TextStyle& style, const std::string& text, double cx,
              double cy);

}  // namespace quorvane::assetgen
