/*
 * Loading from a file and loading from memory meet in initWithImageData, which checks the header
 * and then passes the whole file to the installed decoder. The decoder is one setting for the
 * whole process, guarded by a mutex. Results are gathered in local variables and moved into the
 * members only after the last check, so a failed load leaves the Image as it was.
 */
#include "engine/textures/Image.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the IHDR chunk: length (4), type (4), data (13), CRC (4).
constexpr size_t kIhdrDataLength = 13;
// 33 bytes, enough for every fixed offset that readPngHeader uses.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + kIhdrDataLength + 4;
// PNG limits dimensions to 2^31 - 1.
constexpr uint32_t kMaxDimension = 0x7FFFFFFFu;

std::mutex g_decoderMutex;
Image::PixelDecoder g_decoder;

// The bytes are widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. Bytes 00 00 01 00 give 256.
uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Entry n is the effect of eight single-bit steps on the byte n, lowest bit first, so pngCrc32
// needs only one lookup per byte.
std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

// The allowed depths depend on the colour type: 4 bits are accepted for grey (0) and palette (3)
// but refused for RGB (2), and 16 bits are refused for palette.
bool validBitDepth(uint8_t colorType, uint8_t bitDepth) {
    switch (colorType) {
        case 0:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ||
                   bitDepth == 16;
        case 3:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        case 2:
        case 4:
        case 6:
            return bitDepth == 8 || bitDepth == 16;
        default:
            return false;
    }
}

// Returns false so that a caller can report and leave in one statement. The error string is
// touched only on failure.
bool fail(std::string* error, const char* reason) {
    if (error) {
        *error = reason;
    }
    return false;
}

}  // namespace

// The inversion at both ends lets calls be chained: passing the result for one block as `crc` for
// the next gives the CRC of both together. A length of 0 returns `crc` unchanged.
uint32_t pngCrc32(const uint8_t* data, size_t length, uint32_t crc) {
    static const std::array<uint32_t, 256> table = makeCrcTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void Image::setPixelDecoder(PixelDecoder decoder) {
    std::lock_guard<std::mutex> lock(g_decoderMutex);
    g_decoder = std::move(decoder);
}

bool Image::hasPixelDecoder() {
    std::lock_guard<std::mutex> lock(g_decoderMutex);
    return static_cast<bool>(g_decoder);
}

bool Image::readPngHeader(const uint8_t* data, size_t length, PngHeader& header,
                          std::string* error) {
    // The length test comes first because the comparison reads 8 bytes.
    if (length < 8 || !std::equal(kPngSignature, kPngSignature + 8, data)) {
        return fail(error, "not a PNG file (bad signature)");
    }
    if (length < kHeaderBytes) {
        return fail(error, "PNG file too short for its header");
    }
    const uint8_t* chunk = data + 8;
    if (readBigEndian32(chunk) != kIhdrDataLength || !std::equal(chunk + 4, chunk + 8, "IHDR")) {
        return fail(error, "PNG file does not start with an IHDR chunk");
    }
    const uint8_t* fields = chunk + 8;
    const uint32_t storedCrc = readBigEndian32(fields + kIhdrDataLength);
    // The CRC covers the chunk's type and data but not its length field: 4 + 13 = 17 bytes.
    if (pngCrc32(chunk + 4, 4 + kIhdrDataLength) != storedCrc) {
        return fail(error, "PNG header is damaged (IHDR CRC mismatch)");
    }
    PngHeader read;
    read.width = readBigEndian32(fields);
    read.height = readBigEndian32(fields + 4);
    read.bitDepth = fields[8];
    read.colorType = fields[9];
    const uint8_t compression = fields[10];
    const uint8_t filter = fields[11];
    const uint8_t interlace = fields[12];
    if (read.width == 0 || read.height == 0 || read.width > kMaxDimension ||
        read.height > kMaxDimension) {
        return fail(error, "PNG header has an invalid size");
    }
    if (!validBitDepth(read.colorType, read.bitDepth)) {
        return fail(error, "PNG header has an invalid colour type or bit depth");
    }
    if (compression != 0 || filter != 0 || interlace > 1) {
        return fail(error, "PNG header has an unknown compression, filter or interlace method");
    }
    read.interlaced = interlace == 1;
    // Written only now, so on failure the caller's header keeps its old values.
    header = read;
    return true;
}

bool Image::initWithImageFile(const std::string& filename, std::string* error) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        return fail(error, "file not found");
    }
    const std::optional<std::vector<uint8_t>> data = FileUtils::getInstance()->readFile(path);
    if (!data) {
        return fail(error, "file cannot be read");
    }
    if (!initWithImageData(data->data(), data->size(), error)) {
        return false;
    }
    // Must follow initWithImageData, which clears the path.
    _filePath = path;
    return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t length, std::string* error) {
    PngHeader header;
    if (!readPngHeader(data, length, header, error)) {
        return false;
    }
    // The decoder is copied under the lock and run outside it, so several threads can decode at
    // once. Replacing it meanwhile does not disturb a call already under way.
    PixelDecoder decoder;
    {
        std::lock_guard<std::mutex> lock(g_decoderMutex);
        decoder = g_decoder;
    }
    std::vector<uint8_t> rgba;
    if (decoder) {
        if (!decoder(data, length, header, rgba)) {
            return fail(error, "PNG data cannot be decoded");
        }
        // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits, while even the largest
        // allowed size fits here.
        const uint64_t expected = uint64_t{header.width} * header.height * 4;
        if (rgba.size() != expected) {
            return fail(error, "decoded pixels do not match the PNG header's size");
        }
    }
    _header = header;
    _rgba = std::move(rgba);
    _filePath.clear();
    return true;
}

bool Image::hasAlpha() const {
    // Palette images may carry alpha in a tRNS chunk; only a decoder can tell, so they
    // count as having it.
    return _header.colorType == 4 || _header.colorType == 6 || _header.colorType == 3;
}

}  // namespace engine
