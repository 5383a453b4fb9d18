// The controller's readings as the game's inputs: the d-pad and the left stick both steer.
#include "Gamepad.h"

namespace grb {

// A direction counts when the d-pad holds it or the stick lies strictly beyond the dead zone, so
// leftX = -16384 moves nothing and -16385 means left. Opposite directions can both be set at once,
// for instance when the d-pad holds left while the stick points right.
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

namespace {

// Poll always reports no change, so a game using this gamepad never sees a controller connect.
class Unplugged final : public Gamepad {
public:
    bool Poll() override { return false; }
    bool IsConnected() const override { return false; }
    GamepadInputs Held() const override { return 0; }
    std::string Name() const override { return {}; }
    GamepadType Type() const override { return GamepadType::None; }
};

}  // namespace

std::unique_ptr<Gamepad> UnpluggedGamepad() {
    return std::make_unique<Unplugged>();
}

}  // namespace grb
