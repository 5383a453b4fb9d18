// The controller's readings as the game's inputs: the d-pad and the left stick both steer.
#include "Gamepad.h"

namespace grb {

GamepadInputs HeldInputs(const GamepadReadings& readings) {
    GamepadInputs held = 0;
    if (readings.dpadLeft || readings.leftX < -kStickDeadZone) {
        held |= kGamepadLeft;
    }
    if (readings.dpadRight || readings.leftX > kStickDeadZone) {
        held |= kGamepadRight;
    }
    if (readings.dpadUp || readings.leftY < -kStickDeadZone) {
        held |= kGamepadUp;
    }
    if (readings.dpadDown || readings.leftY > kStickDeadZone) {
        held |= kGamepadDown;
    }
    if (readings.south) {
        held |= kGamepadDig;
    }
    if (readings.start) {
        held |= kGamepadStart;
    }
    if (readings.back) {
        held |= kGamepadBack;
    }
    return held;
}

}  // namespace grb
