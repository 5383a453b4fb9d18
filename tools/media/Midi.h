// A small writer of Standard MIDI Files (format 1) from tracks of timed events.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace grb::media {

// Appends a MIDI variable-length quantity (7 bits a byte, high bit set on all but the last).
void AppendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value);

// One track of a MIDI file. Events may be added in any order; they are sorted by tick when
// encoded, and at equal ticks settings come first, then note releases, then new notes, so a
// note struck again right after itself is never cut short.
class MidiTrack {
public:
    explicit MidiTrack(std::string name);

    void Tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter);
    void TimeSignature(std::uint32_t tick, int numerator, int denominatorPower);
    void KeySignature(std::uint32_t tick, int sharps, bool minor);
    void Program(std::uint32_t tick, int channel, int program);
    void Controller(std::uint32_t tick, int channel, int controller, int value);
    void Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);
    // The track ends here, or at its last event if that is later.
    void EndAt(std::uint32_t tick) { end_ = tick; }

    // The whole 'MTrk' chunk.
    std::vector<std::uint8_t> Encode() const;

private:
    enum class Order { kSetting, kRelease, kStrike };
    struct Event {
        std::uint32_t tick;
        Order order;
        std::vector<std::uint8_t> bytes;
    };
    void Add(std::uint32_t tick, Order order, std::vector<std::uint8_t> bytes);

    std::vector<Event> events_;
    std::uint32_t end_ = 0;
};

// A format 1 file: the header chunk followed by the tracks in order.
std::vector<std::uint8_t> EncodeMidiFile(std::span<const MidiTrack> tracks,
                                         std::uint16_t ticksPerQuarter);

}  // namespace grb::media
