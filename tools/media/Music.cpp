// The background tune of the game, composed here as note tables.
#include "Music.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Midi.h"

namespace grb::media {
namespace {

constexpr std::uint16_t kTicksPerQuarter = 480;
constexpr std::uint32_t kSixteenth = kTicksPerQuarter / 4;
constexpr std::uint32_t kBar = 16 * kSixteenth;
constexpr std::uint32_t kMicrosecondsPerQuarter = 400000;  // 150 beats a minute

// Channels (0-based; the drums are on the tenth, as General MIDI wants them).
constexpr int kLead = 0;
constexpr int kBass = 1;
constexpr int kPad = 2;
constexpr int kKeys = 3;
constexpr int kVibes = 4;
constexpr int kDrums = 9;

// General MIDI programs (0-based) and drum keys.
constexpr int kSquareLead = 80;
constexpr int kSynthBass = 38;
constexpr int kWarmPad = 89;
constexpr int kElectricPiano = 4;
constexpr int kVibraphone = 11;
constexpr int kKick = 36;
constexpr int kSnare = 38;
constexpr int kClosedHat = 42;
constexpr int kOpenHat = 46;
constexpr int kCrash = 49;
constexpr int kLowFloorTom = 41;
constexpr int kLowTom = 45;
constexpr int kHighMidTom = 48;
constexpr int kHighTom = 50;

// The tune: one string of notes per bar, each note a name with octave (C4 is middle C) or
// "r" for a rest, and its length in sixteenths after the colon.
constexpr std::array<std::string_view, 16> kMelodyA = {
    "E5:2 G5:2 C6:2 G5:2 E5:2 G5:2 C6:4",       // C
    "C6:2 B5:2 A5:2 E5:2 A5:4 r:2 E5:2",        // Am
    "F5:2 A5:2 C6:2 A5:2 F5:2 A5:2 D6:4",       // F
    "B5:2 A5:2 G5:2 A5:2 B5:2 G5:2 D5:4",       // G
    "E5:2 G5:2 C6:2 G5:2 E5:2 G5:2 C6:4",       // C
    "E6:2 D6:2 C6:2 B5:2 A5:4 r:2 A5:2",        // Am
    "F5:2 A5:2 C6:2 F6:2 E6:2 D6:2 C6:2 A5:2",  // F
    "B5:4 D6:2 B5:2 G5:6 r:2",                  // G
    "A5:3 A5:1 A5:2 G5:2 F5:2 G5:2 A5:4",       // F
    "B5:3 B5:1 B5:2 A5:2 G5:2 A5:2 B5:4",       // G
    "G5:2 B5:2 E6:2 D6:2 B5:2 G5:2 E5:4",       // Em
    "A5:2 C6:2 E6:2 C6:2 A5:6 r:2",             // Am
    "F5:2 A5:2 D6:2 A5:2 F6:4 E6:2 D6:2",       // Dm
    "D6:2 B5:2 G5:2 B5:2 D6:4 F6:2 D6:2",       // G7
    "E6:4 C6:2 G5:2 E5:2 G5:2 C6:4",            // C
    "C6:12 r:4",                                // C
};
constexpr std::string_view kChordsA = "C Am F G C Am F G F G Em Am Dm G7 C C";

constexpr std::array<std::string_view, 16> kMelodyB = {
    "A5:6 B5:2 C6:4 B5:2 A5:2",            // Am
    "A5:6 G5:2 F5:4 E5:2 F5:2",            // F
    "G5:6 E5:2 C5:4 E5:2 G5:2",            // C
    "D6:8 B5:4 G5:4",                      // G
    "A5:6 B5:2 C6:4 D6:2 E6:2",            // Am
    "F6:6 E6:2 D6:4 C6:2 A5:2",            // F
    "G5:4 C6:4 E6:4 D6:2 C6:2",            // C
    "B5:8 G#5:4 E5:4",                     // E
    "A5:4 C6:4 F6:4 E6:2 D6:2",            // F
    "D6:4 B5:4 G5:4 A5:2 B5:2",            // G
    "E6:4 B5:4 G5:4 B5:2 E6:2",            // Em
    "E6:6 D6:2 C6:8",                      // Am
    "D5:2 F5:2 D5:2 A4:2 D5:2 F5:2 A5:4",  // Dm
    "E5:2 G5:2 E5:2 B4:2 E5:2 G5:2 B5:4",  // Em
    "A5:4 G5:2 F5:2 E5:2 D5:2 C5:2 A4:2",  // F
    "B4:4 D5:4 G5:4 r:4",                  // G
};
constexpr std::string_view kChordsB = "Am F C G Am F C E F G Em Am Dm Em F G";

// The last bar of the tune turns round on G and runs up into the first.
constexpr std::string_view kTurnaroundMelody = "G5:2 F5:2 E5:2 D5:2 B4:2 C5:2 D5:4";
constexpr std::string_view kTurnaroundChord = "G7";

enum class Part { kA, kB, kReprise };
enum class Fill { kNone, kShort, kSnareRoll, kTomRoll, kLoopRoll };

struct Bar {
    std::string_view melody;
    std::string chord;
    Part part;
    int index;  // within its part
    Fill fill;
};

struct Note {
    int key;  // -1 for a rest
    int sixteenths;
};

struct Chord {
    int root;                // pitch class
    std::vector<int> tones;  // pitch classes, root first
};

int PitchClass(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            throw std::logic_error(std::string("bad note letter: ") + letter);
    }
}

// Reads "C" or "F#" or "Bb" at the front of the text; returns the pitch class and the rest.
int ReadPitch(std::string_view& text) {
    if (text.empty()) {
        throw std::logic_error("missing note name");
    }
    int pc = PitchClass(text.front());
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '#' || text.front() == 'b')) {
        pc += text.front() == '#' ? 1 : -1;
        text.remove_prefix(1);
    }
    return (pc + 12) % 12;
}

