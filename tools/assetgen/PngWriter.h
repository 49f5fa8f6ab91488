#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::assetgen {

// Output files of the generator. Each creates the missing parent folders and throws
// std::runtime_error naming the path when the write fails.

// Straight (not premultiplied) pixels as 0xAARRGGBB, row by row.
void WritePng(const std::filesystem::path& path, const std::vector<uint32_t>& pixels, int width,
              int height);
void WriteSurfacePng(const std::filesystem::path& path, cairo_surface_t* surface);
void WriteTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace quorvane::assetgen
