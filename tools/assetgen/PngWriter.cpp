/*
 * Turns pixel arrays, cairo surfaces and text into files on disk, making the parent folders first.
 * The pixel route builds a temporary cairo surface, fills it and hands it to the surface route, so
 * both PNG routes share one write and one error message. Surfaces passed in by a caller stay the
 * caller's to destroy.
 */
#include "tools/assetgen/PngWriter.h"

#include <fstream>
#include <stdexcept>

namespace quorvane::assetgen {
namespace {

void MakeParent(const std::filesystem::path& path) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
}

}  // namespace

void WriteSurfacePng(const std::filesystem::path& path, cairo_surface_t* surface) {
    MakeParent(path);
    // cairo's PNG writer stores no time stamp, so equal pixels give equal files.
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// `pixels` must hold at least width * height entries, as nothing here checks its size.
void WritePng(const std::filesystem::path& path, const std::vector<uint32_t>& pixels, int width,
              int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes and may exceed width * 4, so row starts come from it.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            const uint32_t a = p >> 24;
            // cairo keeps premultiplied colour
            const auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            // Adding 127 rounds to nearest: colour 200 at alpha 128 gives 25727 / 255 = 100.
            row[x] = (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) |
                     pre(p & 0xFF);
        }
    }
    cairo_surface_mark_dirty(surface);
    // The surface is released on both ways out, and the error still reaches the caller.
    try {
        WriteSurfacePng(path, surface);
    } catch (...) {
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_surface_destroy(surface);
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    MakeParent(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace quorvane::assetgen
