// The game's sound effects, synthesized from oscillators, noise and envelopes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace grb::media {

inline constexpr int kSoundRate = 22050;
inline constexpr double kSoundPeakDb = -3.0;

struct Sound {
    std::string fileName;
    std::vector<std::int16_t> samples;  // mono, kSoundRate per second, peak at kSoundPeakDb
};

// All six effects in a fixed order; the same samples on every call.
std::vector<Sound> MakeSounds();

}  // namespace grb::media
