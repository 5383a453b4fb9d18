// Services for the main window in the tools that drive it themselves: the real clock and a
// random generator, every modal window confirmed at once, no sound, no change of display mode.
#pragma once

#include <string>
#include <string_view>

#include "MainServices.h"
#include "Random.h"
#include "SystemClock.h"

namespace grb {

class QuietMainServices : public MainServices {
public:
    float Clock() override { return SecondsSinceMidnight(); }
    float Random() override { return random_.Next(); }
    void Randomize(float seed) override { random_.Seed(seed); }
    void PlaySound(std::string_view) override {}
    void ShowMessage(const std::string&) override {}
    std::string InputText(const std::string&) override { return {}; }
    void Wait(float) override {}
    void PlaceOnTop(QWidget*, bool) override {}
    void EnterFullScreenMode() override {}
    void LeaveFullScreenMode() override {}
    void Shutdown() override {}

private:
    RandomGenerator random_;
};

}  // namespace grb
