// Key codes as the game knows them (the classic virtual-key numbering) from Qt's keys.
#pragma once

namespace grb {

// The virtual-key code of a Qt key (Qt::Key), 0 for keys without one.
int VirtualKeyCode(int qtKey);

// Whether the code is one of the keys that play: the arrows and space.
bool IsPlayKey(int keyCode);

}  // namespace grb
