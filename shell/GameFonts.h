// The game's lettering: "Comic Sans MS" where it exists, else a clean face with Cyrillic.
#pragma once

#include <QFont>

namespace grb {

// A font of the given size in points at 96 dots per inch, fixed in pixels so that the
// windows' pixel layout holds whatever the screen's resolution.
QFont GameFont(double points, bool bold = false);

}  // namespace grb
