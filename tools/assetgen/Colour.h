#pragma once

#include <string>

namespace quorvane::assetgen {

// A straight (not premultiplied) colour with channels in 0..1.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;

    // "#RRGGBB" or "#RRGGBBAA"; throws std::invalid_argument otherwise.
    static Colour Parse(const std::string& text);
    Colour Mixed(const Colour& other, double share) const;  // share 0 keeps this colour
    Colour Lighter(double share) const { return Mixed({1, 1, 1, a}, share); }
    Colour Darker(double share) const { return Mixed({0, 0, 0, a}, share); }
    Colour WithAlpha(double alpha) const { return {r, g, b, alpha}; }
};

}  // namespace quorvane::assetgen
