/*
 * Renders review pictures from a generated tree: first a board page composed of named game
 * pictures, then numbered pages of labelled thumbnails. WriteContactSheet lists and sorts the PNG
 * files before it draws, so an empty tree fails before any output is written. Pictures go through
 * PlaceFile, which loads, scales and releases one image at a time, and WritePage takes over each
 * finished surface.
 */
#include "tools/assetgen/ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Painter.h"
#include "tools/assetgen/PngWriter.h"

namespace quorvane::assetgen {
namespace fs = std::filesystem;
namespace {

constexpr int kCell = 150;
constexpr int kLabel = 26;
constexpr int kColumns = 12;
constexpr int kRowsPerPage = 8;
constexpr int kBoardHeight = 1000;

// Returns null if the file can't be read as a PNG. Cairo reports failure through an error surface,
// not a null pointer, so the status has to be tested and that surface released too. On success the
// caller owns the result.
cairo_surface_t* Load(const fs::path& file) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

// Draws an image scaled to fit a box, centred.
void Place(cairo_t* cr, cairo_surface_t* image, double x, double y, double w, double h,
           double maxScale = 1.0) {
    const double iw = cairo_image_surface_get_width(image);
    const double ih = cairo_image_surface_get_height(image);
    // The tightest limit wins, which keeps the proportions. A 300 x 100 image in a 150 x 150 box
    // gets min(0.5, 1.5, 1) = 0.5, so it is drawn 150 x 50 and starts 50 down. The default limit
    // of 1 keeps small images from being enlarged.
    const double scale = std::min({w / iw, h / ih, maxScale});
    cairo_save(cr);
    // The move comes before the scaling so that the offsets stay in page units.
    cairo_translate(cr, x + (w - iw * scale) / 2, y + (h - ih * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A picture that can't be loaded leaves its place blank, so an incomplete tree still yields a
// sheet.
void PlaceFile(cairo_t* cr, const fs::path& file, double x, double y, double w, double h,
               double maxScale = 1.0) {
    if (cairo_surface_t* image = Load(file)) {
        Place(cr, image, x, y, w, h, maxScale);
        cairo_surface_destroy(image);
    }
}

// A 5 x 6 board at half scale (cells of 72) with a traced chain, a bomb and coins.
void MockBoard(cairo_t* cr, const fs::path& tree) {
    const fs::path textures = tree / "android/textures";
    PlaceFile(cr, tree / "android/json/union/img_bg.png", 0, 0, 560, kBoardHeight);
    PlaceFile(cr, tree / "android/json/play_ui/ui_top_score_bar.png", 20, 20, 330, 70);
    PlaceFile(cr, tree / "android/json/play_ui/ui_top_coin_bar.png", 360, 20, 180, 70);
    PlaceFile(cr, tree / "android/json/play_ui/img_time_box.png", 20, 100, 520, 60);
    // Numbers below 10 pick the object_N picture; 10 stands for the bomb.
    const int layout[6][5] = {{0, 1, 2, 3, 4}, {1, 1, 4, 0, 2}, {3, 1, 10, 4, 2},
                              {0, 2, 3, 3, 4}, {4, 0, 3, 1, 1}, {2, 4, 0, 2, 0}};
    const double left = 100, top = 200, cell = 72;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 5; ++column) {
            const int type = layout[row][column];
            // Picks the four touching cells of type 1 at the upper left: row 0 column 1, both in
            // row 1, and row 2 column 1. Changing the layout there changes the chain.
            const bool chained = (type == 1 && row <= 2 && column <= 1);
            std::string name = type >= 10 ? "object_bomb_1.png"
                               : chained  ? "object_s_" + std::to_string(type) + ".png"
                                          : "object_" + std::to_string(type) + ".png";
            // The limit of 0.5 keeps the pieces at a common scale: a 144 pixel picture fills the
            // 72 pixel cell, and a smaller one stays proportionally smaller.
            PlaceFile(cr, textures / name, left + column * cell, top + row * cell, cell, cell, 0.5);
        }
    }
    PlaceFile(cr, textures / "coin_2.png", left + 3 * cell + 40, top + 4 * cell + 40, 30, 30);
    PlaceFile(cr, textures / "img_flag.png", left + 1 * cell + 20, top - 10, 40, 40);
    PlaceFile(cr, textures / "bar_ready.png", 20, 700, 520, 140);
    PlaceFile(cr, tree / "android/json/play_ui/img_bottom_bar.png", 0, 880, 560, 110);
    // the other screens' centre pieces
    PlaceFile(cr, tree / "android/json/rank/img_rank_main_bg.png", 580, 0, 560, kBoardHeight);
    PlaceFile(cr, tree / "android/json/title/img_title_bg.png", 1160, 0, 560, kBoardHeight);
    PlaceFile(cr, tree / "android/json/title/img_title.png", 1180, 150, 520, 300);
    PlaceFile(cr, tree / "android/json/ready_game/img_ready_game_bg.png", 1740, 0, 560,
              kBoardHeight);
    PlaceFile(cr, tree / "android/json/union/img_popup_frame.png", 2320, 100, 540, 600);
    PlaceFile(cr, tree / "android/json/union/bt_ok_00.png", 2400, 720, 180, 80);
    PlaceFile(cr, tree / "android/json/union/bt_cancel_00.png", 2600, 720, 180, 80);
}

void Checkerboard(cairo_t* cr, double x, double y) {
    for (int cy = 0; cy < kCell; cy += 15) {
        for (int cx = 0; cx < kCell; cx += 15) {
            // Both offsets are multiples of 15, so their sum divided by 15 is the square's
            // diagonal number, and its parity alternates between neighbours.
            const bool dark = ((cx + cy) / 15) % 2 == 0;
            cairo_rectangle(cr, x + cx, y + cy, 15, 15);
            cairo_set_source_rgb(cr, dark ? 0.55 : 0.7, dark ? 0.55 : 0.7, dark ? 0.6 : 0.75);
            cairo_fill(cr);
        }
    }
}

// Writes and releases one page.
void WritePage(const fs::path& path, cairo_surface_t* page) {
    // Writing can throw, so the surface is released on both paths; callers must not use or destroy
    // it afterwards.
    try {
        WriteSurfacePng(path, page);
    } catch (...) {
        cairo_surface_destroy(page);
        throw;
    }
    cairo_surface_destroy(page);
}

}  // namespace

void WriteContactSheet(const fs::path& tree, const fs::path& fontFolder, const fs::path& outPng) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            files.push_back(entry.path());
    }
    if (files.empty())
        throw std::runtime_error("no PNG files under " + tree.string());
    // Directory iteration has no promised order; sorting keeps thumbnails on the same pages from
    // run to run.
    std::sort(files.begin(), files.end());

