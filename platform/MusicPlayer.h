// The background music: a MIDI file played through a General MIDI synthesizer.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "MediaFailure.h"

namespace grb {

class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;
    // Opens the file and starts playing it (looping until stopped). Throws MediaFailure when
    // the file is missing or cannot be decoded, or no synthesizer can be made.
    virtual void OpenAndPlay(const std::filesystem::path& midiFile) = 0;
    // Stops playback; harmless when nothing plays.
    virtual void Stop() = 0;
    // Holds the music where it is (true) or lets it go on from there (false); harmless when
    // nothing plays. A tune opened while paused starts paused.
    virtual void Pause(bool paused) { (void)paused; }
    // `handler` is called, on the player's own thread, when the music stops on its own because
    // its output went away (the sound server ended, the device was unplugged).
    virtual void OnOutputLost(std::function<void()> handler) { (void)handler; }
};

class SilentMusicPlayer : public MusicPlayer {
public:
    void OpenAndPlay(const std::filesystem::path&) override {}
    void Stop() override {}
};

// Where no synthesizer could be loaded: starting the music fails, naming why.
class UnavailableMusicPlayer : public MusicPlayer {
public:
    explicit UnavailableMusicPlayer(std::string why) : why_(std::move(why)) {}
    void OpenAndPlay(const std::filesystem::path&) override {
        throw MediaFailure(kErrorPlayerUnavailable, why_);
    }
    void Stop() override {}

private:
    std::string why_;
};

// The FluidSynth player with a soundfont from the system's packages; where no audio output
// exists it still loads and checks the file, then plays silently.
std::unique_ptr<MusicPlayer> MakeMusicPlayer();

}  // namespace grb
