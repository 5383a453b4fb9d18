// MusicPlayer: the background music through the system's own MIDI synthesizer, played by the
// multimedia control interface's sequencer and started again whenever it reaches its end.
#include <windows.h>

#include <mmsystem.h>

#include <QTimer>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "MusicPlayer.h"
#include "Texts.h"
#include "WideText.h"

namespace grb {
namespace {

// How often the player looks whether the tune has ended, to start it again.
constexpr int kLoopCheckMs = 250;

[[noreturn]] void ThrowBadFormat(const std::filesystem::path& file) {
    throw MediaFailure(kErrorBadFileFormat,
                       FillIn(Translate("grb::MciMusicPlayer", "Неверный формат файла: %1"),
                              {MediaFileName(file)}));
}

// A standard MIDI file begins with its header chunk: "MThd", length 6, format, tracks, division.
void CheckMidiFile(const std::filesystem::path& file) {
    RequireExistingFile(file);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw MediaFailure(kErrorFileAccess,
                           FillIn(Translate("grb::MciMusicPlayer", "Нет доступа к файлу %1"),
                                  {MediaFileName(file)}));
    }
    std::array<char, 14> header{};
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    const bool midi = in.gcount() == static_cast<std::streamsize>(header.size()) &&
                      std::string_view(header.data(), 4) == "MThd" && header[4] == 0 &&
                      header[5] == 0 && header[6] == 0 && header[7] == 6;
    if (!midi) {
        ThrowBadFormat(file);
    }
}

std::string MciError(MCIERROR error) {
    std::array<wchar_t, 256> text{};
    if (!mciGetErrorStringW(error, text.data(), static_cast<UINT>(text.size()))) {
        return "MCI error " + std::to_string(error);
    }
    return Utf8FromWide(text.data());
}

class MciMusicPlayer : public MusicPlayer {
public:
    MciMusicPlayer() : loop_(std::make_unique<QTimer>()) {
        loop_->setInterval(kLoopCheckMs);
        QObject::connect(loop_.get(), &QTimer::timeout, [this] { PlayAgainAtTheEnd(); });
    }
    ~MciMusicPlayer() override { Stop(); }

    void OpenAndPlay(const std::filesystem::path& midiFile) override {
        Stop();
        CheckMidiFile(midiFile);
        MCI_OPEN_PARMSW open{};
        open.lpstrDeviceType = L"sequencer";
        open.lpstrElementName = midiFile.c_str();
        const MCIERROR opened =
            mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT,
                            reinterpret_cast<DWORD_PTR>(&open));
        if (opened != 0) {
            // No synthesizer to play it on: the music plays to nobody, as where there is no
            // sound card.
            std::fprintf(stderr, "grubbleton: the music does not play: %s\n",
                         MciError(opened).c_str());
            return;
        }
        device_ = open.wDeviceID;
        if (!paused_) {
            PlayFromStart();
            loop_->start();
        }
    }

    void Pause(bool paused) override {
        if (paused == paused_) {
            return;
        }
        paused_ = paused;
        if (device_ == 0) {
            return;
        }
        if (paused) {
            loop_->stop();
            mciSendCommandW(device_, MCI_PAUSE, MCI_WAIT, 0);
            return;
        }
        // On from where it was held: a play without a start position.
        MCI_PLAY_PARMS play{};
        if (mciSendCommandW(device_, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play)) != 0) {
            PlayFromStart();
        }
        loop_->start();
    }

    void Stop() override {
        loop_->stop();
        if (device_ != 0) {
            mciSendCommandW(device_, MCI_STOP, MCI_WAIT, 0);
            mciSendCommandW(device_, MCI_CLOSE, MCI_WAIT, 0);
            device_ = 0;
        }
    }

private:
    void PlayFromStart() {
        MCI_PLAY_PARMS play{};
        play.dwFrom = 0;
        const MCIERROR error =
            mciSendCommandW(device_, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play));
        if (error != 0) {
            std::fprintf(stderr, "grubbleton: the music stopped: %s\n", MciError(error).c_str());
            Stop();
        }
    }

    void PlayAgainAtTheEnd() {
        MCI_STATUS_PARMS status{};
        status.dwItem = MCI_STATUS_MODE;
        if (mciSendCommandW(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                            reinterpret_cast<DWORD_PTR>(&status)) == 0 &&
            status.dwReturn == MCI_MODE_STOP) {
            PlayFromStart();
        }
    }

    std::unique_ptr<QTimer> loop_;
    MCIDEVICEID device_ = 0;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<MusicPlayer> MakeMusicPlayer() {
    return std::make_unique<MciMusicPlayer>();
}

}  // namespace grb
