#pragma once

// An image file read into memory. The PNG header is always read here: the signature and the
// IHDR chunk (its length, type and CRC) are checked, and width, height, bit depth, colour
// type and interlacing come from it, so sizes are the files' real ones on every backend.
// Turning the compressed data into pixels is the job of a pixel decoder that a backend
// installs (the SDL backend: SDL2_image); without one an Image has its size but no pixels.
//
// Image is a plain value and may be made on any thread (the texture loader's workers do).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    uint8_t colorType = 0;
    bool interlaced = false;
};

class Image {
public:
    // Gets the whole file and the size from its header; fills `rgba` with width * height * 4
    // bytes (rows top to bottom, straight alpha) and returns true, or returns false when
    // the data cannot be decoded. Called from loader threads at the same time: it must be
    // thread-safe.
    using PixelDecoder = std::function<bool(const uint8_t* data, size_t length,
                                            const PngHeader& header, std::vector<uint8_t>& rgba)>;

    // Thread-safe; an empty decoder removes it.
    static void setPixelDecoder(PixelDecoder decoder);
    static bool hasPixelDecoder();

    // Reads and checks the signature and the IHDR chunk. On failure tells why in `error`.
    static bool readPngHeader(const uint8_t* data, size_t length, PngHeader& header,
                              std::string* error = nullptr);

    // The file is found through FileUtils (search paths). False, with the reason in `error`,
    // when it is missing, unreadable, not a PNG, or the installed decoder rejects it.
    bool initWithImageFile(const std::string& filename, std::string* error = nullptr);
    bool initWithImageData(const uint8_t* data, size_t length, std::string* error = nullptr);

    int getWidth() const { return static_cast<int>(_header.width); }
    int getHeight() const { return static_cast<int>(_header.height); }
    const PngHeader& getHeader() const { return _header; }
    bool hasAlpha() const;

    // RGBA8 pixels; empty when no decoder is installed.
    bool hasPixels() const { return !_rgba.empty(); }
    const std::vector<uint8_t>& getPixels() const { return _rgba; }
    std::vector<uint8_t> takePixels() { return std::move(_rgba); }

    // The path the image was read from ("" for data).
    const std::string& getFilePath() const { return _filePath; }

private:
    PngHeader _header;
    std::vector<uint8_t> _rgba;
    std::string _filePath;
};

// CRC-32 as PNG chunks use it (ISO 3309 / ITU-T V.42, polynomial 0xEDB88320).
uint32_t pngCrc32(const uint8_t* data, size_t length, uint32_t crc = 0);

}  // namespace engine
