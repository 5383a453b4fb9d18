// FluidSetup: the FluidSynth synthesizer the music plays through, and a MIDI file started on it.
#include "FluidSetup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>

#include "MediaFailure.h"
#include "Texts.h"

namespace grb {

namespace {

// The small General MIDI bank first: the whole program stays within its memory budget with it.
constexpr std::array kSoundfonts = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

// FluidSynth's default gain of 0.2 leaves the music faint beside the game's sounds; 0.5 is
// heard well and stays clear of clipping.
constexpr double kGain = 0.5;

// Frames rendered to let a new player read its file.
constexpr int kFirstBlock = 64;

std::mutex errorHandlerLock;
std::function<void()> errorHandler;

void QuietLog(int level, const char*, void*) {
    if (level == FLUID_PANIC || level == FLUID_ERR) {
        const std::lock_guard<std::mutex> lock(errorHandlerLock);
        if (errorHandler) {
            errorHandler();
        }
    }
}

// FluidSynth reports to the terminal what the program handles itself: a missing audio driver
// where the machine has no sound, a refused file. It is told to keep quiet, once.
void SilenceFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, &QuietLog, nullptr);
        }
    });
}

const std::filesystem::path* FindSoundfont(const std::vector<std::filesystem::path>& soundfonts) {
    for (const std::filesystem::path& path : soundfonts) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            return &path;
        }
    }
    return nullptr;
}

[[noreturn]] void ThrowUnavailable(const std::string& why) {
    throw MediaFailure(
        kErrorPlayerUnavailable,
        FillIn(Translate("grb::FluidSetup", "Не удалось запустить синтезатор музыки: %1"), {why}));
}

// Why the synthesizer or its player is missing: FluidSynth did not make it.
std::string NotMade() {
    return Translate("grb::FluidSetup", "FluidSynth его не создаёт");
}

[[noreturn]] void ThrowBadFormat(const std::filesystem::path& file) {
    throw MediaFailure(
        kErrorBadFileFormat,
        FillIn(Translate("grb::FluidSetup", "Неверный формат файла: %1"), {MediaFileName(file)}));
}

}  // namespace

FluidSynthesizer::FluidSynthesizer()
    : FluidSynthesizer(std::vector<std::filesystem::path>(kSoundfonts.begin(), kSoundfonts.end())) {
}

FluidSynthesizer::FluidSynthesizer(const std::vector<std::filesystem::path>& soundfonts) {
    SilenceFluidLog();
    const std::filesystem::path* soundfont = FindSoundfont(soundfonts);
    if (soundfont == nullptr) {
        ThrowUnavailable(Translate("grb::FluidSetup", "не найден звуковой банк General MIDI"));
    }
    settings_ = new_fluid_settings();
    if (settings_ == nullptr) {
        ThrowUnavailable(NotMade());
    }
    fluid_settings_setnum(settings_, "synth.sample-rate", kFluidSampleRate);
    fluid_settings_setnum(settings_, "synth.gain", kGain);
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    fluid_settings_setint(settings_, "audio.period-size", kFluidPeriodFrames);
    fluid_settings_setint(settings_, "audio.periods", 2);
    // The driver's thread only copies music rendered ahead, with two long periods in hand: it
    // needs no real-time priority, and with it, a thread that waits on a lock another thread
    // holds spins instead of sleeping.
    fluid_settings_setint(settings_, "audio.realtime-prio", 0);
    // Load only the instruments the music chooses, not the whole bank: the General MIDI bank
    // is about 150 MB, the few instruments a tune uses a small part of it.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) {
        delete_fluid_settings(settings_);
        ThrowUnavailable(NotMade());
    }
    if (fluid_synth_sfload(synth_, soundfont->c_str(), 1) == FLUID_FAILED) {
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
        ThrowUnavailable(FillIn(Translate("grb::FluidSetup", "не читается звуковой банк %1"),
                                {soundfont->string()}));
    }
}

FluidSynthesizer::~FluidSynthesizer() {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
}

void RenderFrames(const FluidSynthesizer& synthesizer, int frames, std::int16_t* out) {
    constexpr int kPiece = 256;
    std::array<float, 2 * kPiece> piece{};
    while (frames > 0) {
        const int count = std::min(frames, kPiece);
        fluid_synth_write_float(synthesizer.Synth(), count, piece.data(), 0, 2, piece.data(), 1, 2);
        for (int i = 0; i < 2 * count; ++i) {
            *out++ = static_cast<std::int16_t>(
                std::lround(std::clamp(piece[i] * 32768.0f, -32768.0f, 32767.0f)));
        }
        frames -= count;
    }
}

void FluidPlayerDeleter::operator()(fluid_player_t* player) const {
    fluid_player_stop(player);
    delete_fluid_player(player);
}

void CheckMidiFile(const std::filesystem::path& midiFile) {
    RequireExistingFile(midiFile);
    if (!fluid_is_midifile(midiFile.string().c_str())) {
        ThrowBadFormat(midiFile);
    }
}

FluidPlayer StartMidiFile(const FluidSynthesizer& synthesizer,
                          const std::filesystem::path& midiFile, PlayerRounds rounds,
                          std::vector<std::int16_t>* firstFrames) {
    CheckMidiFile(midiFile);
    const std::string name = midiFile.string();
    FluidPlayer player(new_fluid_player(synthesizer.Synth()));
    if (!player) {
        ThrowUnavailable(NotMade());
    }
    // The player reads its file on its first tick and is done at once when it cannot. Played
    // once for that tick, a refused file ends the player instead of being retried for ever.
    if (fluid_player_add(player.get(), name.c_str()) != FLUID_OK) {
        ThrowBadFormat(midiFile);
    }
    fluid_player_set_loop(player.get(), 1);
    fluid_player_play(player.get());
    std::vector<std::int16_t> block(2 * kFirstBlock);
    RenderFrames(synthesizer, kFirstBlock, block.data());
    if (fluid_player_get_status(player.get()) != FLUID_PLAYER_PLAYING) {
        ThrowBadFormat(midiFile);
    }
    if (rounds == PlayerRounds::Forever) {
        fluid_player_set_loop(player.get(), -1);
    }
    if (firstFrames != nullptr) {
        *firstFrames = std::move(block);
    }
    return player;
}

std::vector<std::int16_t> RenderRoundAndHead(const FluidSynthesizer& synthesizer,
                                             const std::filesystem::path& midiFile,
                                             std::size_t headFrames, std::size_t& roundFrames) {
    constexpr int kBlock = 64;
    std::vector<std::int16_t> samples;
    FluidPlayer player = StartMidiFile(synthesizer, midiFile, PlayerRounds::Forever, &samples);
    roundFrames = 0;
    int lastTick = fluid_player_get_current_tick(player.get());
    while (roundFrames == 0 || samples.size() / 2 < roundFrames + headFrames) {
        const std::size_t at = samples.size();
        samples.resize(at + 2 * kBlock);
        RenderFrames(synthesizer, kBlock, samples.data() + at);
        const int tick = fluid_player_get_current_tick(player.get());
        if (tick < lastTick && roundFrames == 0) {
            roundFrames = at / 2;  // the player went back to the start as this block began
        }
        lastTick = tick;
    }
    samples.resize(2 * (roundFrames + headFrames));
    return samples;
}

void OnFluidError(std::function<void()> handler) {
    const std::lock_guard<std::mutex> lock(errorHandlerLock);
    errorHandler = std::move(handler);
}

}  // namespace grb
