#include "tools/assetgen/Pictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tools/assetgen/Painter.h"
#include "tools/assetgen/Random.h"
#include "tools/assetgen/Symbols.h"

namespace quorvane::assetgen {
namespace {

struct Canvas {
    cairo_t* cr;
    const Recipe& recipe;
    Fonts& fonts;
    double w, h;
};

using KindFn = void (*)(Canvas&);

const Colour kCream = Colour::Parse("#FFF7E8");
const Colour kViolet = Colour::Parse("#6B4BB8");

// ---- board pieces -----------------------------------------------------------------------

void Star(Canvas& c) {
    cairo_t* cr = c.cr;
    const Colour colour = c.recipe.Colours("colour", {1, 1, 0, 1});
    const bool highlighted = c.recipe.Flag("glow");
    const double cx = c.w / 2, cy = c.h / 2 + c.h * 0.03;
    const double outer = c.w * (highlighted ? 0.44 : 0.45);
    if (highlighted) {
        Glow(cr, c.w / 2, c.h / 2, c.w * 0.5, Colour{1, 1, 0.85, 0.95});
    }
    // A rounded star: the polygon stroked with a wide round join, filled in the same colour.
    StarPath(cr, cx, cy, outer * 0.86, outer * 0.45, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, outer * 0.28 + c.w * 0.05);
    SetColour(cr, highlighted ? Colour{1, 1, 1, 1} : InkColour());
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, outer * 0.28);
    const Colour body = colour;
    SetColour(cr, body.Darker(0.18));
    cairo_stroke_preserve(cr);
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - outer * 0.2, cy - outer * 0.3,
                                                        outer * 0.05, cx, cy, outer * 1.05);
    const Colour centre = body.Lighter(0.25), edge = body.Darker(0.1);
    cairo_pattern_add_color_stop_rgb(fill, 0, centre.r, centre.g, centre.b);
    cairo_pattern_add_color_stop_rgb(fill, 0.45, body.r, body.g, body.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, edge.r, edge.g, edge.b);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    // gloss on the upper arms and a small sparkle
    StarPath(cr, cx, cy - outer * 0.08, outer * 0.6, outer * 0.3, 5);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, cy - outer, 0, cy);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    StarPath(cr, cx - outer * 0.3, cy - outer * 0.35, outer * 0.16, outer * 0.05, 4);
    SetColour(cr, {1, 1, 1, 0.95});
    cairo_fill(cr);
    // the face's smile gives the casual look and keeps the middle in the piece's colour
    cairo_arc(cr, cx, cy + outer * 0.12, outer * 0.16, M_PI * 0.15, M_PI * 0.85);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, c.w * 0.025);
    SetColour(cr, InkColour().WithAlpha(0.8));
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_arc(cr, cx + side * outer * 0.17, cy - outer * 0.05, c.w * 0.022, 0, 2 * M_PI);
        SetColour(cr, InkColour().WithAlpha(0.85));
        cairo_fill(cr);
    }
}

