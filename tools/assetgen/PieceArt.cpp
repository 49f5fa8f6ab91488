// Board pieces: the five stars, the bombs and the coins.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/Painter.h"
#include "tools/assetgen/PictureKinds.h"

namespace quorvane::assetgen::art {

// Draws from back to front: glow, dark or white rim, body, gloss, sparkle, face. The rim, the
// body's edge and its gradient all use one star path, which is why the strokes preserve it and the
// final fill does not.
void Star(Canvas& c) {
    cairo_t* cr = c.cr;
    const Colour colour = c.recipe.Colours("colour", {1, 1, 0, 1});
    const bool highlighted = c.recipe.Flag("glow");
    // A five-pointed star reaches a full radius up but only about 0.81 of it down, so its centre
    // is set a little below the middle.
    const double cx = c.w / 2, cy = c.h / 2 + c.h * 0.03;
    const double outer = c.w * (highlighted ? 0.44 : 0.45);
    if (highlighted) {
        Glow(cr, c.w / 2, c.h / 2, c.w * 0.5, Colour{1, 1, 0.85, 0.95});
    }
    // A rounded star: the polygon stroked with a wide round join, filled in the same colour.
    StarPath(cr, cx, cy, outer * 0.86, outer * 0.45, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Half of the body stroke adds 0.14 to the 0.86 of the path, so the tips reach about `outer`.
    // The extra c.w * 0.05 shows as the rim: at width 100 the strokes are 17.6 and 12.6 wide,
    // which leaves 2.5 pixels around the body.
    cairo_set_line_width(cr, outer * 0.28 + c.w * 0.05);
    SetColour(cr, highlighted ? Colour{1, 1, 1, 1} : InkColour());
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, outer * 0.28);
    const Colour body = colour;
    SetColour(cr, body.Darker(0.18));
    cairo_stroke_preserve(cr);
    // The inner circle sits up and to the left of the centre, so the light seems to come from
    // there.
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
    // The two eyes, mirrored about the centre. Each is filled before the next begins, so no line
    // joins them.
    for (int side = -1; side <= 1; side += 2) {
        cairo_arc(cr, cx + side * outer * 0.17, cy - outer * 0.05, c.w * 0.022, 0, 2 * M_PI);
        SetColour(cr, InkColour().WithAlpha(0.85));
        cairo_fill(cr);
    }
}

// Draws from back to front: aura, rays, fuse, body, cap, gloss, spark and pips. The order matters,
// as the body hides the inner ends of the rays and the start of the fuse.
void Bomb(Canvas& c) {
    cairo_t* cr = c.cr;
    const int level = static_cast<int>(c.recipe.Number("level", 0));
    static const char* kBodies[] = {"#2FA89A", "#3C7AD8", "#E8862A", "#E0344A", "#B03CE0"};
    static const char* kAuras[] = {"#9FF0E0", "#8FE0FF", "#FFC640", "#FF6A4A", "#FF7AF0"};
    // Levels outside the tables take the nearest entry, so level 6 has the colours of level 4.
    const Colour body = Colour::Parse(kBodies[std::clamp(level, 0, 4)]);
    const Colour aura = Colour::Parse(kAuras[std::clamp(level, 0, 4)]);
    const double cx = c.w / 2, cy = c.h * 0.56, radius = c.w * 0.3;
    // rising strength: a larger aura with more rays at each level
    Glow(cr, cx, cy, c.w * (0.36 + 0.035 * level), aura.WithAlpha(0.55 + 0.1 * level));
    // Level 0 has 6 rays and level 3 has 12.
    const int rays = 6 + 2 * level;
    // Turning by half the distance between two tips puts a gap at the top instead of a ray. The
    // notches lie at 0.95 of the body's radius, so the body covers them and the rays seem to come
    // from behind it.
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
    // The fuse is stroked twice along one curve: dark at 0.07 of the width, then light at 0.04,
    // which leaves a dark edge of 0.015 on both sides.
    cairo_set_line_width(cr, c.w * 0.07);
    SetColour(cr, InkColour());
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, c.w * 0.04);
    SetColour(cr, Colour::Parse("#D9B27A"));
    cairo_stroke(cr);
    // The fuse starts about 0.92 of a radius from the centre, inside this circle, so the body
    // drawn now covers its lower end.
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
    // The tilted path stays in place after the restore, while the gradient below is again measured
    // from the bomb's centre, without the tilt.
    cairo_restore(cr);
    FillVertical(cr, cy - radius, cy - radius * 0.6, Colour::Parse("#C9CEDA"),
                 Colour::Parse("#7D8497"));
    SetColour(cr, InkColour());
    cairo_set_line_width(cr, c.w * 0.02);
    cairo_stroke(cr);
    // The stroke before this has emptied the path, as Gloss needs: it would fill any leftover
    // shape along with its ellipse.
    Gloss(cr, cx - radius, cy - radius, radius * 2, radius * 2, 0.6);
    StarPath(cr, cx + radius * 1.05, cy - radius * 1.5, c.w * 0.12, c.w * 0.045, 8);
    SetColour(cr, Colour::Parse("#FFE14A"));
    cairo_fill_preserve(cr);
    SetColour(cr, Colour::Parse("#FF8A1E"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // strength pips: one white dot per level above the weakest
    for (int i = 0; i <= level; ++i) {
        // Centres the row whatever its length: level 3 has four pips at -1.5, -0.5, 0.5 and 1.5
        // steps, and level 0 has one in the middle. Dividing by 2.0 keeps the half steps of odd
        // levels.
        const double px = cx + (i - level / 2.0) * radius * 0.34;
        StarPath(cr, px, cy + radius * 0.35, radius * 0.17, radius * 0.07, 5);
        SetColour(cr, {1, 1, 1, 0.95});
        cairo_fill(cr);
    }
}

void Coin(Canvas& c) {
    static const char* kTiers[] = {"#E39A55", "#D8DEE8", "#FFCB2E"};
    // The number is cut to a whole one and then limited to the table: 1.9 counts as 1, and 7 as 2.
    const int tier = std::clamp(static_cast<int>(c.recipe.Number("tier", 0)), 0, 2);
    // A colour= in the recipe replaces just the metal; the tier still decides the glow and the
    // number of star points, 5 to 7.
    const Colour metal = c.recipe.Colours("colour", Colour::Parse(kTiers[tier]));
    cairo_t* cr = c.cr;
    const double cx = c.w / 2, cy = c.h / 2, radius = c.w * 0.42;
    if (tier == 2)
        Glow(cr, cx, cy, c.w * 0.5, Colour{1, 0.95, 0.5, 0.8});
    // A darker disc set slightly lower stays visible under the face and reads as the coin's
    // thickness.
    cairo_arc(cr, cx, cy + c.h * 0.03, radius, 0, 2 * M_PI);
    SetColour(cr, metal.Darker(0.4));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    FillVertical(cr, cy - radius, cy + radius, metal.Lighter(0.45), metal.Darker(0.15));
    SetColour(cr, InkColour());
    // The floor of 2 pixels matters for small coins: the one on a help board with cells of 96 is
    // 38.4 wide, where 0.045 would give about 1.7.
    cairo_set_line_width(cr, std::max(2.0, c.w * 0.045));
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, radius * 0.72, 0, 2 * M_PI);
    SetColour(cr, metal.Darker(0.2));
    cairo_set_line_width(cr, c.w * 0.035);
    cairo_stroke(cr);
    // more star points for the richer coins
    StarPath(cr, cx, cy + radius * 0.05, radius * 0.5, radius * 0.22, 5 + tier);
    // Runs over the star's own height rather than the coin's, so the small star gets the full
    // range from light to dark.
    FillVertical(cr, cy - radius * 0.5, cy + radius * 0.5, metal.Lighter(0.7), metal.Lighter(0.2));
    SetColour(cr, metal.Darker(0.3));
    cairo_set_line_width(cr, c.w * 0.02);
    cairo_stroke(cr);
    // Comes last, so the highlight lies over the rim, the inner ring and the star alike.
    Gloss(cr, cx - radius, cy - radius, radius * 2, radius * 2, 0.55);
}

}  // namespace quorvane::assetgen::art
