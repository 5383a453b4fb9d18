// Sounds through Windows' own wave player: started by file name, played asynchronously; a new
// sound stops the one still playing, as the system's player does.
#include <windows.h>

#include <mmsystem.h>

#include "SoundPlayer.h"

namespace grb {
namespace {

class WaveSoundPlayer : public SoundPlayer {
public:
    ~WaveSoundPlayer() override { PlaySoundW(nullptr, nullptr, 0); }

    void Play(const std::filesystem::path& wavFile) override {
        // A missing or unreadable file, or no sound device: nothing plays, not even the
        // system's default sound in its place.
        PlaySoundW(wavFile.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
    }
};

}  // namespace

std::unique_ptr<SoundPlayer> MakeSoundPlayer() {
    return std::make_unique<WaveSoundPlayer>();
}

}  // namespace grb
