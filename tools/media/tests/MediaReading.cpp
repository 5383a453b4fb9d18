// Independent readers of WAV, MIDI and AVI files, and the media folder the tests share.
#include "MediaReading.h"

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

#include "MediaSet.h"

namespace grb::media::testing {
namespace {

void Need(bool condition, const char* what) {
    if (!condition) {
        throw std::runtime_error(what);
    }
}

std::uint32_t Be(const Bytes& bytes, std::size_t at, int count) {
    Need(at + static_cast<std::size_t>(count) <= bytes.size(), "read past the end");
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

std::uint32_t ReadVarLen(const Bytes& bytes, std::size_t& at, std::size_t end) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        Need(at < end, "variable-length value runs past the track");
        const std::uint8_t byte = bytes[at++];
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    throw std::runtime_error("variable-length value longer than four bytes");
}

void ParseChildren(const Bytes& bytes, RiffChunk& parent, std::size_t end) {
    std::size_t at = parent.dataAt;
    while (at < end) {
        Need(at + 8 <= end, "chunk header past its parent");
        RiffChunk chunk;
        chunk.id = Tag(bytes, at);
        chunk.headerAt = at;
        chunk.size = Le32(bytes, at + 4);
        chunk.dataAt = at + 8;
        const std::size_t chunkEnd = chunk.dataAt + chunk.size;
        Need(chunkEnd <= end, "chunk runs past its parent");
        if (chunk.id == "LIST") {
            Need(chunk.size >= 4, "list without a type");
            chunk.listType = Tag(bytes, chunk.dataAt);
            chunk.dataAt += 4;
            ParseChildren(bytes, chunk, chunkEnd);
        }
        parent.children.push_back(std::move(chunk));
        at = chunkEnd + (chunkEnd % 2);  // chunks start on even offsets
    }
}

}  // namespace

const std::filesystem::path& GeneratedFolder() {
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        EnsureGuiApplication();
        auto made = std::make_unique<QTemporaryDir>();
        std::string error;
        if (!made->isValid() || !WriteMediaFiles(made->path().toStdString(), error)) {
            throw std::runtime_error("cannot make the media for the tests: " + error);
        }
        return made;
    }();
    static const std::filesystem::path path = dir->path().toStdString();
    return path;
}

Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    Need(in.good(), "cannot open a generated file");
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Le16(const Bytes& bytes, std::size_t at) {
    Need(at + 2 <= bytes.size(), "read past the end");
    return bytes[at] | (static_cast<std::uint32_t>(bytes[at + 1]) << 8);
}

std::uint32_t Le32(const Bytes& bytes, std::size_t at) {
    return Le16(bytes, at) | (Le16(bytes, at + 2) << 16);
}

std::string Tag(const Bytes& bytes, std::size_t at) {
    Need(at + 4 <= bytes.size(), "read past the end");
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

Wav ParseWav(const Bytes& bytes) {
    Need(Tag(bytes, 0) == "RIFF" && Tag(bytes, 8) == "WAVE", "not a RIFF/WAVE file");
    Wav wav;
    wav.riffSize = Le32(bytes, 4);
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = Tag(bytes, at);
        const std::uint32_t size = Le32(bytes, at + 4);
        const std::size_t data = at + 8;
        Need(data + size <= bytes.size(), "chunk runs past the file");
        if (id == "fmt ") {
            Need(size >= 16, "short fmt chunk");
            wav.format = Le16(bytes, data);
            wav.channels = Le16(bytes, data + 2);
            wav.sampleRate = Le32(bytes, data + 4);
            wav.byteRate = Le32(bytes, data + 8);
            wav.blockAlign = Le16(bytes, data + 12);
            wav.bitsPerSample = Le16(bytes, data + 14);
            haveFormat = true;
        } else if (id == "data") {
            Need(haveFormat, "data before fmt");
            Need(size % 2 == 0, "odd number of bytes of 16-bit samples");
            for (std::size_t i = 0; i < size; i += 2) {
                wav.samples.push_back(static_cast<std::int16_t>(Le16(bytes, data + i)));
            }
            return wav;
        }
        at = data + size + (size % 2);
    }
    throw std::runtime_error("no data chunk");
}

