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
    // Puts the window above all others (true) or below them (false).
    virtual void PlaceOnTop(QWidget* window, bool topmost) = 0;
    // Called once the main window is being unloaded: stop the music, restore the desktop.
    virtual void Shutdown() = 0;
};

}  // namespace grb
