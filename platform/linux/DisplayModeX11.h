// The display mode on an X server: RandR reads and switches the size, Xlib gives the depth.
#pragma once

#include <memory>

#include "DisplayMode.h"

namespace grb {

// The layer on the X server `displayName` (nullptr: $DISPLAY); nullptr when no X server answers.
// Without RandR 1.2 the layer reads the screen's size and switches nothing. Switching keeps the
// depth (X cannot change it): bitsPerPixel is reported but not asked for.
// Uses its own connection and no Qt, so the watcher process can use it as well.
std::unique_ptr<DisplayModeLayer> OpenX11DisplayModeLayer(const char* displayName = nullptr);

}  // namespace grb
