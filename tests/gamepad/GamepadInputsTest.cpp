// A controller's readings as the game's inputs: the stick's dead zone, the d-pad and the stick
// steering together, the buttons.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Gamepad.h"

namespace grb::test {
namespace {

struct StickCase {
    int x;
    int y;
    GamepadInputs held;
};

void PrintTo(const StickCase& value, std::ostream* out) {
    *out << "stick at " << value.x << ", " << value.y;
}

class StickTest : public ::testing::TestWithParam<StickCase> {};

TEST_P(StickTest, CountsBeyondHalfItsRange) {
    GamepadReadings readings;
    readings.leftX = GetParam().x;
    readings.leftY = GetParam().y;
    EXPECT_EQ(HeldInputs(readings), GetParam().held)
        << "stick at " << GetParam().x << ", " << GetParam().y;
}

INSTANTIATE_TEST_SUITE_P(
    DeadZone, StickTest,
    ::testing::Values(StickCase{0, 0, 0},
                      // A worn stick resting off centre, and the edge of the dead zone.
                      StickCase{-3000, 2500, 0}, StickCase{-16384, 16384, 0},
                      StickCase{-16385, 0, kGamepadLeft}, StickCase{16385, 0, kGamepadRight},
                      StickCase{-32768, 0, kGamepadLeft}, StickCase{32767, 0, kGamepadRight},
                      // y grows downwards.
                      StickCase{0, -32768, kGamepadUp}, StickCase{0, 32767, kGamepadDown},
                      // Pushed mostly along one axis: only that direction.
                      StickCase{-32768, 12000, kGamepadLeft},
                      // A true diagonal holds both.
                      StickCase{23170, -23170, kGamepadRight | kGamepadUp}));

TEST(GamepadInputs, DpadAndStickSteerAlike) {
    GamepadReadings dpad;
    dpad.dpadLeft = dpad.dpadDown = true;
    EXPECT_EQ(HeldInputs(dpad), kGamepadLeft | kGamepadDown);

    // The stick held one way and the d-pad another: both directions, as two keys held.
    GamepadReadings both;
    both.dpadUp = true;
    both.leftX = 30000;
    EXPECT_EQ(HeldInputs(both), kGamepadUp | kGamepadRight);

    // The same direction from both is that direction once.
    GamepadReadings same;
    same.dpadRight = true;
    same.leftX = 30000;
    EXPECT_EQ(HeldInputs(same), kGamepadRight);
}

TEST(GamepadInputs, ButtonsAreDigStartAndBack) {
    GamepadReadings readings;
    readings.south = true;
    EXPECT_EQ(HeldInputs(readings), kGamepadDig);
    readings = {};
    readings.start = readings.back = true;
    EXPECT_EQ(HeldInputs(readings), kGamepadStart | kGamepadBack);
}

}  // namespace
}  // namespace grb::test
