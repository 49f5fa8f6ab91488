#pragma once

// The random source of one particle system: a small generator (SplitMix64) with a fixed
// algorithm, so a seed gives the same particles with every compiler and standard library.

#include <cstdint>

namespace engine {

class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t seed = 0) : _state(seed) {}

    void seed(uint64_t seed) { _state = seed; }

    uint64_t next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1): the top 24 bits, exactly representable as a float.
    float nextUnit() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1): how a variance spreads around its base value.
    float nextMinus1To1() { return nextUnit() * 2.0f - 1.0f; }

private:
    uint64_t _state;
};

}  // namespace engine