void Bomb(Canvas& c) {
    cairo_t* cr = c.cr;
    const int level = static_cast<int>(c.recipe.Number("level", 0));
    static const char* kBodies[] = {"#2FA89A", "#3C7AD8", "#E8862A", "#E0344A", "#B03CE0"};
    static const char* kAuras[] = {"#9FF0E0", "#8FE0FF", "#FFC640", "#FF6A4A", "#FF7AF0"};
    const Colour body = Colour::Parse(kBodies[std::clamp(level, 0, 4)]);
    const Colour aura = Colour::Parse(kAuras[std::clamp(level, 0, 4)]);
    const double cx = c.w / 2, cy = c.h * 0.56, radius = c.w * 0.3;
    // rising strength: a larger aura with more rays at each level
    Glow(cr, cx, cy, c.w * (0.36 + 0.035 * level), aura.WithAlpha(0.55 + 0.1 * level));
    const int rays = 6 + 2 * level;
    StarPath(cr, cx, cy, radius * (1.25 + 0.07 * level), radius * 0.95, rays, M_PI / rays);
    FillVertical(cr, cy - radius, cy + radius, aura.Lighter(0.3), aura);
    SetColour(cr, InkColour());
    cairo_set_line_width(cr, c.w * 0.025);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // fuse and spark
    cairo_move_to(cr, cx + radius * 0.45, cy - radius * 0.8);
    cairo_curve_to(cr, cx + radius * 0.7, cy - radius * 1.3, cx + radius * 0.95, cy - radius * 1.2,
                   cx + radius * 1.05, cy - radius * 1.45);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, c.w * 0.07);
    SetColour(cr, InkColour());
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, c.w * 0.04);
    SetColour(cr, Colour::Parse("#D9B27A"));
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.4,
                                                        radius * 0.1, cx, cy, radius);
    const Colour light = body.Lighter(0.45), dark = body.Darker(0.35);
    cairo_pattern_add_color_stop_rgb(fill, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, body.r, body.g, body.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    SetColour(cr, InkColour());
    cairo_set_line_width(cr, c.w * 0.03);
    cairo_stroke(cr);
    // the cap the fuse comes out of
    cairo_save(cr);
    cairo_translate(cr, cx + radius * 0.5, cy - radius * 0.78);
    cairo_rotate(cr, 0.6);
    RoundedRectPath(cr, -radius * 0.24, -radius * 0.14, radius * 0.48, radius * 0.28, 3);
    cairo_restore(cr);
    FillVertical(cr, cy - radius, cy - radius * 0.6, Colour::Parse("#C9CEDA"),
                 Colour::Parse("#7D8497"));
    SetColour(cr, InkColour());
    cairo_set_line_width(cr, c.w * 0.02);
    cairo_stroke(cr);
    Gloss(cr, cx - radius, cy - radius, radius * 2, radius * 2, 0.6);
    StarPath(cr, cx + radius * 1.05, cy - radius * 1.5, c.w * 0.12, c.w * 0.045, 8);
    SetColour(cr, Colour::Parse("#FFE14A"));
    cairo_fill_preserve(cr);
    SetColour(cr, Colour::Parse("#FF8A1E"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // strength pips: one white dot per level above the weakest
    for (int i = 0; i <= level; ++i) {
        const double px = cx + (i - level / 2.0) * radius * 0.34;
        StarPath(cr, px, cy + radius * 0.35, radius * 0.17, radius * 0.07, 5);
        SetColour(cr, {1, 1, 1, 0.95});
        cairo_fill(cr);
    }
}

void Coin(Canvas& c) {
    static const char* kTiers[] = {"#E39A55", "#D8DEE8", "#FFCB2E"};
    const int tier = std::clamp(static_cast<int>(c.recipe.Number("tier", 0)), 0, 2);
    const Colour metal = c.recipe.Colours("colour", Colour::Parse(kTiers[tier]));
    cairo_t* cr = c.cr;
    const double cx = c.w / 2, cy = c.h / 2, radius = c.w * 0.42;
    if (tier == 2)
        Glow(cr, cx, cy, c.w * 0.5, Colour{1, 0.95, 0.5, 0.8});
    cairo_arc(cr, cx, cy + c.h * 0.03, radius, 0, 2 * M_PI);
    SetColour(cr, metal.Darker(0.4));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    FillVertical(cr, cy - radius, cy + radius, metal.Lighter(0.45), metal.Darker(0.15));
    SetColour(cr, InkColour());
    cairo_set_line_width(cr, std::max(2.0, c.w * 0.045));
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, radius * 0.72, 0, 2 * M_PI);
    SetColour(cr, metal.Darker(0.2));
    cairo_set_line_width(cr, c.w * 0.035);
    cairo_stroke(cr);
    // more star points for the richer coins
    StarPath(cr, cx, cy + radius * 0.05, radius * 0.5, radius * 0.22, 5 + tier);
    FillVertical(cr, cy - radius * 0.5, cy + radius * 0.5, metal.Lighter(0.7), metal.Lighter(0.2));
    SetColour(cr, metal.Darker(0.3));
    cairo_set_line_width(cr, c.w * 0.02);
    cairo_stroke(cr);
    Gloss(cr, cx - radius, cy - radius, radius * 2, radius * 2, 0.55);
}

// ---- effects and small textures ---------------------------------------------------------

void GlowKind(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", {1, 1, 1, 1});
    Glow(c.cr, c.w / 2, c.h / 2, std::min(c.w, c.h) / 2, colour);
}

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
    cairo_pattern_t* ring = cairo_pattern_create_radial(cx, cy, r - width * 2, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(ring, 0, colour.r, colour.g, colour.b, 0);
    cairo_pattern_add_color_stop_rgba(ring, 0.6, colour.r, colour.g, colour.b, colour.a);
    cairo_pattern_add_color_stop_rgba(ring, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(c.cr, ring);
    cairo_paint(c.cr);
    cairo_pattern_destroy(ring);
}

void Streak(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", {1, 1, 1, 1});
    cairo_save(c.cr);
    cairo_translate(c.cr, c.w / 2, c.h / 2);
    cairo_rotate(c.cr, c.recipe.Number("angle", 0) * M_PI / 180);
    cairo_scale(c.cr, c.w / 2, c.h * c.recipe.Number("thickness", 0.22) / 2);
    cairo_pattern_t* soft = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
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
    const int rays = static_cast<int>(c.recipe.Number("rays", 12));
    const double cx = c.w / 2, cy = c.h / 2, r = std::min(c.w, c.h) / 2;
    Glow(c.cr, cx, cy, r, colour.WithAlpha(0.8));
    StarPath(c.cr, cx, cy, r * 0.95, r * 0.35, rays);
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
    const double cx = c.w / 2, cy = c.h / 2, r = std::min(c.w, c.h) * 0.38;
    for (int i = 0; i < dots; ++i) {
        // the head of the turn (top, going clockwise) is opaque and the tail fades out
        const double a = -M_PI / 2 + i * 2 * M_PI / dots;
        const double share = (i + 1.0) / dots;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        const double dot = std::min(c.w, c.h) * (0.045 + 0.05 * share);
        cairo_arc(c.cr, x, y, dot + 2, 0, 2 * M_PI);
        SetColour(c.cr, InkColour().WithAlpha(0.6 * share));
        cairo_fill(c.cr);
        cairo_arc(c.cr, x, y, dot, 0, 2 * M_PI);
        SetColour(c.cr, colour.WithAlpha(share));
        cairo_fill(c.cr);
    }
}

void Flag(Canvas& c) {
    cairo_t* cr = c.cr;
    const Colour colour = c.recipe.Colours("colour", Colour::Parse("#FF4F6E"));
    const double poleX = c.w * 0.25;
    RoundedRectPath(cr, poleX - c.w * 0.04, c.h * 0.08, c.w * 0.08, c.h * 0.84, c.w * 0.04);
    FillVertical(cr, 0, c.h, Colour::Parse("#FFFFFF"), Colour::Parse("#B9B0D6"));
    SetColour(cr, InkColour());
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
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, i * M_PI / 4);
        cairo_scale(cr, r * 0.85, r * 0.32);
        cairo_arc(cr, 0.25, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr,
                  (i % 2 ? Colour::Parse("#6A3CFF") : Colour::Parse("#E070FF")).WithAlpha(0.22));
        cairo_fill(cr);
    }
    cairo_pattern_t* core = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.45);
    cairo_pattern_add_color_stop_rgba(core, 0, 0.02, 0, 0.06, 1);
    cairo_pattern_add_color_stop_rgba(core, 0.7, 0.08, 0.02, 0.2, 1);
    cairo_pattern_add_color_stop_rgba(core, 1, 0.3, 0.1, 0.6, 0);
    cairo_arc(cr, cx, cy, r * 0.45, 0, 2 * M_PI);
    cairo_set_source(cr, core);
    cairo_fill(cr);
    cairo_pattern_destroy(core);
}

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

