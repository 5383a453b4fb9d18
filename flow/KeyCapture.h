// Key capture: every key press is stored for the player tick; Tab opens the console.
#pragma once

#include "Game.h"

namespace grb {

void KeyDown(Game& game, int keyCode);

}  // namespace grb
