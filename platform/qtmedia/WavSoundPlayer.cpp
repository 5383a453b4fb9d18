// SoundPlayer: WAV sounds on the default audio device, one at a time.
#include "SoundPlayer.h"

#include "AudioOutput.h"
#include "WavFile.h"

namespace grb {

namespace {

class WavSoundPlayer : public SoundPlayer {
public:
    explicit WavSoundPlayer(std::unique_ptr<AudioOutput> output) : output_(std::move(output)) {}

    void Play(const std::filesystem::path& wavFile) override {
        // A new sound cuts the one before short even when the new one cannot be read.
        output_->Stop();
        if (const std::optional<WavSound> sound = ReadWavFile(wavFile)) {
            output_->Start(*sound);
        }
    }

private:
    std::unique_ptr<AudioOutput> output_;
};

}  // namespace

std::unique_ptr<SoundPlayer> MakeSoundPlayer(std::unique_ptr<AudioOutput> output) {
    if (!output) {
        return std::make_unique<SilentSoundPlayer>();
    }
    return std::make_unique<WavSoundPlayer>(std::move(output));
}

std::unique_ptr<SoundPlayer> MakeSoundPlayer() {
    return MakeSoundPlayer(MakeDeviceAudioOutput());
}

}  // namespace grb