// ---- interface pieces -------------------------------------------------------------------

// The body every rounded interface piece shares: a drop shadow, an inked outline, a
// vertical gradient and a gloss band.
void RoundedBody(Canvas& c, double x, double y, double w, double h, double radius,
                 const Colour& top, const Colour& bottom, double outline, double glossStrength) {
    cairo_t* cr = c.cr;
    if (outline > 0) {
        RoundedRectPath(cr, x, y + outline, w, h, radius);
        SetColour(cr, InkColour().WithAlpha(0.35));
        cairo_fill(cr);
    }
    RoundedRectPath(cr, x, y, w, h, radius);
    FillVertical(cr, y, y + h, top, bottom);
    if (outline > 0) {
        SetColour(cr, InkColour());
        cairo_set_line_width(cr, outline);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    if (glossStrength > 0) {
        const double inset = std::max(outline, 2.0) + radius * 0.25;
        RoundedRectPath(cr, x + inset, y + inset * 0.7, w - inset * 2, h * 0.42,
                        std::max(1.0, radius * 0.7));
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
        cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, glossStrength);
        cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, glossStrength * 0.1);
        cairo_set_source(cr, gloss);
        cairo_fill(cr);
        cairo_pattern_destroy(gloss);
    }
}

double Outline(const Canvas& c, double fallback) {
    return c.recipe.Number("outline", fallback);
}

