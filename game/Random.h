// The program's single uniform random generator, reseedable from the clock.
#pragma once

#include <cstdint>
#include <cstring>

namespace grb {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed) { state_ = seed ^ 0x6A09E667F3BCC908ULL; }
    // Seeds from a clock reading; the same reading always gives the same sequence.
    void Seed(float clockReading) {
        // The reading's bits as they are (the browser's standard library has no std::bit_cast).
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof clockReading);
        std::memcpy(&bits, &clockReading, sizeof bits);
        Seed(std::uint64_t{bits});
    }

    // Uniform in [0, 1) with 24 bits, so that it is exact in single precision.
    float Next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return static_cast<float>(z >> 40) / 16777216.0f;
    }

private:
    std::uint64_t state_ = 0;
};

}  // namespace grb
