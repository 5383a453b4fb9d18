// The real services behind the main window: system clock, the program's random generator,
// the game's own modal windows and window placement.
#pragma once

#include "MainServices.h"
#include "Random.h"

namespace grb {

class DesktopServices : public MainServices {
public:
    DesktopServices();

    float Clock() override;
    float Random() override { return random_.Next(); }
    void Randomize(float seed) override { random_.Seed(seed); }
    void PlaySound(std::string_view fileName) override;
    void ShowMessage(const std::string& text) override;
    std::string InputText(const std::string& prompt) override;
    void PlaceOnTop(QWidget* window, bool topmost) override;
    void Shutdown() override;

private:
    RandomGenerator random_;
};

}  // namespace grb
