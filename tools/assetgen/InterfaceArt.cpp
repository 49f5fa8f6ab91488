// Interface pieces: buttons, panels, boxes, bars, banners, backgrounds, icon plates, pages.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/Painter.h"
#include "tools/assetgen/PictureKinds.h"
#include "tools/assetgen/Random.h"

namespace quorvane::assetgen::art {
namespace {

// Default fill of panels and boxes, and the lower colour of text pages.
const Colour kCream = Colour::Parse("#FFF7E8");
const Colour kViolet = Colour::Parse("#6B4BB8");

// The body every rounded interface piece shares: a drop shadow, an inked outline, a
// vertical gradient and a gloss band.
void RoundedBody(Canvas& c, double x, double y, double w, double h, double radius,
                 const Colour& top, const Colour& bottom, double outline, double glossStrength) {
    cairo_t* cr = c.cr;
    // The shadow is the body's own shape moved down by the outline width, so an outline of 0 also
    // means no shadow. Callers have to leave that much room below the body.
    if (outline > 0) {
        RoundedRectPath(cr, x, y + outline, w, h, radius);
        SetColour(cr, InkColour().WithAlpha(0.35));
        cairo_fill(cr);
    }
    // This path serves both the gradient and the stroke after it, so it must survive the fill. The
    // stroke is centred on it: half the outline lies outside the given rectangle, which is why
    // callers inset by more than that.
    RoundedRectPath(cr, x, y, w, h, radius);
    FillVertical(cr, y, y + h, top, bottom);
    if (outline > 0) {
        SetColour(cr, InkColour());
        cairo_set_line_width(cr, outline);
        cairo_stroke_preserve(cr);
    }
    // Drops the path kept so far. Otherwise the gloss fill would cover the whole body as well.
    cairo_new_path(cr);
    if (glossStrength > 0) {
        // Keeps the gloss clear of the rim. With outline 5 and radius 20 the inset is 10, and on a
        // body 100 high the band runs from 7 to 49 pixels below the top, fading to a tenth of its
        // strength by 50.
        const double inset = std::max(outline, 2.0) + radius * 0.25;
        RoundedRectPath(cr, x + inset, y + inset * 0.7, w - inset * 2, h * 0.42,
                        std::max(1.0, radius * 0.7));
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
        cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, glossStrength);
        cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, glossStrength * 0.1);
        cairo_set_source(cr, gloss);
        cairo_fill(cr);
        // Cairo holds its own reference to the source, so this releases only ours.
        cairo_pattern_destroy(gloss);
    }
}

// Outline width in pixels from the recipe, or the default each piece works out for itself.
double Outline(const Canvas& c, double fallback) {
    return c.recipe.Number("outline", fallback);
}

}  // namespace

// Draws a dark, inked shape first and then a shorter glossy body over it from the same top edge,
// so that a strip of the dark shape shows below as the lip.
void Button(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", Colour::Parse("#4FA8F0"));
    const std::string shape = c.recipe.Text("shape", "pill");
    // Five percent of the shorter side, at least 3. A 200 by 80 button gets 4, so the inset is 5
    // and a pill's radius is (80 - 10) / 2 = 35. A shape other than pill or circle gets corners of
    // 22 percent of the shorter side, here 17.6.
    const double outline = Outline(c, std::max(3.0, std::min(c.w, c.h) * 0.05));
    const double inset = outline + 1;
    const double radius = shape == "pill"     ? (c.h - inset * 2) / 2
                          : shape == "circle" ? (std::min(c.w, c.h) - inset * 2) / 2
                                              : std::min(c.w, c.h) * 0.22;
    // the lower lip gives the button its depth
    const double lip = (c.h - inset * 2) * 0.08;
    // On that button the lip is 5.6. This shape ends at 75 and the body over it at 69.4.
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
    // The whole panel is first painted in the border colour. The fill then goes on top, smaller by
    // the band on each side, and what stays visible is the frame.
    RoundedBody(c, inset, inset, c.w - inset * 2, c.h - inset * 2, radius, border.Lighter(0.2),
                border.Darker(0.15), outline, 0);
    // Taking the band off the radius keeps the inner corners in step with the outer ones: a 600 by
    // 400 panel has radius 32 and band 12, so 20 inside. The floor of 2 covers a band wider than
    // the radius.
    const double band = c.recipe.Number("band", std::max(8.0, std::min(c.w, c.h) * 0.03));
    RoundedRectPath(c.cr, inset + band, inset + band, c.w - (inset + band) * 2,
                    c.h - (inset + band) * 2, std::max(2.0, radius - band));
    FillVertical(c.cr, inset, c.h - inset, fill.Lighter(0.4), fill);
    SetColour(c.cr, border.Darker(0.3).WithAlpha(0.5));
    cairo_set_line_width(c.cr, 2);
    cairo_stroke(c.cr);
    // The header plate appears only if the recipe has the key. It takes the middle 70 percent of
    // the width and starts slightly above the panel's edge, so it has to be drawn last to overlap
    // the frame.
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
    // The default shrinks on thin boxes: one 10 pixels high gets 2 instead of 3.
    const double outline = Outline(c, std::min(3.0, std::min(c.w, c.h) * 0.2));
    // A box without an outline fills its canvas to the edge. With one, the height also gives up
    // the outline width for the shadow: at height 40 and outline 3 the body runs from 4 to 33 and
    // its shadow ends at 36.
    const double inset = outline > 0 ? outline + 1 : 0;
    const double radius = c.recipe.Number("radius", std::min(c.w, c.h) * 0.25);
    RoundedBody(c, inset, inset, c.w - inset * 2, c.h - inset * 2 - (outline > 0 ? outline : 0),
                radius, top, bottom, outline, c.recipe.Number("gloss", 0.25));
}