std::vector<Note> ParseBar(std::string_view text) {
    std::vector<Note> notes;
    int total = 0;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        std::string_view token = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        const std::size_t colon = token.find(':');
        if (colon == std::string_view::npos) {
            throw std::logic_error("note without length: " + std::string(token));
        }
        const int length = std::stoi(std::string(token.substr(colon + 1)));
        std::string_view name = token.substr(0, colon);
        int key = -1;
        if (name != "r") {
            const int pc = ReadPitch(name);
            key = 12 * (std::stoi(std::string(name)) + 1) + pc;
        }
        notes.push_back(Note{key, length});
        total += length;
    }
    if (total != 16) {
        throw std::logic_error("bar is not four beats long");
    }
    return notes;
}

Chord ParseChord(std::string_view name) {
    Chord chord;
    chord.root = ReadPitch(name);
    const bool minor = !name.empty() && name.front() == 'm';
    if (minor) {
        name.remove_prefix(1);
    }
    chord.tones = {chord.root, (chord.root + (minor ? 3 : 4)) % 12, (chord.root + 7) % 12};
    if (name == "7") {
        chord.tones.push_back((chord.root + 10) % 12);
    } else if (!name.empty()) {
        throw std::logic_error("unknown chord kind");
    }
    return chord;
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        words.emplace_back(text.substr(0, space));
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return words;
}

// The key of the pitch class in [low, low + 12).
int Place(int pc, int low) {
    return low + ((pc - low) % 12 + 12) % 12;
}

std::vector<Bar> Arrange() {
    std::vector<Bar> bars;
    const auto add = [&bars](const std::array<std::string_view, 16>& melody,
                             std::string_view chords, Part part) {
        const std::vector<std::string> names = SplitWords(chords);
        if (names.size() != melody.size()) {
            throw std::logic_error("chords and melody differ in length");
        }
        for (std::size_t i = 0; i < melody.size(); ++i) {
            const int index = static_cast<int>(i);
            Fill fill = Fill::kNone;
            if (index == 7) {
                fill = Fill::kShort;
            } else if (index == 15) {
                fill = part == Part::kA ? Fill::kSnareRoll
                                        : (part == Part::kB ? Fill::kTomRoll : Fill::kLoopRoll);
            }
            bars.push_back(Bar{melody[i], names[i], part, index, fill});
        }
    };
    add(kMelodyA, kChordsA, Part::kA);
    add(kMelodyB, kChordsB, Part::kB);
    add(kMelodyA, kChordsA, Part::kReprise);
    bars.back().melody = kTurnaroundMelody;
    bars.back().chord = kTurnaroundChord;
    return bars;
}

