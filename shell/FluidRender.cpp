// FluidRender: a MIDI file rendered to memory through the synthesizer the music plays on.
#include "FluidRender.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "FluidSetup.h"
#include "MusicLoop.h"

namespace grb {

namespace {

static_assert(kMusicSampleRate == kFluidSampleRate);

constexpr int kBlockFrames = 512;

std::int16_t ToSample(float value) {
    return static_cast<std::int16_t>(
        std::lround(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
}

}  // namespace

std::vector<std::int16_t> RenderMidiFile(const std::filesystem::path& midiFile, double seconds,
                                         std::size_t mostFramesInMemory) {
    const FluidSynthesizer synthesizer;
    std::vector<std::int16_t> firstFrames;
    FluidPlayer player = StartMidiFile(synthesizer, midiFile, PlayerRounds::Forever, &firstFrames);
    MusicLoop loop(synthesizer, std::move(player), std::move(firstFrames),
                   mostFramesInMemory == 0 ? MusicLoop::kMostFrames : mostFramesInMemory);
    loop.WaitUntilRendered();
    const std::size_t frames =
        static_cast<std::size_t>(std::max(0.0, std::round(seconds * kMusicSampleRate)));
    std::vector<std::int16_t> samples(2 * frames);
    std::array<float, kBlockFrames> left{};
    std::array<float, kBlockFrames> right{};
    for (std::size_t done = 0; done < frames;) {
        const int block = static_cast<int>(std::min<std::size_t>(kBlockFrames, frames - done));
        loop.Read(block, left.data(), right.data());
        for (int i = 0; i < block; ++i) {
            samples[2 * (done + i)] = ToSample(left[i]);
            samples[2 * (done + i) + 1] = ToSample(right[i]);
        }
        done += static_cast<std::size_t>(block);
    }
    return samples;
}

std::size_t MidiFileLoopFrames(const std::filesystem::path& midiFile) {
    const FluidSynthesizer synthesizer;
    std::vector<std::int16_t> firstFrames;
    FluidPlayer player = StartMidiFile(synthesizer, midiFile, PlayerRounds::Forever, &firstFrames);
    MusicLoop loop(synthesizer, std::move(player), std::move(firstFrames));
    loop.WaitUntilRendered();
    return loop.LoopFrames();
}

}  // namespace grb
