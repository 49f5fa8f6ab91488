/*
 * Draws named pictograms as cairo vector shapes. DrawSymbol finds the name in a table, maps the
 * unit box onto the wanted place and size and calls the drawing function. Closed shapes mostly
 * build a path and hand it to Finish, which fills and outlines it, while open strokes are drawn
 * twice, wide in ink and then narrower in colour. Parts are painted back to front, so the order of
 * calls inside a symbol decides what covers what. Each part has to use up its path before the next
 * one begins, because cairo keeps one current path per context.
 */
#include "tools/assetgen/Symbols.h"

#include <cmath>
#include <functional>
#include <map>

#include "tools/assetgen/Painter.h"

namespace quorvane::assetgen {
namespace {

// Symbols are drawn in a unit box [-1, 1] x [-1, 1]; line widths are in those units too.
using SymbolFn = std::function<void(cairo_t*, const Colour&)>;

// FillVertical keeps the path, so the stroke can follow the same shape; the stroke then clears it.
// The gradient spans the whole unit box rather than the shape, so a small part high up gets mostly
// the light end. The outline is centred on the edge, so 0.09 reaches 0.045 outwards.
void Finish(cairo_t* cr, const Colour& colour, double outline = 0.09) {
    FillVertical(cr, -1, 1, colour.Lighter(0.35), colour.Darker(0.12));
    SetColour(cr, InkColour());
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The ink stroke is 0.18 wider than the coloured one, which leaves a rim of 0.09 on both sides and
// around the round ends. A width of 0.16 is thus 0.34 across in all. The path must be empty on
// entry, or its leftovers are stroked as well.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
          const Colour& colour) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width + 0.18);
    SetColour(cr, InkColour());
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    SetColour(cr, colour);
    cairo_stroke(cr);
}

void Clock(cairo_t* cr, const Colour& colour) {
    cairo_arc(cr, 0, 0.05, 0.88, 0, 2 * M_PI);
    Finish(cr, colour);
    cairo_arc(cr, 0, 0.05, 0.68, 0, 2 * M_PI);
    SetColour(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    // With ink as the colour, rim and core merge into one dark hand 0.3 wide. The hands show about
    // four o'clock.
    Line(cr, 0, 0.05, 0, -0.45, 0.12, InkColour());
    Line(cr, 0, 0.05, 0.35, 0.25, 0.12, InkColour());
}

// Six arms, 60 degrees apart, each with two twigs that leave it at radius 0.55, about 52 degrees
// to either side.
void Snowflake(cairo_t* cr, const Colour& colour) {
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3;
        Line(cr, 0, 0, 0.9 * std::cos(a), 0.9 * std::sin(a), 0.16, colour);
        const double bx = 0.55 * std::cos(a), by = 0.55 * std::sin(a);
        Line(cr, bx, by, bx + 0.25 * std::cos(a + 0.9), by + 0.25 * std::sin(a + 0.9), 0.12,
             colour);
        Line(cr, bx, by, bx + 0.25 * std::cos(a - 0.9), by + 0.25 * std::sin(a - 0.9), 0.12,
             colour);
    }
}

void Bomb(cairo_t* cr, const Colour& colour) {
    // The fuse comes first: its lower end lies just inside the body's circle, which then covers
    // it.
    Line(cr, 0.3, -0.45, 0.55, -0.8, 0.14, Colour::Parse("#C89B5A"));
    cairo_arc(cr, -0.05, 0.15, 0.72, 0, 2 * M_PI);
    Finish(cr, colour);
    cairo_arc(cr, -0.3, -0.12, 0.18, 0, 2 * M_PI);
    SetColour(cr, {1, 1, 1, 0.6});
    cairo_fill(cr);
    StarPath(cr, 0.62, -0.86, 0.26, 0.11, 6);
    Finish(cr, Colour::Parse("#FFD43B"), 0.06);
}

// The bomb shrinks to make room for the badge at the lower right. The restore comes before the
// badge, so the badge is placed in plain unit box coordinates.
void BombPlus(cairo_t* cr, const Colour& colour) {
    cairo_save(cr);
    cairo_translate(cr, -0.12, 0.08);
    cairo_scale(cr, 0.85, 0.85);
    Bomb(cr, colour);
    cairo_restore(cr);
    cairo_arc(cr, 0.55, 0.55, 0.4, 0, 2 * M_PI);
    Finish(cr, Colour::Parse("#FF5C7A"), 0.07);
    Line(cr, 0.35, 0.55, 0.75, 0.55, 0.12, {1, 1, 1, 1});
    Line(cr, 0.55, 0.35, 0.55, 0.75, 0.12, {1, 1, 1, 1});
}

