// Particle textures and the small sprites of play: glows, twinkles, rings, streaks, bursts,
// the waiting spinner, the start flag, the black hole and the slot cover.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/Painter.h"
#include "tools/assetgen/PictureKinds.h"

namespace quorvane::assetgen::art {

// The radius passed on is half the shorter side, so a picture that isn't square gets a round glow
// rather than a stretched one.
void GlowKind(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", {1, 1, 1, 1});
    Glow(c.cr, c.w / 2, c.h / 2, std::min(c.w, c.h) / 2, colour);
}

// Builds up from back to front: a faint glow, a long thin four-pointed star, a shorter one turned
// by 45 degrees to fill the gaps, and a white dot over the centre.
void Sparkle(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", {1, 1, 1, 1});
    const double cx = c.w / 2, cy = c.h / 2, r = std::min(c.w, c.h) / 2;
    Glow(c.cr, cx, cy, r * 0.75, colour.WithAlpha(0.6));
    StarPath(c.cr, cx, cy, r * 0.98, r * 0.16, 4);
    SetColour(c.cr, colour.Lighter(0.4));
    cairo_fill(c.cr);
    StarPath(c.cr, cx, cy, r * 0.55, r * 0.1, 4, M_PI / 4);
    SetColour(c.cr, colour.Lighter(0.6).WithAlpha(0.8));
    cairo_fill(c.cr);
    cairo_arc(c.cr, cx, cy, r * 0.14, 0, 2 * M_PI);
    SetColour(c.cr, {1, 1, 1, 1});
    cairo_fill(c.cr);
}

void Ring(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", {1, 1, 1, 1});
    const double cx = c.w / 2, cy = c.h / 2, r = std::min(c.w, c.h) / 2;
    const double width = r * c.recipe.Number("thickness", 0.25);
    // The band fades in from the inner circle and out again at the rim. With r = 100 and the
    // default thickness, width is 25, the inner circle is at 50 and the peak at 50 + 0.6 * 50 =
    // 80. A thickness of 0.5 puts the inner circle at the centre.
    cairo_pattern_t* ring = cairo_pattern_create_radial(cx, cy, r - width * 2, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(ring, 0, colour.r, colour.g, colour.b, 0);
    cairo_pattern_add_color_stop_rgba(ring, 0.6, colour.r, colour.g, colour.b, colour.a);
    cairo_pattern_add_color_stop_rgba(ring, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(c.cr, ring);
    // This covers the whole canvas. Cairo extends the end stops of a gradient beyond its circles,
    // so both must have zero alpha to keep the hole and the corners clear.
    cairo_paint(c.cr);
    cairo_pattern_destroy(ring);
}

void Streak(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", {1, 1, 1, 1});
    cairo_save(c.cr);
    // The order matters: the unit circle drawn below is flattened first, then turned, then moved
    // to the middle. Turning before flattening would skew the streak. On a 200 x 100 canvas at the
    // default thickness, its half axes are 100 and 11.
    cairo_translate(c.cr, c.w / 2, c.h / 2);
    cairo_rotate(c.cr, c.recipe.Number("angle", 0) * M_PI / 180);
    cairo_scale(c.cr, c.w / 2, c.h * c.recipe.Number("thickness", 0.22) / 2);
    cairo_pattern_t* soft = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    // The centre is white whatever the recipe's colour, which takes over by 0.3 of the way out.
    cairo_pattern_add_color_stop_rgba(soft, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(soft, 0.3, colour.r, colour.g, colour.b, colour.a);
    cairo_pattern_add_color_stop_rgba(soft, 1, colour.r, colour.g, colour.b, 0);
    cairo_arc(c.cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(c.cr, soft);
    cairo_fill(c.cr);
    cairo_pattern_destroy(soft);
    cairo_restore(c.cr);
}

void Burst(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", {1, 0.8, 0.3, 1});
    // The cast drops fractions, so 12.9 gives 12 rays.
    const int rays = static_cast<int>(c.recipe.Number("rays", 12));
    const double cx = c.w / 2, cy = c.h / 2, r = std::min(c.w, c.h) / 2;
    Glow(c.cr, cx, cy, r, colour.WithAlpha(0.8));
    StarPath(c.cr, cx, cy, r * 0.95, r * 0.35, rays);
    // The gradient ends at the same 0.95 radius as the star's tips, so the rays fade to nothing
    // there instead of ending in hard points.
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.95);
    cairo_pattern_add_color_stop_rgba(fill, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(fill, 0.4, colour.r, colour.g, colour.b, 0.9);
    cairo_pattern_add_color_stop_rgba(fill, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(c.cr, fill);
    cairo_fill(c.cr);
    cairo_pattern_destroy(fill);
}

void Spinner(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", {1, 1, 1, 1});
    const int dots = 12;
    // At 0.38 of the side plus 0.095 for the largest dot, the circle reaches 0.475, which leaves a
    // little room for the dark rim.
    const double cx = c.w / 2, cy = c.h / 2, r = std::min(c.w, c.h) * 0.38;
    for (int i = 0; i < dots; ++i) {
        // the head of the turn (top, going clockwise) is opaque and the tail fades out
        const double a = -M_PI / 2 + i * 2 * M_PI / dots;
        // Since y grows downwards, rising angles run clockwise. Dot 0 is at the top with share
        // 1/12; dot 11, just left of the top, has share 1 and is the largest.
        const double share = (i + 1.0) / dots;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        const double dot = std::min(c.w, c.h) * (0.045 + 0.05 * share);
        // A dark disc 2 pixels larger goes under each dot as its rim, fading along with it, so the
        // spinner shows on light backgrounds.
        cairo_arc(c.cr, x, y, dot + 2, 0, 2 * M_PI);
        SetColour(c.cr, InkColour().WithAlpha(0.6 * share));
        cairo_fill(c.cr);
        cairo_arc(c.cr, x, y, dot, 0, 2 * M_PI);
        SetColour(c.cr, colour.WithAlpha(share));
        cairo_fill(c.cr);
    }
}

// Draws the pole, the cloth, the star and then the knob, so each covers the joins of what came
// before. The outlines stroke the path FillVertical was just given, so they rely on that call
// keeping it, and ink is set after the fill because the fill has its own source.
void Flag(Canvas& c) {
    cairo_t* cr = c.cr;
    const Colour colour = c.recipe.Colours("colour", Colour::Parse("#FF4F6E"));
    const double poleX = c.w * 0.25;
    RoundedRectPath(cr, poleX - c.w * 0.04, c.h * 0.08, c.w * 0.08, c.h * 0.84, c.w * 0.04);
    FillVertical(cr, 0, c.h, Colour::Parse("#FFFFFF"), Colour::Parse("#B9B0D6"));
    SetColour(cr, InkColour());
    // Line width stays in the context, so this one setting also serves the cloth and the knob.
    cairo_set_line_width(cr, c.w * 0.03);
    cairo_stroke(cr);
    cairo_move_to(cr, poleX + c.w * 0.03, c.h * 0.12);
    cairo_curve_to(cr, c.w * 0.55, c.h * 0.02, c.w * 0.7, c.h * 0.25, c.w * 0.92, c.h * 0.16);
    cairo_line_to(cr, c.w * 0.86, c.h * 0.55);
    cairo_curve_to(cr, c.w * 0.66, c.h * 0.64, c.w * 0.52, c.h * 0.42, poleX + c.w * 0.03,
                   c.h * 0.55);
    cairo_close_path(cr);
    FillVertical(cr, 0, c.h * 0.6, colour.Lighter(0.3), colour.Darker(0.1));
    SetColour(cr, InkColour());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    StarPath(cr, c.w * 0.58, c.h * 0.34, c.w * 0.13, c.w * 0.055, 5);
    SetColour(cr, {1, 1, 1, 0.95});
    cairo_fill(cr);
    cairo_arc(cr, poleX, c.h * 0.09, c.w * 0.07, 0, 2 * M_PI);
    FillVertical(cr, 0, c.h * 0.16, Colour::Parse("#FFF29A"), Colour::Parse("#FFC21A"));
    SetColour(cr, InkColour());
    cairo_stroke(cr);
}

void BlackHole(Canvas& c) {
    cairo_t* cr = c.cr;
    const double cx = c.w / 2, cy = c.h / 2, r = std::min(c.w, c.h) / 2;
    Glow(cr, cx, cy, r, Colour::Parse("#B06CFF").WithAlpha(0.9));
    // spiral arms, drawn as rotated translucent ellipses
    for (int i = 0; i < 8; ++i) {
        // The transform is needed only while the path is built. Cairo stores points already
        // transformed, so the ellipse keeps its shape after the restore.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, i * M_PI / 4);
        cairo_scale(cr, r * 0.85, r * 0.32);
        // The shift of 0.25 moves each ellipse off centre. Without it, turns i and i + 4 would be
        // half a circle apart and coincide, leaving four shapes instead of eight.
        cairo_arc(cr, 0.25, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr,
                  (i % 2 ? Colour::Parse("#6A3CFF") : Colour::Parse("#E070FF")).WithAlpha(0.22));
        cairo_fill(cr);
    }
    // Opaque out to 0.7 of its radius, then fading to clear, so the dark centre hides the crossing
    // arms and blends into them without an edge.
    cairo_pattern_t* core = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.45);
    cairo_pattern_add_color_stop_rgba(core, 0, 0.02, 0, 0.06, 1);
    cairo_pattern_add_color_stop_rgba(core, 0.7, 0.08, 0.02, 0.2, 1);
    cairo_pattern_add_color_stop_rgba(core, 1, 0.3, 0.1, 0.6, 0);
    cairo_arc(cr, cx, cy, r * 0.45, 0, 2 * M_PI);
    cairo_set_source(cr, core);
    cairo_fill(cr);
    cairo_pattern_destroy(core);
}

// Fills a rounded rectangle with one flat colour, inset by 2 pixels on every side; the corner
// radius defaults to a fifth of the width.
void Radial(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", Colour::Parse("#1A1030"));
    RoundedRectPath(c.cr, 2, 2, c.w - 4, c.h - 4, c.recipe.Number("radius", c.w * 0.2));
    SetColour(c.cr, colour);
    cairo_fill(c.cr);
}

void Solid(Canvas& c) {
    SetColour(c.cr, c.recipe.Colours("colour", {1, 1, 1, 1}));
    cairo_paint(c.cr);
}

}  // namespace quorvane::assetgen::art
