// The guard of the desktop's display mode: it comes back however the program ends.
#pragma once

#include "DisplayMode.h"

namespace grb {

// Makes sure the desktop's mode comes back however the program ends: when this process dies
// without having restored it (a crash, a kill), and when the system asks it to end.
void GuardDisplayMode(const DisplayModeValue& desktop);
// The mode is back (or was never changed): the guard has nothing more to do.
void ReleaseDisplayModeGuard();

}  // namespace grb