void StarShape(cairo_t* cr, const Colour& colour) {
    // The centre sits 0.08 low because a five-pointed star reaches higher above its centre than
    // below. The tips end at about -0.87 and 0.85, which looks centred.
    StarPath(cr, 0, 0.08, 0.95, 0.45, 5);
    Finish(cr, colour);
}

void Coin(cairo_t* cr, const Colour& colour) {
    cairo_arc(cr, 0, 0, 0.9, 0, 2 * M_PI);
    Finish(cr, colour);
    cairo_arc(cr, 0, 0, 0.66, 0, 2 * M_PI);
    SetColour(cr, colour.Darker(0.12));
    cairo_set_line_width(cr, 0.08);
    cairo_stroke(cr);
    StarPath(cr, 0, 0.04, 0.45, 0.2, 5);
    SetColour(cr, colour.Lighter(0.5));
    cairo_fill(cr);
}

// Points right at rotation 0. Cairo's y axis runs downwards, so a positive angle turns it
// clockwise.
void Arrow(cairo_t* cr, const Colour& colour, double rotation) {
    cairo_save(cr);
    cairo_rotate(cr, rotation);
    cairo_move_to(cr, 0.75, 0);
    cairo_line_to(cr, -0.1, -0.8);
    cairo_line_to(cr, -0.1, -0.35);
    cairo_line_to(cr, -0.75, -0.35);
    cairo_line_to(cr, -0.75, 0.35);
    cairo_line_to(cr, -0.1, 0.35);
    cairo_line_to(cr, -0.1, 0.8);
    cairo_close_path(cr);
    // The path is not part of the state that cairo_restore brings back, so the turned arrow
    // survives. Filling it only now keeps the gradient upright, with the light at the top in every
    // direction.
    cairo_restore(cr);
    Finish(cr, colour);
}

void Gear(cairo_t* cr, const Colour& colour) {
    const int teeth = 8;
    cairo_new_sub_path(cr);
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * M_PI * 2 / (teeth * 4);
        // Each tooth takes four points 11.25 degrees apart, two on the outer radius and two on the
        // inner one, which gives a flat top, a sloping flank, a flat gap and another flank.
        const double r = (i % 4 < 2) ? 0.92 : 0.7;
        cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
    // A new sub-path, so that no line joins the rim to the hole.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 0.3, 2 * M_PI, 0);
    // Even-odd filling leaves the inner circle open whichever way it runs. The rule would stay set
    // for later fills, hence the reset after Finish.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Finish(cr, colour);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void Question(cairo_t* cr, const Colour& colour) {
    cairo_move_to(cr, -0.42, -0.35);
    cairo_curve_to(cr, -0.42, -0.95, 0.48, -0.95, 0.45, -0.35);
    cairo_curve_to(cr, 0.43, 0.0, 0.0, 0.0, 0.0, 0.3);
    // The hook is an open curve. Finish would fill its inside, so it is stroked twice instead,
    // with a rim of 0.08 per side.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.42);
    SetColour(cr, InkColour());
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 0.26);
    SetColour(cr, colour);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0.72, 0.17, 0, 2 * M_PI);
    Finish(cr, colour, 0.08);
}

void Info(cairo_t* cr, const Colour& colour) {
    Line(cr, 0, -0.1, 0, 0.75, 0.3, colour);
    cairo_arc(cr, 0, -0.6, 0.2, 0, 2 * M_PI);
    Finish(cr, colour, 0.08);
}

void Check(cairo_t* cr, const Colour& colour) {
    // Both legs form one path: as two calls of Line, the second leg's ink would cut across the
    // first at the corner. The widths 0.5 and 0.32 give the same 0.09 rim as Line.
    cairo_move_to(cr, -0.7, 0.0);
    cairo_line_to(cr, -0.2, 0.5);
    cairo_line_to(cr, 0.75, -0.55);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.5);
    SetColour(cr, InkColour());
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 0.32);
    SetColour(cr, colour);
    cairo_stroke(cr);
}

// The empty box of a check box: where the tick lands once it is selected.
void CheckBox(cairo_t* cr, const Colour& colour) {
    RoundedRectPath(cr, -0.62, -0.62, 1.24, 1.24, 0.22);
    Finish(cr, colour, 0.12);
}

