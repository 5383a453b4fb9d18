// The stand-in for builds without a controller library: no controller is ever connected.
#include "Gamepad.h"

namespace grb {

namespace {

class NoGamepad final : public Gamepad {
public:
    bool Poll() override { return false; }
    bool IsConnected() const override { return false; }
    GamepadInputs Held() const override { return 0; }
    std::string Name() const override { return {}; }
    GamepadType Type() const override { return GamepadType::None; }
};

}  // namespace

std::unique_ptr<Gamepad> OpenGamepad() {
    return std::make_unique<NoGamepad>();
}

}  // namespace grb
