// The display mode: reading the desktop's mode, switching to another, restoring it.
#pragma once

#include <cstdint>
#include <memory>

namespace grb {

struct DisplayModeValue {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    bool operator==(const DisplayModeValue&) const = default;
};

// One platform's way of reading and switching the mode. Implementations never fail loudly:
// a switch the platform cannot make is simply not made.
class DisplayModeLayer {
public:
    virtual ~DisplayModeLayer() = default;
    virtual DisplayModeValue Current() = 0;
    // Asks for the mode; returns whether the display now runs in it.
    virtual bool Switch(const DisplayModeValue& mode) = 0;
    // Whether Switch would change the display to that mode: the display does not run in it
    // yet, and the platform offers it. Asking changes nothing.
    virtual bool Offers(const DisplayModeValue&) { return false; }
};

// The X11 layer (RandR) where the program runs on an X server that offers it; elsewhere
// (Wayland, no X server) a layer that reports the screen's size and switches nothing.
std::unique_ptr<DisplayModeLayer> MakeDisplayModeLayer();

// The layer the program uses; set once at start.
void SetDisplayModeLayer(std::unique_ptr<DisplayModeLayer> layer);
DisplayModeLayer& CurrentDisplayModeLayer();

// The two routines of the game, over the current layer.
void GetDisplayMode(std::int32_t& width, std::int32_t& height, std::int32_t& bitsPerPixel);
void SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);

// The desktop's mode saved before the switch to full screen: lngOldWidth, lngOldHeight,
// lngOldBitsPerPixel.
struct SavedDisplayMode {
    std::int32_t lngOldWidth = 0;
    std::int32_t lngOldHeight = 0;
    std::int32_t lngOldBitsPerPixel = 0;
};
SavedDisplayMode& SavedMode();

// The switch to full screen: saves the desktop's mode in SavedMode(), then switches to `mode`
// where the platform offers it, guarded from the moment before the switch (GuardDisplayMode).
// Where the mode is not offered (Wayland, XWayland, a screen without such a mode) nothing is
// started and the display is left alone. Returns whether the display changed.
bool EnterDisplayMode(const DisplayModeValue& mode);
// Back to the saved desktop mode, if one was saved; the guard has nothing more to do.
void LeaveDisplayMode();

// Makes sure the desktop's mode comes back however the program ends: a watcher process
// restores `desktop` when this process dies without having restored it (a crash, a kill),
// and SIGTERM, SIGINT, SIGHUP and SIGQUIT restore it before the program ends.
void GuardDisplayMode(const DisplayModeValue& desktop);
// The mode is back (or was never changed): the guard has nothing more to do.
void ReleaseDisplayModeGuard();

}  // namespace grb
