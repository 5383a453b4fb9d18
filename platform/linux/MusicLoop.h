// MusicLoop: a MIDI file rendered once into memory and played from there, round and round.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "FluidSetup.h"

namespace grb {

// A worker renders one round of the tune ahead of the listener, and the start of the next, then
// stops: playing it costs no synthesis, only copies, and sounds exactly as the synthesizer
// looping the file would. A tune too long to keep in memory is rendered ahead up to the limit
// and synthesized live after it.
class MusicLoop {
public:
    // `player` repeats its file for ever on `synthesizer`, which has rendered nothing since it
    // started but `firstFrames` (interleaved stereo).
    MusicLoop(const FluidSynthesizer& synthesizer, FluidPlayer player,
              std::vector<std::int16_t> firstFrames);
    ~MusicLoop();
    MusicLoop(const MusicLoop&) = delete;
    MusicLoop& operator=(const MusicLoop&) = delete;

    // The next `frames` frames of the music into `left` and `right`, in [-1, 1]. Where the
    // worker has not got that far yet, waits for it a little; then silence, and the music goes
    // on from there next time.
    void Read(int frames, float* left, float* right);
    // Paused, Read gives silence and the music stays where it is until it goes on.
    void SetPaused(bool paused) { paused_ = paused; }

    // Four minutes of stereo: a tune longer than that goes on live.
    static constexpr std::size_t kMostFrames = std::size_t(4) * 60 * kFluidSampleRate;

private:
    // The music's tests look inside: they wait for the worker, read the round's length and
    // give a tune a smaller memory than four minutes.
    friend class MusicLoopProbe;
    MusicLoop(const FluidSynthesizer& synthesizer, FluidPlayer player,
              std::vector<std::int16_t> firstFrames, std::size_t mostFrames);

    void Render();
    void RenderHead();

    const FluidSynthesizer& synthesizer_;
    FluidPlayer player_;
    const std::size_t mostFrames_;

    std::mutex mutex_;
    std::condition_variable handedOver_;  // the worker added to samples_, or finished
    std::vector<std::int16_t> samples_;   // one round, interleaved, as far as rendered
    std::vector<std::int16_t> head_;      // its start as heard on repeats
    std::size_t loopFrames_ = 0;
    bool done_ = false;
    bool live_ = false;  // past the end of samples_, the synthesizer plays on live

    std::atomic<bool> stop_{false};
    std::atomic<bool> paused_{false};
    std::size_t position_ = 0;  // listener's frame in the round
    bool repeating_ = false;
    std::thread worker_;
};

}  // namespace grb
