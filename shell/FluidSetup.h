// FluidSetup: the FluidSynth synthesizer the music plays through, and a MIDI file started on it.
#pragma once

#include <fluidsynth.h>

#include <filesystem>
#include <memory>

namespace grb {

inline constexpr int kFluidSampleRate = 44100;

// Settings and a synthesizer with the system's General MIDI soundfont. Throws
// MediaFailure(kErrorPlayerUnavailable) when no soundfont is installed or the synthesizer
// cannot be made.
class FluidSynthesizer {
public:
    FluidSynthesizer();
    ~FluidSynthesizer();
    FluidSynthesizer(const FluidSynthesizer&) = delete;
    FluidSynthesizer& operator=(const FluidSynthesizer&) = delete;

    fluid_settings_t* Settings() const { return settings_; }
    fluid_synth_t* Synth() const { return synth_; }

private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

struct FluidPlayerDeleter {
    void operator()(fluid_player_t* player) const;
};
using FluidPlayer = std::unique_ptr<fluid_player_t, FluidPlayerDeleter>;

// Throws MediaFailure: kErrorFileNotFound for a missing file, kErrorBadFileFormat for one that
// is not MIDI.
void CheckMidiFile(const std::filesystem::path& midiFile);

// A player of `midiFile` on the synthesizer, started and set to repeat for ever; it advances as
// the synthesizer renders. Throws MediaFailure: kErrorFileNotFound for a missing file,
// kErrorBadFileFormat for one that is not MIDI or that the player refuses.
FluidPlayer StartMidiFile(const FluidSynthesizer& synthesizer,
                          const std::filesystem::path& midiFile);

}  // namespace grb
