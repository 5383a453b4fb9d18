// FluidSetup: the FluidSynth synthesizer the music plays through, and a MIDI file started on it.
#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace grb {

inline constexpr int kFluidSampleRate = 44100;
// The block FluidSynth's audio driver (the sound card, where no sound server answers) asks for
// at a time, in frames (about 0.19 s): the driver's thread wakes a few times a second, not
// hundreds.
inline constexpr int kFluidPeriodFrames = 8192;

// Settings and a synthesizer with the system's General MIDI soundfont: the first of
// `soundfonts` that is a file, by default the places the system's packages install one. Throws
// MediaFailure(kErrorPlayerUnavailable) when no soundfont is there, when the one found cannot
// be read, or when the synthesizer cannot be made.
class FluidSynthesizer {
public:
    FluidSynthesizer();
    explicit FluidSynthesizer(const std::vector<std::filesystem::path>& soundfonts);
    ~FluidSynthesizer();
    FluidSynthesizer(const FluidSynthesizer&) = delete;
    FluidSynthesizer& operator=(const FluidSynthesizer&) = delete;

    fluid_settings_t* Settings() const { return settings_; }
    fluid_synth_t* Synth() const { return synth_; }

private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

// Called on FluidSynth's own thread with each error it reports (none without a handler): an
// audio driver whose sound server or device went away reports one and stops playing.
void OnFluidError(std::function<void()> handler);

// Renders the next `frames` frames of the synthesizer into `out` as interleaved 16-bit stereo,
// rounded without dither, so that the same sound always gives the same samples.
void RenderFrames(const FluidSynthesizer& synthesizer, int frames, std::int16_t* out);

struct FluidPlayerDeleter {
    void operator()(fluid_player_t* player) const;
};
using FluidPlayer = std::unique_ptr<fluid_player_t, FluidPlayerDeleter>;

// Throws MediaFailure: kErrorFileNotFound for a missing file, kErrorBadFileFormat for one that
// is not MIDI.
void CheckMidiFile(const std::filesystem::path& midiFile);

// A player of `midiFile` on the synthesizer, started, playing the file once or repeating it for
// ever; it advances as the synthesizer renders. Its first block is rendered at once, into
// `firstFrames` (interleaved 16-bit stereo) when given. Throws MediaFailure: kErrorFileNotFound
// for a missing file, kErrorBadFileFormat for one that is not MIDI or that the player refuses.
enum class PlayerRounds { Once, Forever };
FluidPlayer StartMidiFile(const FluidSynthesizer& synthesizer,
                          const std::filesystem::path& midiFile, PlayerRounds rounds,
                          std::vector<std::int16_t>* firstFrames = nullptr);

// The file played once from its start as the game's music loop plays it, and `headFrames` of
// the next round after it (beginning with what still rings from the first): interleaved 16-bit
// stereo at kFluidSampleRate. Repeating the frames from `headFrames` to the end sounds as the
// loop does once the ringing has died away. `roundFrames` gets the length of one round. Throws
// MediaFailure as StartMidiFile does.
std::vector<std::int16_t> RenderRoundAndHead(const FluidSynthesizer& synthesizer,
                                             const std::filesystem::path& midiFile,
                                             std::size_t headFrames, std::size_t& roundFrames);

}  // namespace grb
