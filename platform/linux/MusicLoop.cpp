// MusicLoop: a MIDI file rendered once into memory and played from there, round and round.
#include "MusicLoop.h"

#include <algorithm>
#include <chrono>

namespace grb {

namespace {

// The synthesizer's own block: the player looks at the file once a block, so the end of the
// tune is found to within one.
constexpr int kBlockFrames = 64;
// Rendered frames go to the listener's side this many at a time.
constexpr std::size_t kBatchFrames = 4096;
// Room set aside at once for a tune of about this many seconds.
constexpr std::size_t kExpectedSeconds = 90;
// The start of a repeat differs from the first start by what still rings from the round before:
// a few seconds at most.
constexpr std::size_t kHeadFrames = std::size_t(4) * kFluidSampleRate;
// The worker renders many times faster than the music plays: a listener ahead of it, as on the
// first read of a long output buffer, waits for it rather than taking silence into the buffer.
// It waits no longer than this in one read, so a machine too busy to render leaves a gap, not
// a stuck output.
constexpr auto kLongestWait = std::chrono::milliseconds(250);

}  // namespace

MusicLoop::MusicLoop(const FluidSynthesizer& synthesizer, FluidPlayer player,
                     std::vector<std::int16_t> firstFrames)
    : MusicLoop(synthesizer, std::move(player), std::move(firstFrames), kMostFrames) {}

MusicLoop::MusicLoop(const FluidSynthesizer& synthesizer, FluidPlayer player,
                     std::vector<std::int16_t> firstFrames, std::size_t mostFrames)
    : synthesizer_(synthesizer),
      player_(std::move(player)),
      mostFrames_(mostFrames),
      samples_(std::move(firstFrames)) {
    samples_.reserve(std::min(mostFrames_, kExpectedSeconds * kFluidSampleRate) * 2);
    worker_ = std::thread([this] { Render(); });
}

MusicLoop::~MusicLoop() {
    stop_ = true;
    worker_.join();
}

void MusicLoop::Render() {
    std::vector<std::int16_t> batch;
    batch.reserve(kBatchFrames * 2);
    std::size_t rendered = samples_.size() / 2;  // only this thread grows samples_
    auto handOver = [&] {
        const std::lock_guard lock(mutex_);
        samples_.insert(samples_.end(), batch.begin(), batch.end());
        batch.clear();
        handedOver_.notify_all();
    };
    int lastTick = fluid_player_get_current_tick(player_.get());
    while (!stop_) {
        if (rendered >= mostFrames_) {
            // Too long to keep: from here on the synthesizer plays the tune live, round and
            // round.
            handOver();
            const std::lock_guard lock(mutex_);
            live_ = true;
            done_ = true;
            handedOver_.notify_all();
            return;
        }
        const std::size_t at = batch.size();
        batch.resize(at + 2 * kBlockFrames);
        std::int16_t* out = batch.data() + at;
        RenderFrames(synthesizer_, kBlockFrames, out);
        const int tick = fluid_player_get_current_tick(player_.get());
        if (tick < lastTick) {
            // The player went back to the start as this block began: one round is complete,
            // and the block is the start of the next.
            head_.assign(batch.begin() + static_cast<std::ptrdiff_t>(at), batch.end());
            batch.resize(at);
            handOver();
            RenderHead();
            return;
        }
        lastTick = tick;
        rendered += kBlockFrames;
        if (batch.size() >= 2 * kBatchFrames) {
            handOver();
        }
    }
}

// Renders the start of the second round into head_: what a listener hears on every repeat,
// with whatever still rang at the end of the round before.
void MusicLoop::RenderHead() {
    std::size_t loopFrames = 0;
    {
        const std::lock_guard lock(mutex_);
        loopFrames = samples_.size() / 2;
        loopFrames_ = loopFrames;
    }
    const std::size_t headFrames = std::min(kHeadFrames, loopFrames);
    while (!stop_ && head_.size() / 2 < headFrames) {
        const std::size_t at = head_.size();
        head_.resize(at + 2 * kBlockFrames);
        std::int16_t* out = head_.data() + at;
        RenderFrames(synthesizer_, kBlockFrames, out);
    }
    head_.resize(std::min(head_.size(), 2 * headFrames));
    const std::lock_guard lock(mutex_);
    done_ = true;
    handedOver_.notify_all();
}

void MusicLoop::Read(int frames, float* left, float* right) {
    constexpr float kScale = 1.0f / 32768.0f;
    if (paused_) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    std::unique_lock lock(mutex_);
    const auto waitUntil = std::chrono::steady_clock::now() + kLongestWait;
    int written = 0;
    while (written < frames) {
        if (loopFrames_ > 0 && position_ >= loopFrames_ && done_) {
            position_ = 0;
            repeating_ = true;
        }
        const std::size_t available = samples_.size() / 2;
        if (position_ >= available) {
            if (!live_ && !done_ && !stop_ &&
                handedOver_.wait_until(lock, waitUntil) == std::cv_status::no_timeout) {
                continue;  // the worker handed over more, or finished
            }
            if (!live_) {
                break;  // not rendered in time: silence, and the music waits here
            }
            lock.unlock();
            fluid_synth_write_float(synthesizer_.Synth(), frames - written, left + written, 0, 1,
                                    right + written, 0, 1);
            return;
        }
        // A round ends at the tune's end; the next begins only once its start is ready.
        const std::size_t end = loopFrames_ > 0 ? std::min(available, loopFrames_) : available;
        const std::size_t count =
            std::min<std::size_t>(static_cast<std::size_t>(frames - written), end - position_);
        const bool overHead = repeating_ && done_;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t frame = position_ + i;
            const std::int16_t* source =
                overHead && 2 * frame < head_.size() ? head_.data() : samples_.data();
            left[written + static_cast<int>(i)] = float(source[2 * frame]) * kScale;
            right[written + static_cast<int>(i)] = float(source[2 * frame + 1]) * kScale;
        }
        position_ += count;
        written += static_cast<int>(count);
        if (count == 0) {
            break;
        }
    }
    std::fill(left + written, left + frames, 0.0f);
    std::fill(right + written, right + frames, 0.0f);
}

}  // namespace grb