void Button(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", Colour::Parse("#4FA8F0"));
    const std::string shape = c.recipe.Text("shape", "pill");
    const double outline = Outline(c, std::max(3.0, std::min(c.w, c.h) * 0.05));
    const double inset = outline + 1;
    const double radius = shape == "pill"     ? (c.h - inset * 2) / 2
                          : shape == "circle" ? (std::min(c.w, c.h) - inset * 2) / 2
                                              : std::min(c.w, c.h) * 0.22;
    // the lower lip gives the button its depth
    const double lip = (c.h - inset * 2) * 0.08;
    RoundedRectPath(c.cr, inset, inset + lip, c.w - inset * 2, c.h - inset * 2 - lip, radius);
    SetColour(c.cr, colour.Darker(0.35));
    cairo_fill_preserve(c.cr);
    SetColour(c.cr, InkColour());
    cairo_set_line_width(c.cr, outline);
    cairo_stroke(c.cr);
    RoundedBody(c, inset, inset, c.w - inset * 2, c.h - inset * 2 - lip, radius,
                colour.Lighter(0.3), colour.Darker(0.05), outline, 0.55);
}

void Panel(Canvas& c) {
    const Colour fill = c.recipe.Colours("colour", kCream);
    const Colour border = c.recipe.Colours("border", kViolet);
    const double outline = Outline(c, 5);
    const double radius = c.recipe.Number("radius", std::min(c.w, c.h) * 0.08);
    const double inset = outline + 2;
    RoundedBody(c, inset, inset, c.w - inset * 2, c.h - inset * 2, radius, border.Lighter(0.2),
                border.Darker(0.15), outline, 0);
    const double band = c.recipe.Number("band", std::max(8.0, std::min(c.w, c.h) * 0.03));
    RoundedRectPath(c.cr, inset + band, inset + band, c.w - (inset + band) * 2,
                    c.h - (inset + band) * 2, std::max(2.0, radius - band));
    FillVertical(c.cr, inset, c.h - inset, fill.Lighter(0.4), fill);
    SetColour(c.cr, border.Darker(0.3).WithAlpha(0.5));
    cairo_set_line_width(c.cr, 2);
    cairo_stroke(c.cr);
    if (c.recipe.Has("header")) {
        const Colour header = c.recipe.Colours("header", kViolet);
        const double headerHeight = c.recipe.Number("headerheight", 84);
        RoundedBody(c, c.w * 0.15, inset * 0.2, c.w * 0.7, headerHeight, headerHeight * 0.45,
                    header.Lighter(0.3), header.Darker(0.05), outline * 0.8, 0.5);
    }
}

