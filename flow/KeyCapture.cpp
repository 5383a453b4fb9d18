// Key capture: every key press is stored for the player tick; Tab opens the console.
#include "KeyCapture.h"

#include "CommandConsole.h"

namespace grb {

void KeyDown(Game& game, int keyCode) {
    game.state().intKeyCode = static_cast<std::int16_t>(keyCode);
    if (keyCode == kKeyTab) {
        RunConsole(game);
    }
}

}  // namespace grb
