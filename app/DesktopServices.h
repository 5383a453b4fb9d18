// The real services behind the two windows: system clock, the program's random generator,
// sounds, music, the clip, the game's own modal windows, window placement and display mode.
#pragma once

#include <memory>
#include <string>

#include "ProgramServices.h"

class QWidget;

namespace grb {

class Gamepad;
class GamepadKeys;

class ClipPlayer;
class GameFolders;
class MusicPlayer;
class SoundPlayer;
class frmMain;
class frmSplash;

class DesktopServices : public WithOwnGenerator<ProgramServices> {
public:
    explicit DesktopServices(GameFolders& folders);
    ~DesktopServices() override;

    // Opens the splash window, whose intro hands over to the main window; with `skipIntro` it
    // hands over at once.
    void Start(bool skipIntro = false);

    float Clock() override;
    void PlaySound(std::string_view fileName) override;
    void ShowMessage(const std::string& text) override;
    std::string InputText(const std::string& prompt) override;
    void Wait(float seconds) override;
    void SkipShow(bool skip) override { skippingShow_ = skip; }
    void PlaceOnTop(GameWindow window, bool topmost) override;

    bool EnterFullScreenMode() override;
    bool CanSwitchMode() override;
    void LeaveFullScreenMode() override;
    void ClearCaption(GameWindow window) override;
    MusicPlayer& Music() override;
    ClipPlayer* MakeClip(QWidget* parent) override;
    void ShowMainWindow() override;
    void Shutdown() override;

private:
    QWidget* Window(GameWindow window) const;
    // Loads the media players at their first use: the program's first window is on the screen
    // by then, and its start did not wait for the audio and video libraries.
    void PrepareMedia();
    // Where the music's output went away, the player is told once, in the window in front,
    // once no other window of the game's waits for him; a game under way is held while he reads.
    void TellMusicLost();

    GameFolders& folders_;
    std::unique_ptr<SoundPlayer> sounds_;
    std::unique_ptr<MusicPlayer> music_;
    std::unique_ptr<frmSplash> splash_;
    std::unique_ptr<frmMain> main_;
    // The game controller, taken as keys by the main window.
    GamepadKeys* gamepad_ = nullptr;
    std::unique_ptr<Gamepad> (*openGamepad_)() = nullptr;
    bool musicLostTold_ = false;
    bool mediaPrepared_ = false;
    ClipPlayer* (*makeClip_)(QWidget* parent) = nullptr;
    std::string mediaMissing_;
    bool skippingShow_ = false;
};

}  // namespace grb
