// The display mode layer on Windows: the primary display's settings.
#include "DisplayMode.h"
#include "DisplayModeWin32.h"

namespace grb {

// Where Windows reports no mode for the display, the screen is only reported, as Qt sees it.
std::unique_ptr<DisplayModeLayer> MakeDisplayModeLayer() {
    if (auto layer = OpenWin32DisplayModeLayer()) {
        return layer;
    }
    return MakeScreenOnlyLayer();
}

}  // namespace grb