double Midi::SecondsAt(std::uint32_t tick) const {
    double seconds = 0.0;
    std::uint32_t from = 0;
    std::uint32_t tempo = 500000;  // the default until a tempo is set
    for (const auto& [at, value] : tempos) {
        if (at >= tick) {
            break;
        }
        seconds += static_cast<double>(at - from) * tempo / division / 1e6;
        from = at;
        tempo = value;
    }
    return seconds + static_cast<double>(tick - from) * tempo / division / 1e6;
}

Midi ParseMidi(const Bytes& bytes) {
    Need(bytes.size() >= 14 && Tag(bytes, 0) == "MThd" && Be(bytes, 4, 4) == 6, "no MIDI header");
    Midi midi;
    midi.format = static_cast<int>(Be(bytes, 8, 2));
    midi.trackCount = static_cast<int>(Be(bytes, 10, 2));
    midi.division = static_cast<int>(Be(bytes, 12, 2));
    Need(midi.division > 0 && midi.division < 0x8000, "not a ticks-per-quarter division");

    std::size_t at = 14;
    for (int track = 0; track < midi.trackCount; ++track) {
        Need(Tag(bytes, at) == "MTrk", "missing track chunk");
        const std::size_t end = at + 8 + Be(bytes, at + 4, 4);
        Need(end <= bytes.size(), "track runs past the file");
        at += 8;
        std::uint32_t tick = 0;
        int status = 0;
        bool ended = false;
        std::map<std::pair<int, int>, std::uint32_t> sounding;  // (channel, key) -> since
        while (at < end) {
            Need(!ended, "events after End of Track");
            tick += ReadVarLen(bytes, at, end);
            Need(at < end, "event missing");
            if (bytes[at] & 0x80) {
                status = bytes[at++];
            }
            Need(status != 0, "running status with no status");
            if (status == 0xFF) {
                Need(at < end, "meta type missing");
                const int type = bytes[at++];
                const std::uint32_t length = ReadVarLen(bytes, at, end);
                Need(at + length <= end, "meta event runs past the track");
                if (type == 0x2F) {
                    ended = true;
                    midi.trackEnds.push_back(tick);
                } else if (type == 0x51) {
                    Need(length == 3, "tempo of the wrong size");
                    midi.tempos[tick] = Be(bytes, at, 3);
                }
                at += length;
                status = 0;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                at += ReadVarLen(bytes, at, end);
                status = 0;
                continue;
            }
            const int kind = status & 0xF0;
            const int channel = status & 0x0F;
            const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            Need(at + static_cast<std::size_t>(dataBytes) <= end, "message runs past the track");
            const int first = bytes[at];
            const int second = dataBytes == 2 ? bytes[at + 1] : 0;
            Need(first < 128 && second < 128, "data byte with the high bit set");
            at += static_cast<std::size_t>(dataBytes);
            midi.order.emplace_back(track, tick, status);
            const std::pair<int, int> key{channel, first};
            if (kind == 0x90 && second > 0) {
                if (sounding.count(key) != 0) {
                    ++midi.restruck;
                }
                sounding[key] = tick;
            } else if (kind == 0x80 || kind == 0x90) {
                const auto found = sounding.find(key);
                if (found == sounding.end()) {
                    ++midi.strayReleases;
                } else {
                    midi.notes.push_back(MidiNote{track, channel, first, found->second, tick});
                    sounding.erase(found);
                }
            } else if (kind == 0xC0) {
                midi.programs[channel] = first;
            }
        }
        Need(ended, "track without End of Track");
        midi.unreleased += static_cast<int>(sounding.size());
        at = end;
    }
    return midi;
}

const RiffChunk* RiffChunk::Find(const std::string& wanted) const {
    for (const RiffChunk& child : children) {
        if (child.id == wanted || child.listType == wanted) {
            return &child;
        }
    }
    return nullptr;
}

RiffChunk ParseRiff(const Bytes& bytes) {
    Need(bytes.size() >= 12 && Tag(bytes, 0) == "RIFF", "not a RIFF file");
    RiffChunk riff;
    riff.id = "RIFF";
    riff.size = Le32(bytes, 4);
    riff.listType = Tag(bytes, 8);
    riff.dataAt = 12;
    Need(riff.size + 8 == bytes.size(), "RIFF size does not match the file");
    ParseChildren(bytes, riff, bytes.size());
    return riff;
}

}  // namespace grb::media::testing
