// The board as the game draws it, in a Qt image: a level at its start, or the board surface of a
// game in play. The editor marks hidden ladders, which the game draws as empty cells.
#pragma once

#include <QImage>

#include "LevelSource.h"
#include "Surface.h"

namespace grb {

// The game's own picture of the board surface, 560 x 400.
QImage SurfaceImage(const Picture& surface);

// The level as the game draws it when it loads (every tile, then the player, then each enemy),
// with each hidden ladder shown as a faint ladder when `markHidden`.
QImage LevelImage(const LevelGrid& grid, bool markHidden = true);

// One of the game's pictures (a tile or a figure), for buttons and lists.
QImage GamePicture(int index);

}  // namespace grb
