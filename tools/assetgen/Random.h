#pragma once

#include <cstdint>

namespace quorvane::assetgen {

// A small fixed generator (xorshift32) so that every run and every machine scatters the same
// decorations and the same noise: the generated files are byte-for-byte reproducible.
class Random {
public:
    explicit Random(uint32_t seed) : m_state(seed == 0 ? 0x9E3779B9u : seed) {}

    uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // In [0, 1).
    double Uniform() { return Next() / 4294967296.0; }

private:
    uint32_t m_state;
};

}  // namespace quorvane::assetgen
