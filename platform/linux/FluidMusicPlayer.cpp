// MusicPlayer: the background music through FluidSynth on the system's sound server or card.
#include "MusicPlayer.h"

#include <alsa/asoundlib.h>

#include <QCoreApplication>

#include <mutex>
#include <optional>
#include <vector>

#include "FluidSetup.h"
#include "MusicLoop.h"
#include "PulseOutput.h"

namespace grb {

namespace {

// Where the sound server does not answer, the sound card through FluidSynth's driver; where
// that does not open either, the music plays to nobody.
constexpr const char* kCardDriver = "alsa";

struct AudioDriverDeleter {
    void operator()(fluid_audio_driver_t* driver) const { delete_fluid_audio_driver(driver); }
};
using AudioDriver = std::unique_ptr<fluid_audio_driver_t, AudioDriverDeleter>;

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The music's output: the driver's thread asks the loop for each block it plays.
int FillFromLoop(void* loop, int frames, int, float*[], int outputs, float* out[]) {
    if (outputs >= 2) {
        static_cast<MusicLoop*>(loop)->Read(frames, out[0], out[1]);
    }
    return FLUID_OK;
}

AudioDriver OpenCardDriver(const FluidSynthesizer& synthesizer, MusicLoop& loop) {
    // Without a sound card the ALSA library writes a page of errors to the terminal for each
    // attempt; the missing music is no news to anybody, so it keeps quiet from now on.
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&QuietAlsa); });
    fluid_settings_setstr(synthesizer.Settings(), "audio.driver", kCardDriver);
    return AudioDriver{new_fluid_audio_driver2(synthesizer.Settings(), &FillFromLoop, &loop)};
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
        std::vector<std::int16_t> firstFrames;
        FluidPlayer player =
            StartMidiFile(*synthesizer_, midiFile, PlayerRounds::Forever, &firstFrames);
        // The tune is rendered once, ahead of the listener, and played from memory.
        loop_ =
            std::make_unique<MusicLoop>(*synthesizer_, std::move(player), std::move(firstFrames));
        MusicLoop* loop = loop_.get();
        server_ = PulseOutput::Open(
            QCoreApplication::applicationName().toStdString(), kFluidSampleRate,
            [loop](int frames, float* left, float* right) { loop->Read(frames, left, right); },
            outputLost_);
        if (server_) {
            if (paused_) {
                server_->Pause(true);
            }
            return;
        }
        loop_->SetPaused(paused_);
        driver_ = OpenCardDriver(*synthesizer_, *loop_);
        if (!driver_) {
            loop_.reset();  // nobody to hear it: nothing is rendered
            return;
        }
        // Once the music plays, the only error FluidSynth reports is its driver's: the output
        // is gone, and the driver's thread has ended.
        OnFluidError(outputLost_);
    }

    void OnOutputLost(std::function<void()> handler) override { outputLost_ = std::move(handler); }

    // The sound server holds what it has buffered; the sound card's short buffer plays silence.
    void Pause(bool paused) override {
        paused_ = paused;
        if (server_) {
            server_->Pause(paused);
        } else if (loop_) {
            loop_->SetPaused(paused);
        }
    }

    void Stop() override {
        OnFluidError(nullptr);
        // The output's thread reads the loop, so the output goes first.
        server_.reset();
        driver_.reset();
        loop_.reset();
    }

private:
    std::optional<FluidSynthesizer> synthesizer_;
    std::unique_ptr<MusicLoop> loop_;
    std::unique_ptr<PulseOutput> server_;  // the sound server's stream, or else
    AudioDriver driver_;                   // the card through FluidSynth
    std::function<void()> outputLost_;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<MusicPlayer> MakeMusicPlayer() {
    return std::make_unique<FluidMusicPlayer>();
}

}  // namespace grb
