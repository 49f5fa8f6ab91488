/*
 * Turns PNG bytes in memory into tightly packed RGBA rows through SDL2_image, and registers that
 * function as Image's pixel decoder once the library is initialised.
 */
#include "engine/backend/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace engine {

bool decodePngWithSdlImage(const uint8_t* data, size_t length, const PngHeader& header,
                           std::vector<uint8_t>& rgba) {
    // SDL takes the length as an int, so anything above INT32_MAX is refused before the cast.
    if (!data || length == 0 || length > static_cast<size_t>(INT32_MAX)) {
        return false;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(length));
    if (!stream) {
        return false;
    }
    // The 1 hands the stream to SDL2_image, which closes it on success and on failure alike, so no
    // return below has to.
    SDL_Surface* decoded = IMG_LoadTyped_RW(stream, 1, "PNG");
    if (!decoded) {
        return false;
    }
    // RGBA32 means the byte order R, G, B, A on any processor; palette and grey images are brought
    // to it as well.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!converted) {
        return false;
    }
    // The output is resized only after this check, so a failed decode leaves the caller's vector
    // as it was.
    const bool sizeMatches = static_cast<uint32_t>(converted->w) == header.width &&
                             static_cast<uint32_t>(converted->h) == header.height;
    if (sizeMatches) {
        const size_t rowBytes = static_cast<size_t>(converted->w) * 4;
        rgba.resize(rowBytes * static_cast<size_t>(converted->h));
        const auto* source = static_cast<const uint8_t*>(converted->pixels);
        // Rows are copied one by one because a surface's pitch may be larger than width * 4, and
        // the result must have no padding.
        for (int row = 0; row < converted->h; ++row) {
            std::memcpy(rgba.data() + rowBytes * static_cast<size_t>(row),
                        source + static_cast<size_t>(converted->pitch) * static_cast<size_t>(row),
                        rowBytes);
        }
    }
    SDL_FreeSurface(converted);
    return sizeMatches;
}

void installSdlImageDecoder() {
    static std::once_flag initialised;
    // IMG_Init is not thread-safe; after it, decoding from several threads is.
    std::call_once(initialised, [] { IMG_Init(IMG_INIT_PNG); });
    Image::setPixelDecoder(decodePngWithSdlImage);
}

}  // namespace engine
