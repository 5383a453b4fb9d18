// The real services behind the two windows: system clock, the program's random generator,
// sounds, music, the clip, the game's own modal windows, window placement and display mode.
#pragma once

#include <memory>
#include <string>

#include "MainServices.h"
#include "Random.h"
#include "frmSplash.h"

namespace grb {

class frmMain;
class GameFolders;
class MusicPlayer;
class SoundPlayer;

class DesktopServices : public MainServices, public SplashServices {
public:
    explicit DesktopServices(GameFolders& folders);
    ~DesktopServices() override;

    // Opens the splash window, whose intro hands over to the main window.
    void Start();

    // Shared by both windows.
    float Clock() override;
    float Random() override { return random_.Next(); }
    void Randomize(float seed) override { random_.Seed(seed); }
    void ShowMessage(const std::string& text) override;
    void Wait(float seconds) override;
    void EnterFullScreenMode() override;

    // MainServices
    void PlaySound(std::string_view fileName) override;
    std::string InputText(const std::string& prompt) override;
    void PlaceOnTop(QWidget* window, bool topmost) override;
    void LeaveFullScreenMode() override;
    void ClearCaption(QWidget* window) override;
    void Shutdown() override;

    // SplashServices
    void PlaySound(const std::string& fileName) override;
    MusicPlayer& Music() override;
    ClipPlayer* MakeClip(QWidget* parent) override;
    void PlaceOnTop(QWidget* window) override { PlaceOnTop(window, true); }
    void ShowMainWindow() override;

private:
    // Loads the media players at their first use: the program's first window is on the screen
    // by then, and its start did not wait for the audio and video libraries.
    void PrepareMedia();
    // Where the music's output went away, the player is told once, in the window in front,
    // once no other window of the game's waits for him; a game under way is held while he reads.
    void TellMusicLost();

    GameFolders& folders_;
    RandomGenerator random_;
    std::unique_ptr<SoundPlayer> sounds_;
    std::unique_ptr<MusicPlayer> music_;
    std::unique_ptr<frmSplash> splash_;
    std::unique_ptr<frmMain> main_;
    bool musicLostTold_ = false;
    bool mediaPrepared_ = false;
    ClipPlayer* (*makeClip_)(QWidget* parent) = nullptr;
    std::string mediaMissing_;
};

}  // namespace grb
