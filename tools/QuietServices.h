// Services for the programs that draw the game's windows themselves (the screenshot, the timing
// probe, the lettering tests): the real clock and a random generator, every modal window
// confirmed at once, waits that end at once, no sound, no music, a still clip, no change of
// display mode.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "MusicPlayer.h"
#include "ProgramServices.h"

namespace grb {

class QuietServices : public WithOwnGenerator<ProgramServices> {
public:
    float Clock() override;
    void PlaySound(std::string_view) override {}
    void ShowMessage(const std::string&) override {}
    std::string InputText(const std::string&) override { return {}; }
    void Wait(float) override;
    void PlaceOnTop(GameWindow, bool) override {}

    bool EnterFullScreenMode() override { return true; }
    void LeaveFullScreenMode() override {}
    void ClearCaption(GameWindow) override {}
    MusicPlayer& Music() override { return music_; }
    ClipPlayer* MakeClip(QWidget* parent) override;
    void ShowMainWindow() override {}
    void Shutdown() override {}

    // Runs at each wait, in place of the time passing.
    std::function<void()> onWait;

private:
    SilentMusicPlayer music_;
};

}  // namespace grb