void Cross(cairo_t* cr, const Colour& colour) {
    Line(cr, -0.6, -0.6, 0.6, 0.6, 0.3, colour);
    Line(cr, -0.6, 0.6, 0.6, -0.6, 0.3, colour);
}

void Plus(cairo_t* cr, const Colour& colour) {
    Line(cr, -0.65, 0, 0.65, 0, 0.32, colour);
    Line(cr, 0, -0.65, 0, 0.65, 0.32, colour);
}

void Lock(cairo_t* cr, const Colour& colour) {
    // From pi to 2 pi is the upper half of the circle, as y grows downwards. The arc is built
    // again for the second stroke because cairo_stroke clears the path.
    cairo_arc(cr, 0, -0.25, 0.42, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, 0.34);
    SetColour(cr, InkColour());
    cairo_stroke(cr);
    cairo_arc(cr, 0, -0.25, 0.42, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, 0.18);
    SetColour(cr, colour.Lighter(0.4));
    cairo_stroke(cr);
    // The body's top edge lies where the shackle ends, so it has to be drawn afterwards to finish
    // the joint.
    RoundedRectPath(cr, -0.7, -0.25, 1.4, 1.1, 0.2);
    Finish(cr, colour);
    cairo_arc(cr, 0, 0.22, 0.14, 0, 2 * M_PI);
    SetColour(cr, InkColour());
    cairo_fill(cr);
}

void Shuffle(cairo_t* cr, const Colour& colour) {
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        // The second pass repeats arc and arrowhead turned by half a circle. The arc runs from 198
        // to 333 degrees, and the head sits at 342, just past its end, covering the round cap.
        cairo_rotate(cr, i * M_PI);
        cairo_arc(cr, 0, 0, 0.62, M_PI * 1.1, M_PI * 1.85);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 0.44);
        SetColour(cr, InkColour());
        cairo_stroke(cr);
        cairo_arc(cr, 0, 0, 0.62, M_PI * 1.1, M_PI * 1.85);
        cairo_set_line_width(cr, 0.26);
        SetColour(cr, colour);
        cairo_stroke(cr);
        const double a = M_PI * 1.9;
        const double x = 0.62 * std::cos(a), y = 0.62 * std::sin(a);
        cairo_move_to(cr, x + 0.35, y);
        cairo_line_to(cr, x - 0.3, y - 0.25);
        cairo_line_to(cr, x - 0.05, y + 0.4);
        cairo_close_path(cr);
        Finish(cr, colour, 0.08);
        cairo_restore(cr);
    }
}

void Grid(cairo_t* cr, const Colour& colour) {
    const char* tints[] = {"#FFE81A", "#F0506A", "#A860D8", "#3FD68C"};
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and the whole-number i / 2 the row. Tiles of 0.8 at -0.85 and
        // 0.05 leave a gap of 0.1.
        const double x = (i % 2) * 0.9 - 0.85, y = (i / 2) * 0.9 - 0.85;
        RoundedRectPath(cr, x, y, 0.8, 0.8, 0.2);
        Finish(cr, Colour::Parse(tints[i]).Mixed(colour, 0.15), 0.08);
    }
}

void BlockClear(cairo_t* cr, const Colour& colour) {
    RoundedRectPath(cr, -0.75, -0.75, 1.5, 1.5, 0.3);
    Finish(cr, colour);
    // Turned by 45 degrees, so the four tips point at the block's corners.
    StarPath(cr, 0, 0, 0.55, 0.24, 4, M_PI / 4);
    SetColour(cr, {1, 1, 1, 0.95});
    cairo_fill(cr);
    StarPath(cr, 0.62, -0.62, 0.38, 0.14, 4);
    Finish(cr, Colour::Parse("#FFF4A0"), 0.06);
}

// The experience star alone: experience earned, without the doubling item's mark.
void Experience(cairo_t* cr, const Colour& colour) {
    StarPath(cr, 0, 0.05, 0.98, 0.62, 12);
    Finish(cr, colour);
    StarPath(cr, 0, 0.05, 0.4, 0.2, 4);
    // An outline of width 0 draws nothing, but the stroke call still clears the path.
    Finish(cr, {1, 1, 1, 1}, 0.0);
}