    cairo_surface_t* board = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2900, kBoardHeight);
    cairo_t* cr = cairo_create(board);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.2);
    cairo_paint(cr);
    MockBoard(cr, tree);
    cairo_destroy(cr);
    // The file list is already complete, so this run's own pages don't turn up among the
    // thumbnails even when the output lies inside the tree.
    WritePage(outPng, board);

    Fonts fonts(fontFolder);
    TextStyle label;
    label.font = "NanumGothic.ttf";
    label.size = 11;
    label.maxWidth = kCell - 4;
    const size_t perPage = kColumns * kRowsPerPage;
    // A page holds 12 * 8 = 96 thumbnails, so 200 files make pages 1 to 3 with 96, 96 and 8. The
    // last page keeps its full size.
    for (size_t first = 0, page = 1; first < files.size(); first += perPage, ++page) {
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumns * kCell,
                                                            kRowsPerPage * (kCell + kLabel));
        cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 0.16, 0.16, 0.2);
        cairo_paint(cr);
        for (size_t i = first; i < std::min(files.size(), first + perPage); ++i) {
            // Position within the page gives column and row: the entry at offset 14 lands in
            // column 2, row 1, at x = 300, y = 176.
            const double x = static_cast<double>((i - first) % kColumns) * kCell;
            const double y = static_cast<double>((i - first) / kColumns) * (kCell + kLabel);
            Checkerboard(cr, x, y);
            PlaceFile(cr, files[i], x + 3, y + 3, kCell - 6, kCell - 6);
            DrawText(
                cr, fonts, label,
                files[i].parent_path().filename().string() + "/" + files[i].filename().string(),
                x + kCell / 2.0, y + kCell + 10);
        }
        cairo_destroy(cr);
        // Only the file name changes, so the pages sit beside the board: art/sheet.png leads to
        // art/sheet-1.png.
        fs::path pagePath = outPng;
        pagePath.replace_filename(outPng.stem().string() + "-" + std::to_string(page) +
                                  outPng.extension().string());
        WritePage(pagePath, sheet);
    }
}

}  // namespace quorvane::assetgen
