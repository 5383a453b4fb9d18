// MusicPlayer: the background music through FluidSynth on the system's sound server or card.
#include "MusicPlayer.h"

#include <alsa/asoundlib.h>

#include <mutex>
#include <optional>

#include "FluidSetup.h"

namespace grb {

namespace {

// Tried in turn; where none opens, the music plays to nobody.
constexpr const char* kAudioDrivers[] = {"pulseaudio", "alsa"};

struct AudioDriverDeleter {
    void operator()(fluid_audio_driver_t* driver) const { delete_fluid_audio_driver(driver); }
};
using AudioDriver = std::unique_ptr<fluid_audio_driver_t, AudioDriverDeleter>;

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

AudioDriver OpenAudioDriver(const FluidSynthesizer& synthesizer) {
    // Without a sound card the ALSA library writes a page of errors to the terminal for each
    // attempt; the missing music is no news to anybody, so it keeps quiet from now on.
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&QuietAlsa); });
    for (const char* name : kAudioDrivers) {
        fluid_settings_setstr(synthesizer.Settings(), "audio.driver", name);
        if (AudioDriver driver{
                new_fluid_audio_driver(synthesizer.Settings(), synthesizer.Synth())}) {
            return driver;
        }
    }
    return nullptr;
}

class FluidMusicPlayer : public MusicPlayer {
public:
    ~FluidMusicPlayer() override { Stop(); }

    void OpenAndPlay(const std::filesystem::path& midiFile) override {
        Stop();
        // The file is checked before the soundfont, a long read, is loaded for it.
        CheckMidiFile(midiFile);
        if (!synthesizer_) {
            synthesizer_.emplace();
        }
        // Notes still sounding from the music before are silenced.
        fluid_synth_system_reset(synthesizer_->Synth());
        player_ = StartMidiFile(*synthesizer_, midiFile);
        driver_ = OpenAudioDriver(*synthesizer_);
    }

    void Stop() override {
        // The driver's thread drives the player, so it goes first.
        driver_.reset();
        player_.reset();
    }

private:
    std::optional<FluidSynthesizer> synthesizer_;
    FluidPlayer player_;
    AudioDriver driver_;
};

}  // namespace

std::unique_ptr<MusicPlayer> MakeMusicPlayer() {
    return std::make_unique<FluidMusicPlayer>();
}

}  // namespace grb
