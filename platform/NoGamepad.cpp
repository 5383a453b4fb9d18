// The stand-in for builds without a controller library: no controller is ever connected.
#include "Gamepad.h"

namespace grb {

std::unique_ptr<Gamepad> OpenGamepad() {
    return UnpluggedGamepad();
}

}  // namespace grb
