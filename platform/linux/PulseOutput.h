// PulseOutput: a playback stream on the PulseAudio server that keeps two seconds of sound in
// hand, so that the server and the program wake a few times a second, not tens of times.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace grb {

// Fills `frames` frames of stereo into `left` and `right`, in [-1, 1]. Called on the output's
// own thread.
using FillStereo = std::function<void(int frames, float* left, float* right)>;

class PulseOutput {
public:
    // Stops at once: the sound still buffered is dropped, and neither callback is called any more.
    virtual ~PulseOutput() = default;

    // Holds the stream where it is, the sound buffered kept, and lets it play on from there: the
    // server stops at once, not after the buffer.
    virtual void Pause(bool paused) = 0;

    // A stream of `application`'s on the server the environment names (PULSE_SERVER, the
    // user's session), playing from `fill` until the output is destroyed; null when no server
    // answers or the stream is refused. `lost` is called once, on the output's thread, when the
    // server goes away or ends the stream; nothing is played after that.
    static std::unique_ptr<PulseOutput> Open(const std::string& application, int sampleRate,
                                             FillStereo fill, std::function<void()> lost);
};

}  // namespace grb
