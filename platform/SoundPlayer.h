// Sounds: a WAV file started by path, played asynchronously; a new sound stops one still
// playing. Silent and harmless where there is no audio device.
#pragma once

#include <filesystem>
#include <memory>

namespace grb {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Returns at once; a missing or unreadable file plays nothing and reports nothing.
    virtual void Play(const std::filesystem::path& wavFile) = 0;
};

class SilentSoundPlayer : public SoundPlayer {
public:
    void Play(const std::filesystem::path&) override {}
};

// The real player, or a silent one where no audio output exists.
std::unique_ptr<SoundPlayer> MakeSoundPlayer();

}  // namespace grb
