// What the main window needs from the rest of the program: clock, randomness, sound, the
// modal windows, window placement, the music and the display mode. The program wires in the
// real ones; the window tests wire in fakes.
#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace grb {

class MainServices {
public:
    virtual ~MainServices() = default;

    virtual float Clock() = 0;
    virtual float Random() = 0;
    virtual void Randomize(float seed) = 0;
    virtual void PlaySound(std::string_view fileName) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual std::string InputText(const std::string& prompt) = 0;
    // Lets the program's events run for that many seconds of the clock.
    virtual void Wait(float seconds) = 0;
    // Puts the window above all others (true) or below them (false).
    virtual void PlaceOnTop(QWidget* window, bool topmost) = 0;
    // Saves the desktop's display mode and switches to 640 x 480, where the platform can.
    virtual void EnterFullScreenMode() = 0;
    // Switches back to the saved desktop mode.
    virtual void LeaveFullScreenMode() = 0;
    // Where the window system shows a name in place of the window's empty title, takes it away.
    virtual void ClearCaption(QWidget* /*window*/) {}
    // Called once the main window is being unloaded: stop the music, restore the desktop's
    // mode when full screen is on, and end the program.
    virtual void Shutdown() = 0;
};

}  // namespace grb
