// The one interface through which the rules reach the world outside them.
#pragma once

#include <string>
#include <string_view>

namespace grb {

// Menu items whose enabled state the rules and the level commands read or write.
enum class MenuItem {
    Run,
    mnuJumpToNextLevel,
    mnuLoadSavedLevel,
    mnuSaveLoadedLevel,
    ReRun,
    Pause,
    Exit,
    mnuFullScreen,
    mnuAbout,
};
inline constexpr int kMenuItemCount = 9;
std::string_view MenuItemName(MenuItem item);

class Host {
public:
    virtual ~Host() = default;

    // Seconds since midnight, single precision; restarts at 0 at midnight.
    virtual float Clock() = 0;
    // Uniform in [0, 1), from the program's single generator.
    virtual float Random() = 0;
    virtual void Randomize(float seed) = 0;

    // Starts a sound from the Media folder by file name ("Apple.wav") and returns at once;
    // a new sound stops one still playing.
    virtual void PlaySound(std::string_view fileName) = 0;

    // Modal windows: return when the user has confirmed (or closed) them.
    virtual void ShowMessage(const std::string& text) = 0;
    virtual std::string InputText(const std::string& prompt) = 0;

    virtual bool IsMenuEnabled(MenuItem item) const = 0;
    virtual void SetMenuEnabled(MenuItem item, bool enabled) = 0;

    // Told after the game timers' intervals have changed, so a real host can start or
    // stop its timers; hosts that read the intervals themselves may ignore it.
    virtual void TimersChanged() {}
};

}  // namespace grb