// The doubling item: the experience star with "x2" on it.
void Exp(cairo_t* cr, const Colour& colour) {
    StarPath(cr, 0, 0.05, 0.98, 0.62, 12);
    Finish(cr, colour);
    // "x2": two strokes of an x and a 2 drawn as lines, so no font is needed here
    Line(cr, -0.5, -0.2, -0.1, 0.25, 0.14, {1, 1, 1, 1});
    Line(cr, -0.5, 0.25, -0.1, -0.2, 0.14, {1, 1, 1, 1});
    // The "2" is one continuous path for the same reason as the tick in Check: a single join at
    // the foot, with no ink crossing the colour.
    cairo_move_to(cr, 0.08, -0.12);
    cairo_curve_to(cr, 0.1, -0.4, 0.55, -0.4, 0.5, -0.1);
    cairo_line_to(cr, 0.1, 0.3);
    cairo_line_to(cr, 0.55, 0.3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.3);
    SetColour(cr, InkColour());
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 0.14);
    SetColour(cr, {1, 1, 1, 1});
    cairo_stroke(cr);
}

void Trophy(cairo_t* cr, const Colour& colour) {
    // Runs down the right side and back up the left. The halves mirror each other point for point,
    // so a change to one needs the same change with x negated in the other.
    cairo_move_to(cr, -0.6, -0.8);
    cairo_line_to(cr, 0.6, -0.8);
    cairo_curve_to(cr, 0.6, 0.1, 0.2, 0.25, 0.12, 0.3);
    cairo_line_to(cr, 0.12, 0.55);
    cairo_line_to(cr, 0.45, 0.55);
    cairo_line_to(cr, 0.45, 0.85);
    cairo_line_to(cr, -0.45, 0.85);
    cairo_line_to(cr, -0.45, 0.55);
    cairo_line_to(cr, -0.12, 0.55);
    cairo_line_to(cr, -0.12, 0.3);
    cairo_curve_to(cr, -0.2, 0.25, -0.6, 0.1, -0.6, -0.8);
    cairo_close_path(cr);
    Finish(cr, colour);
    StarPath(cr, 0, -0.35, 0.25, 0.11, 5);
    SetColour(cr, {1, 1, 1, 0.9});
    cairo_fill(cr);
}

void Podium(cairo_t* cr, const Colour& colour) {
    const double heights[] = {0.9, 1.4, 0.6};
    for (int i = 0; i < 3; ++i) {
        const double x = -0.9 + i * 0.6;
        // The steps stand on y = 0.85, so their tops lie at -0.05, -0.55 and 0.25. Only the middle
        // one takes the colour undiluted.
        RoundedRectPath(cr, x, 0.85 - heights[i], 0.6, heights[i], 0.08);
        Finish(cr, i == 1 ? colour : colour.Lighter(0.3), 0.08);
    }
    StarPath(cr, 0, -0.78, 0.22, 0.1, 5);
    Finish(cr, Colour::Parse("#FFE81A"), 0.06);
}

void Medal(cairo_t* cr, const Colour& colour) {
    // The ribbon ends at -0.1 and the disc begins at -0.2, so the disc drawn later hides the
    // ribbon's lower edge.
    cairo_move_to(cr, -0.45, -0.95);
    cairo_line_to(cr, -0.1, -0.1);
    cairo_line_to(cr, 0.1, -0.1);
    cairo_line_to(cr, 0.45, -0.95);
    cairo_close_path(cr);
    Finish(cr, Colour::Parse("#4FA8F0"), 0.07);
    cairo_arc(cr, 0, 0.35, 0.55, 0, 2 * M_PI);
    Finish(cr, colour);
    StarPath(cr, 0, 0.38, 0.32, 0.14, 5);
    SetColour(cr, {1, 1, 1, 0.9});
    cairo_fill(cr);
}

void Chain(cairo_t* cr, const Colour& colour) {
    for (int i = 0; i < 3; ++i) {
        StarPath(cr, -0.6 + i * 0.6, 0.25 - i * 0.35, 0.38, 0.17, 5);
        Finish(cr, colour, 0.07);
    }
}

void Flower(cairo_t* cr, const Colour& colour) {
    for (int i = 0; i < 5; ++i) {
        // Petals are 72 degrees apart, and the quarter turn back puts the first one at the top.
        // Each is finished on its own, so outlines show where they overlap, and the centre disc
        // covers the inner crossings.
        const double a = i * 2 * M_PI / 5 - M_PI / 2;
        cairo_arc(cr, 0.48 * std::cos(a), 0.48 * std::sin(a), 0.42, 0, 2 * M_PI);
        Finish(cr, colour, 0.07);
    }
    cairo_arc(cr, 0, 0, 0.3, 0, 2 * M_PI);
    Finish(cr, Colour::Parse("#FFE81A"), 0.07);
}

