// FluidRender: a MIDI file rendered to memory through the synthesizer the music plays on.
#include "FluidRender.h"

#include <algorithm>
#include <cmath>

#include "FluidSetup.h"

namespace grb {

namespace {

static_assert(kMusicSampleRate == kFluidSampleRate);

constexpr int kBlockFrames = 512;

}  // namespace

std::vector<std::int16_t> RenderMidiFile(const std::filesystem::path& midiFile, double seconds) {
    const FluidSynthesizer synthesizer;
    const FluidPlayer player = StartMidiFile(synthesizer, midiFile);
    const std::size_t frames =
        static_cast<std::size_t>(std::max(0.0, std::round(seconds * kMusicSampleRate)));
    std::vector<std::int16_t> samples(2 * frames);
    for (std::size_t done = 0; done < frames;) {
        const int block = static_cast<int>(std::min<std::size_t>(kBlockFrames, frames - done));
        std::int16_t* out = samples.data() + 2 * done;
        fluid_synth_write_s16(synthesizer.Synth(), block, out, 0, 2, out, 1, 2);
        done += static_cast<std::size_t>(block);
    }
    return samples;
}

}  // namespace grb
