// Writing 16-bit PCM mono WAV files and turning synthesized signals into their samples.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace grb::media {

// The bytes of a RIFF/WAVE file holding the samples as 16-bit PCM, one channel.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int sampleRate);

// Scales the signal so that its loudest sample sits at peakDb dBFS (a negative number) and
// rounds it to 16-bit samples. A silent signal stays silent.
std::vector<std::int16_t> NormalizeToPcm(std::span<const float> signal, double peakDb);

}  // namespace grb::media