void Box(Canvas& c) {
    const Colour top = c.recipe.Colours("colour", kCream);
    const Colour bottom = c.recipe.Colours("colour2", top.Darker(0.08));
    const double outline = Outline(c, std::min(3.0, std::min(c.w, c.h) * 0.2));
    const double inset = outline > 0 ? outline + 1 : 0;
    const double radius = c.recipe.Number("radius", std::min(c.w, c.h) * 0.25);
    RoundedBody(c, inset, inset, c.w - inset * 2, c.h - inset * 2 - (outline > 0 ? outline : 0),
                radius, top, bottom, outline, c.recipe.Number("gloss", 0.25));
}

void Bar(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", Colour::Parse("#5BD66B"));
    const double radius = (c.h - 2) / 2;
    RoundedRectPath(c.cr, 1, 1, c.w - 2, c.h - 2, radius);
    FillVertical(c.cr, 0, c.h, colour.Lighter(0.35), colour.Darker(0.15));
    cairo_new_path(c.cr);
    RoundedRectPath(c.cr, radius * 0.6, c.h * 0.14, c.w - radius * 1.2, c.h * 0.3, c.h * 0.15);
    SetColour(c.cr, {1, 1, 1, 0.45});
    cairo_fill(c.cr);
    // candy stripes make a progress fill read as a bar even when it is short
    if (c.recipe.Flag("stripes")) {
        cairo_save(c.cr);
        RoundedRectPath(c.cr, 1, 1, c.w - 2, c.h - 2, radius);
        cairo_clip(c.cr);
        for (double x = -c.h; x < c.w; x += c.h * 0.9) {
            cairo_move_to(c.cr, x, c.h);
            cairo_line_to(c.cr, x + c.h * 0.45, c.h);
            cairo_line_to(c.cr, x + c.h * 0.9, 0);
            cairo_line_to(c.cr, x + c.h * 0.45, 0);
            cairo_close_path(c.cr);
        }
        SetColour(c.cr, {1, 1, 1, 0.16});
        cairo_fill(c.cr);
        cairo_restore(c.cr);
    }
}

