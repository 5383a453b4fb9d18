// What the program's surroundings give the rules, the flow and the windows: the clock, the
// random generator, sounds, the modal windows, waits and window placement. One interface, one
// signature each; the desktop program, the headless runner and the tests' fakes implement it.
#pragma once

#include <string>
#include <string_view>

#include "Random.h"

namespace grb {

// The program's two windows, as window placement names them.
enum class GameWindow { Splash, Main };

class Services {
public:
    virtual ~Services() = default;

    // Seconds since midnight, single precision; restarts at 0 at midnight.
    virtual float Clock() = 0;
    // Uniform in [0, 1), from the program's single generator.
    virtual float Random() = 0;
    virtual void Randomize(float seed) = 0;

    // Starts a sound from the Media folder by file name ("Apple.wav") and returns at once;
    // a new sound stops one still playing.
    virtual void PlaySound(std::string_view fileName) = 0;

    // Modal windows: return when the user has confirmed (or closed) them. The input window
    // gives the last confirmed text.
    virtual void ShowMessage(const std::string& text) = 0;
    virtual std::string InputText(const std::string& prompt) = 0;

    // Lets the program's events run until that many seconds have passed on the clock.
    virtual void Wait(float seconds) = 0;

    // Puts the window above all others (true) or below them (false), shown and not activated.
    virtual void PlaceOnTop(GameWindow window, bool topmost) = 0;
};

// An implementation of `Interface` (Services or one built on it) whose random numbers come from
// a generator of its own, seeded as the program seeds it: most implementations have it so.
template <class Interface>
class WithOwnGenerator : public Interface {
public:
    float Random() override { return generator_.Next(); }
    void Randomize(float seed) override { generator_.Seed(seed); }

protected:
    RandomGenerator generator_;
};

}  // namespace grb
