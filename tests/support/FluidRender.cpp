// For the music's tests: a MIDI file rendered to memory through the synthesizer and the loop the
// music plays on, and a look inside the loop.
#include "FluidRender.h"

#include <algorithm>
#include <array>
#include <cmath>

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
    const std::unique_ptr<MusicLoop> made =
        MusicLoopProbe::Make(synthesizer, std::move(player), std::move(firstFrames),
                             mostFramesInMemory == 0 ? MusicLoop::kMostFrames : mostFramesInMemory);
    MusicLoop& loop = *made;
    MusicLoopProbe::WaitUntilRendered(loop);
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
    MusicLoopProbe::WaitUntilRendered(loop);
    return MusicLoopProbe::LoopFrames(loop);
}

std::unique_ptr<MusicLoop> MusicLoopProbe::Make(const FluidSynthesizer& synthesizer,
                                                FluidPlayer player,
                                                std::vector<std::int16_t> firstFrames,
                                                std::size_t mostFrames) {
    return std::unique_ptr<MusicLoop>(
        new MusicLoop(synthesizer, std::move(player), std::move(firstFrames), mostFrames));
}

void MusicLoopProbe::WaitUntilRendered(MusicLoop& loop) {
    std::unique_lock lock(loop.mutex_);
    loop.handedOver_.wait(lock, [&loop] { return loop.done_; });
}

std::size_t MusicLoopProbe::LoopFrames(MusicLoop& loop) {
    const std::lock_guard lock(loop.mutex_);
    return loop.loopFrames_;
}

}  // namespace grb
