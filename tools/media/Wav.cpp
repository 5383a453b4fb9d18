// Writing 16-bit PCM mono WAV files and turning synthesized signals into their samples.
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "LittleEndian.h"

namespace grb::media {
namespace {

void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int sampleRate) {
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBytesPerSample = 2;
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, kChannels);
    PutU32(out, rate);
    PutU32(out, rate * kChannels * kBytesPerSample);
    PutU16(out, kChannels * kBytesPerSample);
    PutU16(out, 8 * kBytesPerSample);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t sample : samples) {
        PutU16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}

std::vector<std::int16_t> NormalizeToPcm(std::span<const float> signal, double peakDb) {
    float peak = 0.0f;
    for (float value : signal) {
        peak = std::max(peak, std::abs(value));
    }
    const double target = 32767.0 * std::pow(10.0, peakDb / 20.0);
    const double gain = peak > 0.0f ? target / peak : 0.0;
    std::vector<std::int16_t> samples;
    samples.reserve(signal.size());
    for (float value : signal) {
        const double scaled = std::clamp(std::round(value * gain), -32767.0, 32767.0);
        samples.push_back(static_cast<std::int16_t>(scaled));
    }
    return samples;
}

}  // namespace grb::media