void SetUpChannel(MidiTrack& track, int channel, int program, int volume, int pan, int reverb) {
    if (channel != kDrums) {
        track.Program(0, channel, program);
    }
    track.Controller(0, channel, 7, volume);
    track.Controller(0, channel, 10, pan);
    track.Controller(0, channel, 91, reverb);
}

void WriteMelody(MidiTrack& track, int channel, const std::vector<Bar>& bars, bool repriseOnly,
                 int transpose, int velocity) {
    std::uint32_t bar = 0;
    for (const Bar& plan : bars) {
        std::uint32_t at = bar * kBar;
        if (!repriseOnly || plan.part == Part::kReprise) {
            for (const Note& note : ParseBar(plan.melody)) {
                const auto length = static_cast<std::uint32_t>(note.sixteenths) * kSixteenth;
                if (note.key >= 0) {
                    const std::uint32_t gap = note.sixteenths >= 4 ? 40 : 20;
                    const bool onBeat = at % (4 * kSixteenth) == 0;
                    track.Note(at, length - gap, channel, note.key + transpose,
                               velocity + (onBeat ? 8 : 0));
                }
                at += length;
            }
        }
        ++bar;
    }
}

void WriteBass(MidiTrack& track, const std::vector<Bar>& bars) {
    std::uint32_t bar = 0;
    for (const Bar& plan : bars) {
        const std::uint32_t start = bar * kBar;
        const int root = Place(ParseChord(plan.chord).root, 33);
        if (plan.part == Part::kB) {
            // A skipping figure: 3 + 3 + 2 sixteenths, twice.
            const struct {
                int step;
                int length;
                int interval;
            } figure[] = {{0, 3, 0}, {3, 3, 0}, {6, 2, 7}, {8, 3, 12}, {11, 3, 0}, {14, 2, 7}};
            for (const auto& hit : figure) {
                track.Note(start + static_cast<std::uint32_t>(hit.step) * kSixteenth,
                           static_cast<std::uint32_t>(hit.length) * kSixteenth - 30, kBass,
                           root + hit.interval, hit.step % 8 == 0 ? 104 : 90);
            }
        } else {
            // Octave jumps on every eighth.
            for (std::uint32_t eighth = 0; eighth < 8; ++eighth) {
                track.Note(start + eighth * 2 * kSixteenth, 2 * kSixteenth - 40, kBass,
                           root + (eighth % 2 == 1 ? 12 : 0), eighth % 4 == 0 ? 104 : 88);
            }
        }
        ++bar;
    }
}

void WritePad(MidiTrack& track, const std::vector<Bar>& bars) {
    std::uint32_t bar = 0;
    for (const Bar& plan : bars) {
        for (int pc : ParseChord(plan.chord).tones) {
            track.Note(bar * kBar, kBar - 20, kPad, Place(pc, 53), 56);
        }
        ++bar;
    }
}

// Off-beat chord stabs in the A parts, a running arpeggio in the B part.
void WriteKeys(MidiTrack& track, const std::vector<Bar>& bars) {
    std::uint32_t bar = 0;
    for (const Bar& plan : bars) {
        const std::uint32_t start = bar * kBar;
        const Chord chord = ParseChord(plan.chord);
        if (plan.part == Part::kB) {
            const int low = Place(chord.root, 57);
            const int arpeggio[] = {low, Place(chord.tones[1], low), Place(chord.tones[2], low),
                                    low + 12};
            for (std::uint32_t step = 0; step < 16; ++step) {
                track.Note(start + step * kSixteenth, kSixteenth - 20, kKeys, arpeggio[step % 4],
                           step % 4 == 0 ? 74 : 60);
            }
        } else {
            for (std::uint32_t step = 2; step < 16; step += 4) {
                for (std::size_t t = 0; t < 3; ++t) {
                    track.Note(start + step * kSixteenth, kSixteenth - 10, kKeys,
                               Place(chord.tones[t], 60), 70);
                }
            }
        }
        ++bar;
    }
}

