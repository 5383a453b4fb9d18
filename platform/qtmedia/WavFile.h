// WavFile: reads the plain PCM sounds of a WAV file (8 or 16 bits, mono or stereo).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace grb {

// A sound ready for an audio output: interleaved samples, unsigned for 8 bits and signed
// little-endian for 16, as in the file.
struct WavSound {
    int channels = 0;       // 1 or 2
    int sampleRate = 0;     // frames a second
    int bitsPerSample = 0;  // 8 or 16
    std::vector<std::uint8_t> samples;

    int BytesPerFrame() const { return channels * bitsPerSample / 8; }
};

// The sound in the bytes of a WAV file, or nothing when they are not a RIFF WAVE of PCM
// samples this program plays, or the samples are cut short or absent.
std::optional<WavSound> ParseWav(std::span<const std::uint8_t> bytes);

// The same for a file; a missing or unreadable file gives nothing.
std::optional<WavSound> ReadWavFile(const std::filesystem::path& file);

}  // namespace grb
