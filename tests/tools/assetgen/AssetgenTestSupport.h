/*
 * Runs the asset generator on the project's recipes and reads its PNG output back through cairo.
 * Tests call GenerateInto with a temporary folder, then open pictures from it with PngImage,
 * checking Valid before they ask for pixels.
 */
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tools/assetgen/Generator.h"

// Shared by the asset generator's tests: generating (part of) the real recipes into a
// temporary tree, and reading back what was made.
namespace quorvane::assetgen::support {

inline std::filesystem::path AssetsSource() {
    return QUORVANE_ASSETS_SOURCE_DIR;
}

inline GenerateCounts GenerateInto(const std::string& out,
                                   std::function<bool(const std::string&)> only = {}) {
    return Generate({AssetsSource(), QUORVANE_NANUM_FONT_DIR, out, std::move(only)});
}

inline bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test comes first: without it the subtraction would wrap around for a text shorter
    // than the tail.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A PNG's pixel at (x, y) as straight 0..255 channels; alpha 0 gives zeros.
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

class PngImage {
public:
    // On a failed load cairo returns a surface in an error state, not null, so the destructor can
    // release it either way.
    explicit PngImage(const std::filesystem::path& file)
        : m_surface(cairo_image_surface_create_from_png(file.c_str())) {}
    ~PngImage() { cairo_surface_destroy(m_surface); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    bool Valid() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(m_surface); }
    int Height() const { return cairo_image_surface_get_height(m_surface); }
    // x and y must lie inside the picture; they are not checked here.
    Pixel At(int x, int y) const {
        cairo_surface_flush(m_surface);
        const unsigned char* row =
            cairo_image_surface_get_data(m_surface) +
            static_cast<size_t>(y) * cairo_image_surface_get_stride(m_surface);
        const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        const int a = static_cast<int>(p >> 24);
        if (a == 0)
            return {};
        // Cairo stores colours multiplied by alpha; this divides it out with rounding, so c = 64
        // at a = 128 gives (16320 + 64) / 128 = 128.
        const auto straight = [a](uint32_t c) { return static_cast<int>((c * 255 + a / 2) / a); };
        return {straight((p >> 16) & 0xFF), straight((p >> 8) & 0xFF), straight(p & 0xFF), a};
    }

private:
    cairo_surface_t* m_surface;
};

}  // namespace quorvane::assetgen::support