void Balloon(cairo_t* cr, const Colour& colour) {
    RoundedRectPath(cr, -0.95, -0.75, 1.9, 1.2, 0.35);
    cairo_move_to(cr, -0.3, 0.4);
    cairo_line_to(cr, -0.55, 0.9);
    cairo_line_to(cr, 0.1, 0.42);
    Finish(cr, colour);
}

void Mobile(cairo_t* cr, const Colour& colour) {
    RoundedRectPath(cr, -0.5, -0.9, 1.0, 1.8, 0.18);
    Finish(cr, colour);
    RoundedRectPath(cr, -0.36, -0.7, 0.72, 1.2, 0.06);
    SetColour(cr, Colour::Parse("#BFE6FF"));
    cairo_fill(cr);
    // Drawn at full size, so the arrow head is wider than the phone and overlaps both its sides.
    Arrow(cr, Colour::Parse("#5BD66B"), -M_PI / 2);
}

void Mission(cairo_t* cr, const Colour& colour) {
    RoundedRectPath(cr, -0.65, -0.85, 1.3, 1.7, 0.15);
    // The sheet keeps a fixed paper colour; the caller's colour goes to the tick and the line
    // below it.
    Finish(cr, Colour::Parse("#FFF7E8"));
    cairo_save(cr);
    cairo_translate(cr, 0, -0.15);
    cairo_scale(cr, 0.6, 0.6);
    Check(cr, colour);
    cairo_restore(cr);
    Line(cr, -0.35, 0.55, 0.35, 0.55, 0.1, colour.Darker(0.2));
}

void Pause(cairo_t* cr, const Colour& colour) {
    RoundedRectPath(cr, -0.55, -0.7, 0.38, 1.4, 0.12);
    RoundedRectPath(cr, 0.17, -0.7, 0.38, 1.4, 0.12);
    Finish(cr, colour);
}

void Play(cairo_t* cr, const Colour& colour) {
    // The triangle's centre of mass lies near x = -0.05, so it looks centred although it reaches
    // further right.
    cairo_move_to(cr, -0.45, -0.75);
    cairo_line_to(cr, 0.75, 0);
    cairo_line_to(cr, -0.45, 0.75);
    cairo_close_path(cr);
    Finish(cr, colour);
}

void Home(cairo_t* cr, const Colour& colour) {
    cairo_move_to(cr, 0, -0.85);
    cairo_line_to(cr, 0.85, -0.05);
    cairo_line_to(cr, 0.6, -0.05);
    cairo_line_to(cr, 0.6, 0.8);
    cairo_line_to(cr, -0.6, 0.8);
    cairo_line_to(cr, -0.6, -0.05);
    cairo_line_to(cr, -0.85, -0.05);
    cairo_close_path(cr);
    Finish(cr, colour);
}

void Heart(cairo_t* cr, const Colour& colour) {
    cairo_move_to(cr, 0, 0.85);
    // Control points may lie outside the unit box; the curve itself only reaches about 0.69 to
    // each side.
    cairo_curve_to(cr, -1.2, 0.0, -0.6, -1.0, 0, -0.35);
    cairo_curve_to(cr, 0.6, -1.0, 1.2, 0.0, 0, 0.85);
    Finish(cr, colour);
}

void Gift(cairo_t* cr, const Colour& colour) {
    RoundedRectPath(cr, -0.8, -0.3, 1.6, 1.15, 0.12);
    Finish(cr, colour);
    // The lid overlaps the box's top edge by 0.08 and sticks out 0.1 at both sides, so it is drawn
    // after the box.
    RoundedRectPath(cr, -0.9, -0.6, 1.8, 0.38, 0.1);
    Finish(cr, colour.Lighter(0.15));
    Line(cr, 0, -0.6, 0, 0.85, 0.22, Colour::Parse("#FFE81A"));
    cairo_arc(cr, -0.25, -0.78, 0.2, 0, 2 * M_PI);
    cairo_arc(cr, 0.25, -0.78, 0.2, 0, 2 * M_PI);
    Finish(cr, Colour::Parse("#FFE81A"), 0.07);
}

