/*
 * Turns one parsed recipe into a cairo image. DrawPicture looks the kind up in a table of drawing
 * functions, lets that function paint into an off-screen group, adds the board, symbol and text
 * overlays on top, and then puts the group on the surface, tinted when the recipe is pressed or
 * disabled. Kind and overlays share one Canvas, whose width and height are the measure for
 * positions given as shares. An unknown kind, a missing size or an unknown symbol ends in Fail,
 * whose exception starts with the recipe's source line.
 */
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
#include "tools/assetgen/PictureKinds.h"
#include "tools/assetgen/Symbols.h"

namespace quorvane::assetgen {
namespace {

using namespace art;

// Built on first use and then kept. A new kind needs an entry here besides its function; the list
// in the error message follows from the table.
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
        {"sign", Sign},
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
    // A trailing '/' adds no row, but an empty row between two slashes counts and keeps its
    // height.
    for (std::string row; std::getline(text, row, '/');)
        rows.push_back(row);
    // The widest row sets the board's width. Shorter rows start at the same left edge, so their
    // missing cells stay empty at the right.
    size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    const double cell = r.Number("boardcell", 96);
    // Three columns of 96 on a picture 640 wide give 320 - 144 = 176 as the left edge. `cell` is a
    // double, so an odd column count is halved without rounding.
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
    // Two passes over the same points: a wide see-through yellow band first, then a narrow white
    // core on top of it.
    for (const auto& [width, colour] : {std::pair{cell * 0.2, Colour{1, 0.9, 0.3, 0.55}},
                                        std::pair{cell * 0.08, Colour{1, 1, 1, 0.95}}}) {
        // A single point makes no line, so a chain of fewer than two steps draws nothing.
        if (points.size() < 2)
            break;
        // The path must start empty: the first cairo_line_to then acts as a move, and the line
        // does not begin at some earlier shape.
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
            // Each piece gets a small recipe of its own, so the page's parameters do not leak into
            // it. The source is copied so that errors in a piece still name the page's line.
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
                // Leaving here, before cairo_save, keeps save and restore paired for empty cells.
                continue;
            }
            cairo_save(c.cr);
            // The kind functions draw from their top left corner, so the origin moves back by half
            // of the 0.9 cell piece. With a cell of 96 the piece is 86.4 wide and 4.8 stay free on
            // each side.
            cairo_translate(c.cr, at.first - cell * 0.45, at.second - cell * 0.45);
            Canvas sub{c.cr, piece, c.fonts, cell * 0.9, cell * 0.9};
            draw(sub);
            if (kind == 'C') {
                Recipe coin;
                coin.params["tier"] = "2";
                // Still in the piece's coordinates: the coin runs from 0.5 to 0.9 of a cell both
                // ways and so ends flush with the star's lower right corner.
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
        // Measured by the shorter side, so a 200x100 picture gets a symbol of 60 by default.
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
    // The defaults build on each other, so the order matters: size sets the outline width, and
    // that decides about the shadow. A picture 88 high gets size 36.96, an outline of about 3.3
    // and a shadow of about 2.2; from about 115 high the size stays at 48.
    style.size = r.Number("textsize", std::min(c.h * 0.42, 48.0));
    style.fill = r.Colours("textcolour", {1, 1, 1, 1});
    style.fillBottom = r.Colours("textcolour2", style.fill.Darker(0.06));
    style.outline = r.Colours("textoutline", InkColour());
    style.outlineWidth = r.Number("textoutlinewidth", std::max(1.5, style.size * 0.09));
    // Setting the outline width to 0 also drops the default shadow; "textshadow" can still ask for
    // one.
    style.shadowOffset = r.Number("textshadow", style.outlineWidth > 0 ? style.size * 0.06 : 0);
    style.maxWidth = c.w * r.Number("textwidth", 0.88);
    style.lineSpacing = r.Number("linespacing", 1.3);
    DrawText(c.cr, c.fonts, style, r.Text("text"), c.w * r.Number("textx", 0.5),
             c.h * r.Number("texty", 0.5));
}

// Pressed and disabled forms darken or grey whatever the kind drew, inside its own outline.
void Tint(cairo_t* cr, cairo_pattern_t* drawn, const Colour& tint) {
    // The mask uses the alpha of what was drawn: clear pixels stay clear, and a half covered edge
    // pixel takes half the tint.
    SetColour(cr, tint);
    cairo_mask(cr, drawn);
}

}  // namespace

// The caller owns the returned surface and must release it with cairo_surface_destroy.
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
    // The group catches the whole drawing so that its alpha can serve as the tint's mask later.
    // Pushing it also saves the cairo state, so the shifts and scaling below end with the pop.
    cairo_push_group(cr);
    if (pressed) {
        // pushed in: a little smaller and lower
        cairo_translate(cr, canvas.w * 0.03, canvas.h * 0.05);
        // For 220x88 the drawing spans 6.6 to 213.4 across, which is centred, and 4.4 to 87.12
        // down, which leaves it low.
        cairo_scale(cr, 0.94, 0.94);
    }
    // Clear space above the drawing, for a picture that rests partly above the screen's top
    // edge (the ready screen's upgrade window stops 10 points past it).
    const double marginTop = recipe.Number("margintop", 0);
    // A margin as high as the picture would leave no room and is ignored. Otherwise the height
    // shrinks too, so the kind and the overlays lay themselves out in what remains.
    if (marginTop > 0 && marginTop < canvas.h) {
        cairo_translate(cr, 0, marginTop);
        canvas.h -= marginTop;
    }
    kind->second(canvas);
    DrawOverlays(canvas);
    // Kept as a pattern because it is used more than once: as the source here and as the mask in
    // Tint.
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> drawn(cairo_pop_group(cr),
                                                                             cairo_pattern_destroy);
    cairo_set_source(cr, drawn.get());
    cairo_paint(cr);
    if (pressed)
        Tint(cr, drawn.get(), Colour{0.1, 0.02, 0.2, 0.22});
    if (disabled)
        Tint(cr, drawn.get(), Colour{0.55, 0.55, 0.6, 0.6});
    // A cairo context keeps its first error and ignores later drawing, so one check at the end
    // covers the calls before it.
    const cairo_status_t status = cairo_status(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        Fail(recipe, std::string("cairo: ") + cairo_status_to_string(status));
    }
    return surface.release();
}

// The names come in the map's sorted order, beginning "background, banner, bar".
std::string PictureKindNames() {
    std::string names;
    for (const auto& [name, fn] : Kinds())
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

}  // namespace quorvane::assetgen