void Banner(Canvas& c) {
    cairo_t* cr = c.cr;
    const Colour colour = c.recipe.Colours("colour", Colour::Parse("#FF8A3D"));
    const double outline = Outline(c, 6);
    const double tail = c.w * 0.1, bodyTop = c.h * 0.18, bodyHeight = c.h * 0.64;
    // folded ribbon ends behind the body
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? outline : c.w - outline;
        const double dir = side == 0 ? 1 : -1;
        cairo_move_to(cr, x0, bodyTop + bodyHeight * 0.3);
        cairo_line_to(cr, x0 + dir * tail * 1.6, bodyTop + bodyHeight * 0.3);
        cairo_line_to(cr, x0 + dir * tail * 1.6, bodyTop + bodyHeight * 1.25);
        cairo_line_to(cr, x0, bodyTop + bodyHeight * 1.25);
        cairo_line_to(cr, x0 + dir * tail * 0.55, bodyTop + bodyHeight * 0.78);
        cairo_close_path(cr);
        SetColour(cr, colour.Darker(0.3));
        cairo_fill_preserve(cr);
        SetColour(cr, InkColour());
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    RoundedBody(c, tail, bodyTop, c.w - tail * 2, bodyHeight, bodyHeight * 0.3,
                colour.Lighter(0.35), colour.Darker(0.1), outline, 0.5);
    for (int side = -1; side <= 1; side += 2) {
        StarPath(cr, c.w / 2 + side * (c.w / 2 - tail * 1.55), bodyTop + bodyHeight / 2,
                 bodyHeight * 0.22, bodyHeight * 0.09, 5);
        SetColour(cr, Colour::Parse("#FFF4A0"));
        cairo_fill_preserve(cr);
        SetColour(cr, InkColour());
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void Background(Canvas& c) {
    cairo_t* cr = c.cr;
    const Colour top = c.recipe.Colours("colour", Colour::Parse("#2B1B5A"));
    const Colour bottom = c.recipe.Colours("colour2", Colour::Parse("#6A46B0"));
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    FillVertical(cr, 0, c.h, top, bottom);
    cairo_new_path(cr);
    Random random(static_cast<uint32_t>(c.recipe.Number("seed", 1)));
    const int bokeh = static_cast<int>(c.recipe.Number("bokeh", 14));
    for (int i = 0; i < bokeh; ++i) {
        const double x = random.Uniform() * c.w, y = random.Uniform() * c.h;
        const double r = (0.04 + random.Uniform() * 0.12) * std::min(c.w, c.h);
        Glow(cr, x, y, r, Colour{1, 1, 1, 0.05 + random.Uniform() * 0.07});
    }
    const int stars = static_cast<int>(c.recipe.Number("stars", 40));
    const Colour tint = c.recipe.Colours("starcolour", Colour::Parse("#FFF6C8"));
    for (int i = 0; i < stars; ++i) {
        const double x = random.Uniform() * c.w, y = random.Uniform() * c.h;
        const double r = (0.004 + random.Uniform() * 0.012) * std::max(c.w, c.h);
        StarPath(cr, x, y, r, r * 0.25, 4);
        SetColour(cr, tint.WithAlpha(0.35 + random.Uniform() * 0.6));
        cairo_fill(cr);
    }
    if (c.recipe.Flag("hills")) {
        // soft rolling hills at the bottom, two layers
        for (int layer = 0; layer < 2; ++layer) {
            const double base = c.h * (0.86 + 0.06 * layer);
            cairo_move_to(cr, 0, c.h);
            cairo_line_to(cr, 0, base);
            for (int k = 0; k < 4; ++k) {
                const double x0 = k * c.w / 4, x1 = (k + 1) * c.w / 4;
                const double lift = c.h * (0.03 + 0.02 * ((k + layer) % 2));
                cairo_curve_to(cr, x0 + c.w / 12, base - lift, x1 - c.w / 12, base - lift, x1,
                               base);
            }
            cairo_line_to(cr, c.w, c.h);
            cairo_close_path(cr);
            SetColour(cr, bottom.Darker(0.25 + 0.15 * layer).WithAlpha(0.85));
            cairo_fill(cr);
        }
    }
}

void Caption(Canvas&) {}  // text only: the shared text overlay draws it

void Icon(Canvas& c) {
    const std::string plate = c.recipe.Text("plate", "circle");
    const Colour colour = c.recipe.Colours("colour", Colour::Parse("#FFE9B0"));
    const double outline = Outline(c, std::max(2.0, std::min(c.w, c.h) * 0.04));
    const double inset = outline + 1;
    const double side = std::min(c.w, c.h) - inset * 2;
    const double x = (c.w - side) / 2, y = (c.h - side) / 2;
    if (c.recipe.Flag("selected")) {
        Glow(c.cr, c.w / 2, c.h / 2, std::min(c.w, c.h) / 2, Colour{1, 0.95, 0.5, 1});
    }
    if (plate == "circle") {
        RoundedBody(c, x, y, side, side, side / 2, colour.Lighter(0.3), colour.Darker(0.1), outline,
                    0.35);
    } else if (plate == "square") {
        RoundedBody(c, x, y, side, side, side * 0.22, colour.Lighter(0.3), colour.Darker(0.1),
                    outline, 0.35);
    }
    if (c.recipe.Flag("selected")) {
        RoundedRectPath(c.cr, x + outline, y + outline, side - outline * 2, side - outline * 2,
                        plate == "circle" ? side / 2 : side * 0.2);
        SetColour(c.cr, Colour::Parse("#FFE81A"));
        cairo_set_line_width(c.cr, outline * 1.6);
        cairo_stroke(c.cr);
    }
}

void TextPage(Canvas& c) {
    RoundedBody(c, 2, 2, c.w - 4, c.h - 4, 16, Colour{1, 1, 1, 1}, kCream, 3, 0);
}

const std::map<std::string, KindFn>& Kinds() {
    static const std::map<std::string, KindFn> kinds = {
        {"star", Star},
        {"bomb", Bomb},
        {"coin", Coin},
        {"glow", GlowKind},
        {"sparkle", Sparkle},
        {"ring", Ring},
        {"streak", Streak},
        {"burst", Burst},
        {"spinner", Spinner},
        {"flag", Flag},
        {"blackhole", BlackHole},
        {"radial", Radial},
        {"solid", Solid},
        {"button", Button},
        {"panel", Panel},
        {"box", Box},
        {"bar", Bar},
        {"banner", Banner},
        {"background", Background},
        {"caption", Caption},
        {"icon", Icon},
        {"textpage", TextPage},
    };
    return kinds;
}

[[noreturn]] void Fail(const Recipe& recipe, const std::string& what) {
    throw std::runtime_error(recipe.source + ": " + recipe.path + ": " + what);
}

// A little board for the help pages: `board` is rows of cells separated by '/', each cell
// one character: 0-4 a star of that colour, a-e the same highlighted, w-z a bomb of level
// 0-3, C a star carrying a gold coin, '.' an empty cell. `chain` ("row,column ...") draws the
// traced line through cell centres; `boardcell` is the cell size in pixels, `boardx`/`boardy`
// the board's centre as shares of the picture.
void DrawBoard(Canvas& c) {
    const Recipe& r = c.recipe;
    std::vector<std::string> rows;
    std::stringstream text(r.Text("board"));
    for (std::string row; std::getline(text, row, '/');)
        rows.push_back(row);
    size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    const double cell = r.Number("boardcell", 96);
    const double left = c.w * r.Number("boardx", 0.5) - cell * columns / 2;
    const double top = c.h * r.Number("boardy", 0.4) - cell * rows.size() / 2;
    RoundedRectPath(c.cr, left - 10, top - 10, cell * columns + 20, cell * rows.size() + 20, 24);
    SetColour(c.cr, Colour::Parse("#2B1B5A"));
    cairo_fill(c.cr);
    static const char* kStars[] = {"#FFE21A", "#F24E6A", "#B24FE0", "#3CD690", "#2F78E8"};
    const auto centre = [&](int row, int column) {
        return std::pair{left + (column + 0.5) * cell, top + (row + 0.5) * cell};
    };
    // the traced line lies under the pieces, as the line effect does in play
    std::stringstream chain(r.Text("chain"));
    std::vector<std::pair<double, double>> points;
    for (std::string step; chain >> step;) {
        const size_t comma = step.find(',');
        if (comma == std::string::npos)
            Fail(r, "chain steps are row,column: " + step);
        points.push_back(
            centre(std::stoi(step.substr(0, comma)), std::stoi(step.substr(comma + 1))));
    }
    for (const auto& [width, colour] : {std::pair{cell * 0.2, Colour{1, 0.9, 0.3, 0.55}},
                                        std::pair{cell * 0.08, Colour{1, 1, 1, 0.95}}}) {
        if (points.size() < 2)
            break;
        cairo_new_path(c.cr);
        for (const auto& [x, y] : points)
            cairo_line_to(c.cr, x, y);
        cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(c.cr, width);
        SetColour(c.cr, colour);
        cairo_stroke(c.cr);
    }
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < rows[row].size(); ++column) {
            const char kind = rows[row][column];
            Recipe piece;
            piece.source = r.source;
            std::pair<double, double> at = centre(static_cast<int>(row), static_cast<int>(column));
            KindFn draw = Star;
            if (kind >= '0' && kind <= '4') {
                piece.params["colour"] = kStars[kind - '0'];
            } else if (kind >= 'a' && kind <= 'e') {
                piece.params["colour"] = kStars[kind - 'a'];
                piece.params["glow"] = "1";
            } else if (kind >= 'w' && kind <= 'z') {
                piece.params["level"] = std::to_string(kind - 'w');
                draw = Bomb;
            } else if (kind == 'C') {
                piece.params["colour"] = kStars[0];
            } else {
                continue;
            }
            cairo_save(c.cr);
            cairo_translate(c.cr, at.first - cell * 0.45, at.second - cell * 0.45);
            Canvas sub{c.cr, piece, c.fonts, cell * 0.9, cell * 0.9};
            draw(sub);
            if (kind == 'C') {
                Recipe coin;
                coin.params["tier"] = "2";
                cairo_translate(c.cr, cell * 0.5, cell * 0.5);
                Canvas coinCanvas{c.cr, coin, c.fonts, cell * 0.4, cell * 0.4};
                Coin(coinCanvas);
            }
            cairo_restore(c.cr);
        }
    }
}

