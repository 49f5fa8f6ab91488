/*
 * Builds the shapes, gradients and lettering that pictures are made of, straight on a cairo
 * context. The path functions add a closed outline and leave filling or stroking to the caller,
 * while the glow and gloss functions add their own ellipse and fill it at once. All of them work
 * on the context's shared state: the source colour, line width and font they set stay set
 * afterwards. Text is measured, shrunk if needed, and then drawn as outlines in the order shadow,
 * outline, fill.
 */
#include "tools/assetgen/Painter.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace quorvane::assetgen {

Colour InkColour() {
    return Colour::Parse("#3A2270");
}

void SetColour(cairo_t* cr, const Colour& colour) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
}

void RoundedRectPath(cairo_t* cr, double x, double y, double width, double height, double radius) {
    // Keeps opposite corners from overlapping: a 100x20 box asked for radius 24 gets 10, which
    // gives round ends.
    radius = std::min({radius, width / 2, height / 2});
    // Forgets the current point, so that no line is drawn from an earlier shape to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outerRadius, double innerRadius, int points,
              double rotationRadians) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double radius = i % 2 == 0 ? outerRadius : innerRadius;
        // Tips and notches alternate at equal steps: 5 points give 10 corners 36 degrees apart. As
        // y grows downwards, minus a quarter turn puts corner 0 at the top.
        const double angle = rotationRadians - M_PI / 2 + i * M_PI / points;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

void FillVertical(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    // The context takes its own reference to the gradient, so the destroy below gives up just this
    // function's one.
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
}

// The circle joins whatever path is already pending and is filled with it, so call this with an
// empty path.
void Glow(cairo_t* cr, double cx, double cy, double radius, const Colour& colour) {
    cairo_pattern_t* gradient = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(gradient, 0, colour.r, colour.g, colour.b, colour.a);
    // An even fade would still have 65% of the alpha here; 55% makes the glow drop faster near its
    // middle.
    cairo_pattern_add_color_stop_rgba(gradient, 0.35, colour.r, colour.g, colour.b,
                                      colour.a * 0.55);
    cairo_pattern_add_color_stop_rgba(gradient, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, gradient);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void Gloss(cairo_t* cr, double x, double y, double width, double height, double strength) {
    cairo_save(cr);
    cairo_translate(cr, x + width / 2, y + height * 0.3);
    cairo_scale(cr, width * 0.38, height * 0.2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore, so the unit circle stays an ellipse while the gradient below
    // is set in the caller's coordinates. The ellipse spans 0.1 to 0.5 of the height, just as the
    // gradient does.
    cairo_restore(cr);
    cairo_pattern_t* gradient =
        cairo_pattern_create_linear(0, y + height * 0.1, 0, y + height * 0.5);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 1, 1, strength);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    // Empty text still counts as one line, because DrawText computes lines.size() - 1 on an
    // unsigned value.
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

void SelectFont(cairo_t* cr, Fonts& fonts, const TextStyle& style, double size) {
    cairo_set_font_face(cr, fonts.CairoFace(style.font));
    cairo_set_font_size(cr, size);
    // No hinting: the same outlines on every machine with the same font file.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Unrounded advances grow in step with the size, which is why DrawText can fit a text with a
    // single rescale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace

void DrawText(cairo_t* cr, Fonts& fonts, const TextStyle& style, const std::string& text, double cx,
              double cy) {
    const std::vector<std::string> lines = Lines(text);
    double size = style.size;
    SelectFont(cr, fonts, style, size);
    double widest = 0;
    for (const auto& line : lines) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, line.c_str(), &extents);
        widest = std::max(widest, extents.x_advance);
    }
    // A 240 wide line with an outline of 5 needs 250; with a limit of 200 the size is multiplied
    // by 0.8. The outline and shadow keep their widths.
    if (style.maxWidth > 0 && widest + style.outlineWidth * 2 > style.maxWidth) {
        size *= style.maxWidth / (widest + style.outlineWidth * 2);
        SelectFont(cr, fonts, style, size);
    }
    const double lineHeight = size * style.lineSpacing;
    const double blockTop = cy - lineHeight * (lines.size() - 1) / 2;
    // The visual middle of capitals and Hangul sits about 0.36 em above the baseline.
    const double baselineShift = size * 0.36;
    // Replaces the current path with all the lines, moved down by dy. It runs again after the
    // shadow, whose fill uses up the path.
    const auto layPath = [&](double dy) {
        cairo_new_path(cr);
        for (size_t i = 0; i < lines.size(); ++i) {
            cairo_text_extents_t extents;
            cairo_text_extents(cr, lines[i].c_str(), &extents);
            cairo_move_to(cr, cx - extents.x_advance / 2,
                          blockTop + i * lineHeight + baselineShift + dy);
            cairo_text_path(cr, lines[i].c_str());
        }
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (style.shadowOffset > 0) {
        layPath(style.shadowOffset);
        SetColour(cr, style.outline.WithAlpha(style.outline.a * 0.45));
        cairo_set_line_width(cr, style.outlineWidth * 2 + 1);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    layPath(0);
    if (style.outlineWidth > 0) {
        SetColour(cr, style.outline);
        // A stroke is centred on the glyph edge, so double the width leaves outlineWidth outside;
        // the fill goes over the inner half.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    // One gradient runs over the whole block, from above the first line to below the last, rather
    // than restarting on every line.
    const double top = blockTop - size * 0.5;
    const double bottom = blockTop + lineHeight * (lines.size() - 1) + size * 0.45;
    FillVertical(cr, top, bottom, style.fill, style.fillBottom);
    // FillVertical keeps the path, so it is dropped here; otherwise the caller's next shape would
    // include the letters.
    cairo_new_path(cr);
}

}  // namespace quorvane::assetgen
