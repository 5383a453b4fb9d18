// One entry point for the game menu: a disabled item cannot be chosen.
#pragma once

#include "Game.h"

namespace grb {

// Runs the command of a game menu item if the item is enabled; returns whether it ran.
// Exit and the full-screen switch belong to the window and are not handled here.
bool ChooseMenuItem(Game& game, MenuItem item);

}  // namespace grb
