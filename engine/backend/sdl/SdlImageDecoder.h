#pragma once

// The pixel decoder the SDL backend installs into engine::Image: SDL2_image decodes the PNG
// bytes that Image already read and checked, so textures loaded afterwards (at once or on
// the texture cache's loader threads) carry their RGBA pixels.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/textures/Image.h"

namespace engine {

// Decodes PNG data into straight-alpha RGBA8, rows top to bottom. False when SDL2_image
// cannot decode it or its size differs from the header's. Thread-safe.
bool decodePngWithSdlImage(const uint8_t* data, size_t length, const PngHeader& header,
                           std::vector<uint8_t>& rgba);

// Initialises SDL2_image's PNG support (once, on the calling thread, before loader threads
// decode) and installs decodePngWithSdlImage as Image's pixel decoder.
void installSdlImageDecoder();

}  // namespace engine
