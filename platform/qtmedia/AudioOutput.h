// AudioOutput: where the sound player sends its samples, and the player over any such output.
#pragma once

#include <memory>

#include "SoundPlayer.h"
#include "WavFile.h"

namespace grb {

// Plays one sound at a time, asynchronously.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts the sound and returns at once.
    virtual void Start(const WavSound& sound) = 0;
    // Ends the sound started last, if it still plays; harmless otherwise.
    virtual void Stop() = 0;
};

// The default audio device of the system, or null when there is none.
std::unique_ptr<AudioOutput> MakeDeviceAudioOutput();

// A sound player over `output`: each Play stops the sound before it, then starts the file's
// sound when it reads as one.
std::unique_ptr<SoundPlayer> MakeSoundPlayer(std::unique_ptr<AudioOutput> output);

}  // namespace grb
