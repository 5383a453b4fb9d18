// A small writer of Standard MIDI Files (format 1) from tracks of timed events.
#include "Midi.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace grb::media {
namespace {

std::uint8_t Byte(int value) {
    if (value < 0 || value > 255) {
        throw std::out_of_range("MIDI value out of range: " + std::to_string(value));
    }
    return static_cast<std::uint8_t>(value);
}

std::uint8_t DataByte(int value) {
    if (value < 0 || value > 127) {
        throw std::out_of_range("MIDI data byte out of range: " + std::to_string(value));
    }
    return static_cast<std::uint8_t>(value);
}

std::uint8_t Status(int kind, int channel) {
    if (channel < 0 || channel > 15) {
        throw std::out_of_range("MIDI channel out of range: " + std::to_string(channel));
    }
    return static_cast<std::uint8_t>(kind | channel);
}

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

std::vector<std::uint8_t> Meta(int type, std::vector<std::uint8_t> data) {
    std::vector<std::uint8_t> bytes{0xFF, Byte(type)};
    AppendVarLen(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

}  // namespace

void AppendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    if (value > 0x0FFFFFFF) {
        throw std::out_of_range("MIDI variable-length value too large");
    }
    std::uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

MidiTrack::MidiTrack(std::string name) {
    Add(0, Order::kSetting, Meta(0x03, std::vector<std::uint8_t>(name.begin(), name.end())));
}

void MidiTrack::Add(std::uint32_t tick, Order order, std::vector<std::uint8_t> bytes) {
    events_.push_back(Event{tick, order, std::move(bytes)});
}

void MidiTrack::Tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter) {
    std::vector<std::uint8_t> data;
    AppendBigEndian(data, microsecondsPerQuarter, 3);
    Add(tick, Order::kSetting, Meta(0x51, std::move(data)));
}

void MidiTrack::TimeSignature(std::uint32_t tick, int numerator, int denominatorPower) {
    Add(tick, Order::kSetting, Meta(0x58, {Byte(numerator), Byte(denominatorPower), 24, 8}));
}

void MidiTrack::KeySignature(std::uint32_t tick, int sharps, bool minor) {
    Add(tick, Order::kSetting,
        Meta(0x59, {static_cast<std::uint8_t>(static_cast<std::int8_t>(sharps)),
                    static_cast<std::uint8_t>(minor ? 1 : 0)}));
}

void MidiTrack::Program(std::uint32_t tick, int channel, int program) {
    Add(tick, Order::kSetting, {Status(0xC0, channel), DataByte(program)});
}

void MidiTrack::Controller(std::uint32_t tick, int channel, int controller, int value) {
    Add(tick, Order::kSetting, {Status(0xB0, channel), DataByte(controller), DataByte(value)});
}

void MidiTrack::Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity) {
    if (length == 0 || velocity < 1) {
        throw std::invalid_argument("MIDI note needs a length and a velocity");
    }
    Add(tick, Order::kStrike, {Status(0x90, channel), DataByte(key), DataByte(velocity)});
    Add(tick + length, Order::kRelease, {Status(0x80, channel), DataByte(key), 64});
}

std::vector<std::uint8_t> MidiTrack::Encode() const {
    std::vector<const Event*> sorted;
    for (const Event& event : events_) {
        sorted.push_back(&event);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event* a, const Event* b) {
        return a->tick != b->tick ? a->tick < b->tick : a->order < b->order;
    });

    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const Event* event : sorted) {
        AppendVarLen(body, event->tick - now);
        now = event->tick;
        body.insert(body.end(), event->bytes.begin(), event->bytes.end());
    }
    AppendVarLen(body, std::max(end_, now) - now);
    const std::vector<std::uint8_t> end = Meta(0x2F, {});
    body.insert(body.end(), end.begin(), end.end());

    std::vector<std::uint8_t> chunk{'M', 'T', 'r', 'k'};
    AppendBigEndian(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

std::vector<std::uint8_t> EncodeMidiFile(std::span<const MidiTrack> tracks,
                                         std::uint16_t ticksPerQuarter) {
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    AppendBigEndian(out, static_cast<std::uint32_t>(tracks.size()), 2);
    AppendBigEndian(out, ticksPerQuarter, 2);
    for (const MidiTrack& track : tracks) {
        const std::vector<std::uint8_t> chunk = track.Encode();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

}  // namespace grb::media