void WriteDrums(MidiTrack& track, const std::vector<Bar>& bars) {
    constexpr std::uint32_t kHit = 60;
    std::uint32_t bar = 0;
    for (const Bar& plan : bars) {
        const std::uint32_t start = bar * kBar;
        const auto hit = [&](int step, int key, int velocity) {
            track.Note(start + static_cast<std::uint32_t>(step) * kSixteenth, kHit, kDrums, key,
                       velocity);
        };
        const int fillFrom = plan.fill == Fill::kNone ? 16 : plan.fill == Fill::kShort ? 14 : 8;
        if (plan.index == 0) {
            hit(0, kCrash, 100);
        }
        if (plan.part == Part::kB) {
            for (int step : {0, 3, 8, 11}) {
                if (step < fillFrom) {
                    hit(step, kKick, 100);
                }
            }
            for (int step = 0; step < fillFrom; ++step) {
                hit(step, kClosedHat, step % 4 == 0 ? 64 : (step % 2 == 0 ? 50 : 38));
            }
        } else {
            for (int step : {0, 6, 8}) {
                if (step < fillFrom) {
                    hit(step, kKick, 104);
                }
            }
            for (int step = 0; step < fillFrom; step += 2) {
                hit(step, step == 14 ? kOpenHat : kClosedHat, step % 4 == 0 ? 72 : 56);
            }
        }
        for (int step : {4, 12}) {
            if (step < fillFrom) {
                hit(step, kSnare, 100);
            }
        }
        switch (plan.fill) {
            case Fill::kNone:
                break;
            case Fill::kShort:
                hit(14, kSnare, 80);
                hit(15, kSnare, 96);
                break;
            case Fill::kSnareRoll:
                for (int step = 8; step < 16; ++step) {
                    hit(step, kSnare, 70 + 5 * (step - 8));
                }
                break;
            case Fill::kTomRoll: {
                const int toms[] = {kHighTom, kHighTom, kHighMidTom,  kHighMidTom,
                                    kLowTom,  kLowTom,  kLowFloorTom, kLowFloorTom};
                for (int step = 8; step < 16; ++step) {
                    hit(step, toms[step - 8], 84 + 3 * (step - 8));
                }
                break;
            }
            case Fill::kLoopRoll: {
                const int rolls[][2] = {{8, kHighTom}, {10, kHighMidTom}, {12, kLowTom},
                                        {13, kLowTom}, {14, kSnare},      {15, kSnare}};
                for (const auto& roll : rolls) {
                    hit(roll[0], roll[1], 86 + 2 * roll[0]);
                }
                hit(8, kKick, 96);
                break;
            }
        }
        ++bar;
    }
}

}  // namespace

std::vector<std::uint8_t> MakeBackgroundMidi() {
    const std::vector<Bar> bars = Arrange();
    const auto end = static_cast<std::uint32_t>(bars.size()) * kBar;

    std::vector<MidiTrack> tracks;
    tracks.reserve(7);  // the references below stay valid
    MidiTrack& conductor = tracks.emplace_back("Grubbleton");
    conductor.Tempo(0, kMicrosecondsPerQuarter);
    conductor.TimeSignature(0, 4, 2);
    conductor.KeySignature(0, 0, false);

    MidiTrack& lead = tracks.emplace_back("Lead");
    SetUpChannel(lead, kLead, kSquareLead, 96, 64, 40);
    WriteMelody(lead, kLead, bars, false, 0, 92);

    MidiTrack& bass = tracks.emplace_back("Bass");
    SetUpChannel(bass, kBass, kSynthBass, 104, 64, 10);
    WriteBass(bass, bars);

    MidiTrack& pad = tracks.emplace_back("Pad");
    SetUpChannel(pad, kPad, kWarmPad, 72, 44, 70);
    WritePad(pad, bars);

    MidiTrack& keys = tracks.emplace_back("Keys");
    SetUpChannel(keys, kKeys, kElectricPiano, 80, 84, 50);
    WriteKeys(keys, bars);

    MidiTrack& vibes = tracks.emplace_back("Vibes");
    SetUpChannel(vibes, kVibes, kVibraphone, 78, 30, 60);
    WriteMelody(vibes, kVibes, bars, true, -12, 70);

    MidiTrack& drums = tracks.emplace_back("Drums");
    SetUpChannel(drums, kDrums, 0, 100, 64, 30);
    WriteDrums(drums, bars);

    for (MidiTrack& track : tracks) {
        track.EndAt(end);
    }
    return EncodeMidiFile(tracks, kTicksPerQuarter);
}

}  // namespace grb::media
