// The game controller: the game's inputs a connected controller holds, its name and kind, and
// controllers plugged in and out while the game runs. No library's types show here.
#pragma once

#include <memory>
#include <string>

namespace grb {

// The controller's inputs the game uses, as bits of a mask: the four directions (the d-pad and
// the left stick alike), the south button of the four on the right, Start and Back (Select).
using GamepadInputs = unsigned;
inline constexpr GamepadInputs kGamepadLeft = 1u << 0;
inline constexpr GamepadInputs kGamepadRight = 1u << 1;
inline constexpr GamepadInputs kGamepadUp = 1u << 2;
inline constexpr GamepadInputs kGamepadDown = 1u << 3;
inline constexpr GamepadInputs kGamepadDig = 1u << 4;
inline constexpr GamepadInputs kGamepadStart = 1u << 5;
inline constexpr GamepadInputs kGamepadBack = 1u << 6;

// Whose labels the controller's buttons carry; None while no controller is connected.
enum class GamepadType {
    None,
    Generic,
    Xbox,          // A, Back (View), Start (Menu)
    PlayStation3,  // ✕, Select, Start
    PlayStation4,  // ✕, Share, Options
    PlayStation5,  // ✕, Create, Options
    Nintendo,      // B in the south, −, +
};

// A controller's readings as the library reports them, its buttons by their place.
struct GamepadReadings {
    bool dpadLeft = false;
    bool dpadRight = false;
    bool dpadUp = false;
    bool dpadDown = false;
    // The left stick, −32768 to 32767 on each axis; y grows downwards.
    int leftX = 0;
    int leftY = 0;
    bool south = false;
    bool start = false;
    bool back = false;
};

// How far the stick must leave the middle to count as a direction: half its range, so that a
// stick resting a little off centre, or pushed mostly along the other axis, moves nothing.
inline constexpr int kStickDeadZone = 16384;

// The inputs the readings hold: each direction from the d-pad or the stick beyond the dead zone.
GamepadInputs HeldInputs(const GamepadReadings& readings);

class Gamepad {
public:
    virtual ~Gamepad() = default;

    // Takes in what happened since the last call, without waiting: controllers plugged in or
    // out, buttons and sticks. The first connected controller is used; when it goes, the next
    // one there. Returns whether the controller in use has changed (connected, gone, another).
    virtual bool Poll() = 0;

    virtual bool IsConnected() const = 0;
    // The inputs held at the last poll; none without a controller.
    virtual GamepadInputs Held() const = 0;
    // The controller's name as its maker or the controller database gives it; empty without one.
    virtual std::string Name() const = 0;
    virtual GamepadType Type() const = 0;
};

// The system's controllers: SDL's game controllers where the build has SDL, else a stand-in to
// which no controller is ever connected.
std::unique_ptr<Gamepad> OpenGamepad();
// A gamepad to which no controller is ever connected.
std::unique_ptr<Gamepad> UnpluggedGamepad();

}  // namespace grb
