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

// The layer of the system the program runs on: where the display's mode can be switched, one
// that does (on Linux, RandR on an X server); elsewhere (Wayland, no X server) the screen-only
// layer.
std::unique_ptr<DisplayModeLayer> MakeDisplayModeLayer();
// Reports the primary screen's size and depth as Qt sees it and never switches.
std::unique_ptr<DisplayModeLayer> MakeScreenOnlyLayer();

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

}  // namespace grb
