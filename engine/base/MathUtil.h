#pragma once

// Small numeric helpers shared by nodes, actions and the scheduler.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// Times are accumulated in seconds from float frame deltas; 30 frames of 1/60 s must count
// as 0.5 s even though float 1/60 is not exact. Ten microseconds is far below one frame.
inline constexpr double kTimeEpsilonSeconds = 1e-5;

inline constexpr float degreesToRadians(float degrees) {
    return degrees * static_cast<float>(std::numbers::pi) / 180.0f;
}
inline constexpr float radiansToDegrees(float radians) {
    return radians * 180.0f / static_cast<float>(std::numbers::pi);
}
inline constexpr float clampf(float value, float low, float high) {
    return std::min(std::max(value, low), high);
}
inline constexpr float lerpf(float from, float to, float t) {
    return from + (to - from) * t;
}

}  // namespace engine