// The overlays any kind may carry: a little board, a pictogram and a caption.
void DrawOverlays(Canvas& c) {
    const Recipe& r = c.recipe;
    if (r.Has("board"))
        DrawBoard(c);
    const std::string symbol = r.Text("symbol");
    if (!symbol.empty()) {
        const double size = std::min(c.w, c.h) * r.Number("symbolsize", 0.6);
        const Colour colour = r.Colours("symbolcolour", Colour::Parse("#FFFFFF"));
        if (!DrawSymbol(c.cr, symbol, c.w * r.Number("symbolx", 0.5),
                        c.h * r.Number("symboly", 0.5), size, colour)) {
            Fail(r, "unknown symbol '" + symbol + "' (known: " + SymbolNames() + ")");
        }
    }
    if (!r.Has("text"))
        return;
    TextStyle style;
    style.font = r.Text("font", style.font);
    style.size = r.Number("textsize", std::min(c.h * 0.42, 48.0));
    style.fill = r.Colours("textcolour", {1, 1, 1, 1});
    style.fillBottom = r.Colours("textcolour2", style.fill.Darker(0.06));
    style.outline = r.Colours("textoutline", InkColour());
    style.outlineWidth = r.Number("textoutlinewidth", std::max(1.5, style.size * 0.09));
    style.shadowOffset = r.Number("textshadow", style.outlineWidth > 0 ? style.size * 0.06 : 0);
    style.maxWidth = c.w * r.Number("textwidth", 0.88);
    style.lineSpacing = r.Number("linespacing", 1.3);
    DrawText(c.cr, c.fonts, style, r.Text("text"), c.w * r.Number("textx", 0.5),
             c.h * r.Number("texty", 0.5));
}

