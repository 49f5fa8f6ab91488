/*
 * Turns UTF-8 bytes into code points in one forward pass; a malformed or cut-off sequence costs
 * one byte, and decoding resumes at the next.
 */
#include "tools/assetgen/Utf8.h"

namespace quorvane::assetgen {

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: length 3 gives the mask 0x0F, so 0xE2 leaves
        // 0x02.
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2)
                valid = false;
            point = (point << 6) | (next & 0x3F);
        }
        if (valid)
            points.push_back(point);
        // After a bad sequence only the lead is passed over: in E2 41 42 the last two bytes still
        // decode.
        i += valid ? length : 1;
    }
    return points;
}

}  // namespace quorvane::assetgen