void Note(cairo_t* cr, const Colour& colour) {
    Line(cr, 0.3, -0.8, 0.3, 0.45, 0.16, colour);
    Line(cr, 0.3, -0.8, 0.7, -0.55, 0.16, colour);
    cairo_save(cr);
    cairo_translate(cr, 0.0, 0.5);
    // The uneven scale turns a unit circle into the oval head. It is undone before Finish, since a
    // pen stretched the same way would give an outline of uneven thickness.
    cairo_scale(cr, 0.42, 0.32);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    Finish(cr, colour);
}

void Vibrate(cairo_t* cr, const Colour& colour) {
    RoundedRectPath(cr, -0.35, -0.75, 0.7, 1.5, 0.14);
    Finish(cr, colour);
    // A step of 2 visits only -1 and 1, which mirrors the bars to both sides of the phone.
    for (int side = -1; side <= 1; side += 2) {
        Line(cr, side * 0.6, -0.35, side * 0.6, 0.35, 0.1, colour);
        Line(cr, side * 0.85, -0.2, side * 0.85, 0.2, 0.1, colour);
    }
}

void Envelope(cairo_t* cr, const Colour& colour) {
    RoundedRectPath(cr, -0.9, -0.6, 1.8, 1.2, 0.12);
    Finish(cr, colour);
    cairo_move_to(cr, -0.85, -0.52);
    cairo_line_to(cr, 0, 0.12);
    cairo_line_to(cr, 0.85, -0.52);
    // The flap is an open V without a fill, stroked at the same 0.09 as the envelope's outline.
    SetColour(cr, InkColour());
    cairo_set_line_width(cr, 0.09);
    cairo_stroke(cr);
}

// The four arrows share one function, and their lambdas only fix the angle. A new symbol needs
// just an entry here; SymbolNames picks it up from the table.
const std::map<std::string, SymbolFn>& Table() {
    static const std::map<std::string, SymbolFn> table = {
        {"clock", Clock},
        {"snowflake", Snowflake},
        {"bomb", Bomb},
        {"bomb-plus", BombPlus},
        {"star", StarShape},
        {"coin", Coin},
        {"arrow-right", [](cairo_t* cr, const Colour& c) { Arrow(cr, c, 0); }},
        {"arrow-left", [](cairo_t* cr, const Colour& c) { Arrow(cr, c, M_PI); }},
        {"arrow-up", [](cairo_t* cr, const Colour& c) { Arrow(cr, c, -M_PI / 2); }},
        {"arrow-down", [](cairo_t* cr, const Colour& c) { Arrow(cr, c, M_PI / 2); }},
        {"gear", Gear},
        {"question", Question},
        {"info", Info},
        {"check", Check},
        {"checkbox", CheckBox},
        {"cross", Cross},
        {"plus", Plus},
        {"lock", Lock},
        {"shuffle", Shuffle},
        {"grid", Grid},
        {"block-clear", BlockClear},
        {"exp", Exp},
        {"experience", Experience},
        {"trophy", Trophy},
        {"podium", Podium},
        {"medal", Medal},
        {"chain", Chain},
        {"flower", Flower},
        {"balloon", Balloon},
        {"mobile", Mobile},
        {"mission", Mission},
        {"pause", Pause},
        {"play", Play},
        {"home", Home},
        {"heart", Heart},
        {"gift", Gift},
        {"note", Note},
        {"vibrate", Vibrate},
        {"envelope", Envelope},
    };
    return table;
}

}  // namespace

// An unknown name returns false before the context is touched, which leaves the error message to
// the caller. `size` is the full side of the unit box, two units long, hence the halving: at size
// 60 one unit is 30 and the usual outline is 2.7 thick.
bool DrawSymbol(cairo_t* cr, const std::string& name, double cx, double cy, double size,
                const Colour& colour) {
    const auto found = Table().find(name);
    if (found == Table().end())
        return false;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size / 2, size / 2);
    // cairo_save does not cover the path, so a leftover from the caller would be filled together
    // with the symbol's first shape. The second call does the same for whatever the caller draws
    // next. A path the caller was building is therefore lost.
    cairo_new_path(cr);
    found->second(cr, colour);
    cairo_new_path(cr);
    cairo_restore(cr);
    return true;
}

// Sorted by name because the table is a map, beginning with "arrow-down".
std::string SymbolNames() {
    std::string names;
    for (const auto& [name, fn] : Table())
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

}  // namespace quorvane::assetgen