// Pressed and disabled forms darken or grey whatever the kind drew, inside its own outline.
void Tint(cairo_t* cr, cairo_pattern_t* drawn, const Colour& tint) {
    SetColour(cr, tint);
    cairo_mask(cr, drawn);
}

}  // namespace

cairo_surface_t* DrawPicture(const Recipe& recipe, Fonts& fonts) {
    const auto kind = Kinds().find(recipe.kind);
    if (kind == Kinds().end()) {
        Fail(recipe,
             "unknown picture kind '" + recipe.kind + "' (known: " + PictureKindNames() + ")");
    }
    if (recipe.width <= 0 || recipe.height <= 0)
        Fail(recipe, "a picture needs WIDTHxHEIGHT");
    // owned until handed back, so that a recipe failing half-way leaks nothing
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, recipe.width, recipe.height),
        cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                               cairo_destroy);
    cairo_t* cr = context.get();
    Canvas canvas{cr, recipe, fonts, static_cast<double>(recipe.width),
                  static_cast<double>(recipe.height)};
    const bool pressed = recipe.Flag("pressed");
    const bool disabled = recipe.Flag("disabled");
    cairo_push_group(cr);
    if (pressed) {
        // pushed in: a little smaller and lower
        cairo_translate(cr, canvas.w * 0.03, canvas.h * 0.05);
        cairo_scale(cr, 0.94, 0.94);
    }
    kind->second(canvas);
    DrawOverlays(canvas);
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> drawn(cairo_pop_group(cr),
                                                                             cairo_pattern_destroy);
    cairo_set_source(cr, drawn.get());
    cairo_paint(cr);
    if (pressed)
        Tint(cr, drawn.get(), Colour{0.1, 0.02, 0.2, 0.22});
    if (disabled)
        Tint(cr, drawn.get(), Colour{0.55, 0.55, 0.6, 0.6});
    const cairo_status_t status = cairo_status(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        Fail(recipe, std::string("cairo: ") + cairo_status_to_string(status));
    }
    return surface.release();
}

std::string PictureKindNames() {
    std::string names;
    for (const auto& [name, fn] : Kinds())
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

}  // namespace quorvane::assetgen
