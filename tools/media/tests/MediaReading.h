// Independent readers of WAV, MIDI and AVI files, and the media folder the tests share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace grb::media::testing {

using Bytes = std::vector<std::uint8_t>;

// The media made once for the whole test run, in a temporary folder.
const std::filesystem::path& GeneratedFolder();
Bytes ReadBytes(const std::filesystem::path& path);

std::uint32_t Le16(const Bytes& bytes, std::size_t at);
std::uint32_t Le32(const Bytes& bytes, std::size_t at);
std::string Tag(const Bytes& bytes, std::size_t at);

struct Wav {
    std::uint32_t riffSize = 0;
    std::uint32_t format = 0;
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint32_t blockAlign = 0;
    std::uint32_t bitsPerSample = 0;
    std::vector<std::int16_t> samples;
};
// Throws std::runtime_error on anything malformed.
Wav ParseWav(const Bytes& bytes);

struct MidiNote {
    int track;
    int channel;  // 0-based
    int key;
    std::uint32_t on;
    std::uint32_t off;
};

struct Midi {
    int format = -1;
    int division = 0;
    int trackCount = 0;
    std::vector<std::uint32_t> trackEnds;           // tick of each track's End of Track
    std::map<std::uint32_t, std::uint32_t> tempos;  // tick -> microseconds a quarter
    std::map<int, int> programs;                    // channel -> last program set
    std::vector<MidiNote> notes;
    // Note Ons never released, releases of notes not sounding, and notes struck again while
    // still sounding; each should be zero.
    int unreleased = 0;
    int strayReleases = 0;
    int restruck = 0;
    // Every channel message in file order, as (track, tick, status byte).
    std::vector<std::tuple<int, std::uint32_t, int>> order;

    double SecondsAt(std::uint32_t tick) const;
};
// Throws std::runtime_error on anything malformed (including a track without End of Track).
Midi ParseMidi(const Bytes& bytes);

struct RiffChunk {
    std::string id;        // 'RIFF', 'LIST' or a chunk id
    std::string listType;  // for RIFF and LIST
    std::size_t headerAt = 0;
    std::size_t dataAt = 0;  // after the list type for lists
    std::uint32_t size = 0;
    std::vector<RiffChunk> children;

    const RiffChunk* Find(const std::string& wanted) const;  // by id or list type
};
// The top 'RIFF' chunk with every list opened. Throws std::runtime_error if malformed.
RiffChunk ParseRiff(const Bytes& bytes);

}  // namespace grb::media::testing