void Bar(Canvas& c) {
    const Colour colour = c.recipe.Colours("colour", Colour::Parse("#5BD66B"));
    // Half the inner height, so the ends are full half circles. One pixel is left free around the
    // bar for its smoothed edge.
    const double radius = (c.h - 2) / 2;
    RoundedRectPath(c.cr, 1, 1, c.w - 2, c.h - 2, radius);
    FillVertical(c.cr, 0, c.h, colour.Lighter(0.35), colour.Darker(0.15));
    cairo_new_path(c.cr);
    RoundedRectPath(c.cr, radius * 0.6, c.h * 0.14, c.w - radius * 1.2, c.h * 0.3, c.h * 0.15);
    SetColour(c.cr, {1, 1, 1, 0.45});
    cairo_fill(c.cr);
    // candy stripes make a progress fill read as a bar even when it is short
    if (c.recipe.Flag("stripes")) {
        // The clip keeps the slanted stripes inside the rounded ends, and the restore lifts it
        // again.
        cairo_save(c.cr);
        RoundedRectPath(c.cr, 1, 1, c.w - 2, c.h - 2, radius);
        cairo_clip(c.cr);
        // Starts left of the bar so that the slant leaves no bare corner. Stripes and gaps are
        // equally wide: at height 40 each is 18 pixels, repeating every 36.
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
    // The body covers 18 to 82 percent of the height. The ribbon ends hang lower, down to 98
    // percent.
    const double tail = c.w * 0.1, bodyTop = c.h * 0.18, bodyHeight = c.h * 0.64;
    // folded ribbon ends behind the body
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? outline : c.w - outline;
        // Mirrors the same outline for the right end. At width 500 and outline 6 the left end runs
        // from 6 to 86 while the body starts at 50, so its inner part is hidden once the body is
        // drawn.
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
        // Each star sits 1.55 tails in from the canvas edge, 77.5 pixels at width 500, which puts
        // it on the body.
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
    // One seeded sequence feeds bokeh and stars in turn, so the same recipe draws the same
    // picture. Each item makes four calls (x, y, size, opacity). Adding, removing or reordering a
    // call changes everything after it, and one more bokeh also moves the stars.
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
            // The hills start at 86 and 92 percent of the height, and the lower, darker layer is
            // drawn second so that it stands in front.
            const double base = c.h * (0.86 + 0.06 * layer);
            cairo_move_to(cr, 0, c.h);
            cairo_line_to(cr, 0, base);
            for (int k = 0; k < 4; ++k) {
                const double x0 = k * c.w / 4, x1 = (k + 1) * c.w / 4;
                // Humps alternate between 3 and 5 percent, and adding the layer number puts a high
                // hump of one layer beside a low one of the other. The curve rises only to three
                // quarters of the lift: 50 gives 37.5.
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
    // Centres the square plate on a canvas that may be wider or taller.
    const double x = (c.w - side) / 2, y = (c.h - side) / 2;
    // The glow goes under the plate and the ring further down goes over it, so the two halves of
    // the selected look cannot be merged.
    if (c.recipe.Flag("selected")) {
        Glow(c.cr, c.w / 2, c.h / 2, std::min(c.w, c.h) / 2, Colour{1, 0.95, 0.5, 1});
    }
    // Another value of `plate` draws no plate, leaving only the glow and ring if the icon is
    // selected.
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

// A sign hanging from a nail at the top centre on two cords, its tile in the lower part
// (`tile`, share of the height, default 0.6), so that a piece anchored at its top edge swings
// about the nail.
void Sign(Canvas& c) {
    cairo_t* cr = c.cr;
    const Colour top = c.recipe.Colours("colour", Colour::Parse("#FF9A2E"));
    const Colour bottom = c.recipe.Colours("colour2", top.Darker(0.2));
    const double outline = Outline(c, 4);
    const double tileHeight = c.h * c.recipe.Number("tile", 0.6);
    const double inset = outline + 1;
    const double tileTop = c.h - tileHeight;
    // Low enough that the nail's head, 1.6 outlines in radius, stays on the canvas: with outline 4
    // the centre is at 11 and the inked edge reaches up to 3.4.
    const double nailY = inset + outline * 1.5;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? c.w * 0.22 : c.w * 0.78;
        cairo_move_to(cr, c.w / 2, nailY);
        // The cords end two outlines below the tile's top. The tile is drawn after them and hides
        // the ends.
        cairo_line_to(cr, x, tileTop + outline * 2);
    }
    SetColour(cr, InkColour());
    cairo_set_line_width(cr, outline * 1.2);
    cairo_stroke(cr);
    // The height gives up the inset and one more outline width, so the shadow stays above the
    // bottom edge.
    RoundedBody(c, inset, tileTop, c.w - inset * 2, tileHeight - inset - outline,
                std::min(c.w, tileHeight) * 0.22, top.Lighter(0.25), bottom, outline, 0.45);
    // RoundedBody ends with the gloss fill, which clears the path, so no line joins the tile to
    // this circle.
    cairo_arc(cr, c.w / 2, nailY, outline * 1.6, 0, 2 * M_PI);
    SetColour(cr, Colour::Parse("#FFE9B0"));
    cairo_fill_preserve(cr);
    SetColour(cr, InkColour());
    cairo_set_line_width(cr, outline * 0.6);
    cairo_stroke(cr);
}

void TextPage(Canvas& c) {
    // The look is fixed and takes nothing from the recipe. With an inset of 2, the 3 pixel outline
    // stays half a pixel inside the left and top edges.
    RoundedBody(c, 2, 2, c.w - 4, c.h - 4, 16, Colour{1, 1, 1, 1}, kCream, 3, 0);
}

}  // namespace quorvane::assetgen::art
