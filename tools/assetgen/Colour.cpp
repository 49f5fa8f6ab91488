/*
 * Turns hex colour text into channels in 0..1 and blends colours channel by channel. Parse checks
 * the '#' and the length first, so Channel can read two digits at a time without running past the
 * end; a bad digit is caught in Channel.
 */
#include "tools/assetgen/Colour.h"

#include <stdexcept>

namespace quorvane::assetgen {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

double Channel(const std::string& text, size_t at) {
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0)
        throw std::invalid_argument("bad colour '" + text + "'");
    // Two digits span 0 to 255: "80" is 8 * 16 + 0 = 128, giving about 0.502.
    return (high * 16 + low) / 255.0;
}

}  // namespace

Colour Colour::Parse(const std::string& text) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) {
        throw std::invalid_argument("bad colour '" + text + "' (want #RRGGBB or #RRGGBBAA)");
    }
    Colour colour{Channel(text, 1), Channel(text, 3), Channel(text, 5), 1.0};
    if (text.size() == 9)
        colour.a = Channel(text, 7);
    return colour;
}

Colour Colour::Mixed(const Colour& other, double share) const {
    return {r + (other.r - r) * share, g + (other.g - g) * share, b + (other.b - b) * share,
            a + (other.a - a) * share};
}

}  // namespace quorvane::assetgen
