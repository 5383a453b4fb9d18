// WavFile: reads the plain PCM sounds of a WAV file (8 or 16 bits, mono or stereo).
#include "WavFile.h"

#include <cstring>
#include <fstream>
#include <string_view>

namespace grb {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kHighestRate = 384000;
// Sounds are short; a bigger file is not one of ours and is not read into memory.
constexpr std::uintmax_t kLargestFile = 64u * 1024u * 1024u;

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t DoubleWord(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(Word(bytes, at)) |
           (static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16);
}

bool IsTag(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
    return std::memcmp(bytes.data() + at, tag.data(), 4) == 0;
}

struct Format {
    int channels;
    int sampleRate;
    int bitsPerSample;
};

// The "fmt " chunk's body, when it describes samples this program plays.
std::optional<Format> ParseFormat(std::span<const std::uint8_t> body) {
    if (body.size() < 16) {
        return std::nullopt;
    }
    std::uint16_t tag = Word(body, 0);
    if (tag == kFormatExtensible) {
        // The sub-format GUID starts with the format tag it stands for.
        if (body.size() < 40 || Word(body, 16) < 22) {
            return std::nullopt;
        }
        tag = Word(body, 24);
    }
    const Format format{Word(body, 2), static_cast<int>(DoubleWord(body, 4)), Word(body, 14)};
    const int blockAlign = Word(body, 12);
    if (tag != kFormatPcm || (format.channels != 1 && format.channels != 2) ||
        (format.bitsPerSample != 8 && format.bitsPerSample != 16) || format.sampleRate <= 0 ||
        format.sampleRate > kHighestRate ||
        blockAlign != format.channels * format.bitsPerSample / 8) {
        return std::nullopt;
    }
    return format;
}

}  // namespace

std::optional<WavSound> ParseWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !IsTag(bytes, 0, "RIFF") || !IsTag(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    std::optional<Format> format;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::size_t size = DoubleWord(bytes, at + 4);
        const std::size_t body = at + 8;
        if (IsTag(bytes, at, "fmt ")) {
            if (size > bytes.size() - body) {
                return std::nullopt;
            }
            format = ParseFormat(bytes.subspan(body, size));
            if (!format) {
                return std::nullopt;
            }
        } else if (IsTag(bytes, at, "data")) {
            // The samples follow their format; a data chunk longer than the file is a file
            // cut short, and is refused rather than played in part.
            if (!format || size > bytes.size() - body) {
                return std::nullopt;
            }
            WavSound sound{format->channels, format->sampleRate, format->bitsPerSample, {}};
            const std::size_t whole = size - size % static_cast<std::size_t>(sound.BytesPerFrame());
            if (whole == 0) {
                return std::nullopt;
            }
            sound.samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(body + whole));
            return sound;
        }
        // Chunks are padded to an even length.
        if (size > bytes.size() - body) {
            return std::nullopt;
        }
        at = body + size + size % 2;
    }
    return std::nullopt;
}

std::optional<WavSound> ReadWavFile(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kLargestFile) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()))) {
        return std::nullopt;
    }
    return ParseWav(bytes);
}

}  // namespace grb
