// The display mode on Windows: the primary display's settings, read and switched for a while.
#pragma once

#include <memory>

#include "DisplayMode.h"

namespace grb {

// The layer over the primary display's settings; nullptr where Windows reports no mode for it.
// A switch is temporary (CDS_FULLSCREEN) and never written to the registry, so the desktop the
// user set up is what the next session starts in whatever happens to the game.
//
// Of the modes of the size asked for, a switch takes the one at the depth asked for, else at the
// present depth (Windows 8 and later list 8 and 16 bits only for programs they emulate them
// for), else the deepest; at the present refresh rate where there is one, else the fastest. A
// switch to the registry's mode is a switch back: the display returns to it whole, refresh rate
// and all. Uses no Qt, so the watcher uses it as well.
std::unique_ptr<DisplayModeLayer> OpenWin32DisplayModeLayer();

}  // namespace grb
