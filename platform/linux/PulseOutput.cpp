// PulseOutput: a playback stream on the PulseAudio server that keeps two seconds of sound in
// hand, driven by the client library's own thread.
#include "PulseOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "Texts.h"

namespace grb {

namespace {

// What the stream keeps buffered. The server asks for more once a quarter of it has played, and
// lets its device sleep half of the rest: the music is rendered ahead into memory, so a long
// buffer costs nothing but wake-ups saved. Stopping drops the buffer, so it never delays silence.
constexpr int kBufferedMilliseconds = 2000;
// Filled this many frames at a time, so that a fill waiting for the music's renderer waits for
// one piece at a time, as it would for a short buffer.
constexpr std::size_t kPieceFrames = 8192;
constexpr int kChannels = 2;
constexpr std::size_t kFrameBytes = kChannels * sizeof(float);

class PulseStream : public PulseOutput {
public:
    PulseStream(FillStereo fill, std::function<void()> lost)
        : fill_(std::move(fill)), lost_(std::move(lost)) {}

    ~PulseStream() override {
        if (mainloop_ == nullptr) {
            return;
        }
        pa_threaded_mainloop_lock(mainloop_);
        if (stream_ != nullptr) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_ != nullptr) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_unlock(mainloop_);
        pa_threaded_mainloop_stop(mainloop_);
        pa_threaded_mainloop_free(mainloop_);
    }

    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    void Pause(bool paused) override {
        pa_threaded_mainloop_lock(mainloop_);
        if (stream_ != nullptr) {
            if (pa_operation* corking = pa_stream_cork(stream_, paused ? 1 : 0, nullptr, nullptr)) {
                pa_operation_unref(corking);
            }
        }
        pa_threaded_mainloop_unlock(mainloop_);
    }

    bool Connect(const std::string& application, int sampleRate) {
        mainloop_ = pa_threaded_mainloop_new();
        if (mainloop_ == nullptr) {
            return false;
        }
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, application.c_str());
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
        context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mainloop_),
                                                application.c_str(), properties);
        pa_proplist_free(properties);
        if (context_ == nullptr) {
            return false;
        }
        pa_context_set_state_callback(context_, &PulseStream::ContextChanged, this);
        pa_threaded_mainloop_lock(mainloop_);
        const bool connected =
            pa_threaded_mainloop_start(mainloop_) == 0 &&
            pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) == 0 &&
            WaitForContext() && ConnectStream(sampleRate);
        pa_threaded_mainloop_unlock(mainloop_);
        return connected;
    }

private:
    // With the loop locked.
    bool WaitForContext() {
        while (true) {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY) {
                return true;
            }
            if (!PA_CONTEXT_IS_GOOD(state)) {
                return false;
            }
            pa_threaded_mainloop_wait(mainloop_);
        }
    }

    // With the loop locked.
    bool ConnectStream(int sampleRate) {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(sampleRate),
                                    kChannels};
        const std::string name = Translate("grb::PulseOutput", "Музыка");
        stream_ = pa_stream_new(context_, name.c_str(), &format, nullptr);
        if (stream_ == nullptr) {
            return false;
        }
        pa_stream_set_state_callback(stream_, &PulseStream::StreamChanged, this);
        pa_stream_set_write_callback(stream_, &PulseStream::Requested, this);
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(
            static_cast<pa_usec_t>(kBufferedMilliseconds) * PA_USEC_PER_MSEC, &format));
        buffer.prebuf = static_cast<std::uint32_t>(-1);
        buffer.minreq = buffer.tlength / 4;
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        // The whole latency is the buffer's: the server lets its device sleep as long, too,
        // while no other stream asks for less.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) != 0) {
            return false;
        }
        while (true) {
            const pa_stream_state_t state = pa_stream_get_state(stream_);
            if (state == PA_STREAM_READY) {
                ready_ = true;
                return true;
            }
            if (!PA_STREAM_IS_GOOD(state)) {
                return false;
            }
            pa_threaded_mainloop_wait(mainloop_);
        }
    }

    // Callbacks run on the loop's thread with the loop locked.
    static void ContextChanged(pa_context* context, void* self) {
        auto* output = static_cast<PulseStream*>(self);
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            output->Lost();
        }
        pa_threaded_mainloop_signal(output->mainloop_, 0);
    }

    static void StreamChanged(pa_stream* stream, void* self) {
        auto* output = static_cast<PulseStream*>(self);
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
            output->Lost();
        }
        pa_threaded_mainloop_signal(output->mainloop_, 0);
    }

    static void Requested(pa_stream* stream, std::size_t bytes, void* self) {
        static_cast<PulseStream*>(self)->Write(stream, bytes);
    }

    void Write(pa_stream* stream, std::size_t bytes) {
        while (bytes >= kFrameBytes) {
            void* data = nullptr;
            std::size_t size = bytes;
            if (pa_stream_begin_write(stream, &data, &size) != 0 || data == nullptr ||
                size < kFrameBytes) {
                return;
            }
            const std::size_t frames = size / kFrameBytes;
            auto* out = static_cast<float*>(data);
            for (std::size_t at = 0; at < frames; at += kPieceFrames) {
                const std::size_t piece = std::min(kPieceFrames, frames - at);
                fill_(static_cast<int>(piece), left_.data(), right_.data());
                for (std::size_t i = 0; i < piece; ++i) {
                    out[2 * (at + i)] = left_[i];
                    out[2 * (at + i) + 1] = right_[i];
                }
            }
            if (pa_stream_write(stream, data, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) !=
                0) {
                return;
            }
            bytes -= frames * kFrameBytes;
        }
    }

    // Told once, and only of a stream that played: a server that never answered is no loss.
    void Lost() {
        if (ready_ && !lostTold_) {
            lostTold_ = true;
            if (lost_) {
                lost_();
            }
        }
    }

    FillStereo fill_;
    std::function<void()> lost_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool ready_ = false;
    bool lostTold_ = false;
    std::vector<float> left_ = std::vector<float>(kPieceFrames);
    std::vector<float> right_ = std::vector<float>(kPieceFrames);
};

}  // namespace

std::unique_ptr<PulseOutput> PulseOutput::Open(const std::string& application, int sampleRate,
                                               FillStereo fill, std::function<void()> lost) {
    auto output = std::make_unique<PulseStream>(std::move(fill), std::move(lost));
    if (!output->Connect(application, sampleRate)) {
        return nullptr;
    }
    return output;
}

}  // namespace grb
