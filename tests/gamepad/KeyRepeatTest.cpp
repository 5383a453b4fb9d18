// Held keys as a keyboard's presses and repeats: each case is a run of updates, each with the
// keys held at its time and the presses it must bring.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "GameState.h"
#include "KeyRepeat.h"

namespace grb::test {
namespace {

using std::chrono::milliseconds;

// The time since the first update, the keys held then, and the presses Update must return, in
// order.
struct Step {
    int atMilliseconds;
    std::vector<int> held;
    std::vector<int> presses;
};

// The name also becomes the test's name through the generator lambda below, so it must contain
// only letters, digits and underscores.
struct RepeatCase {
    std::string name;
    KeyRepeatTiming timing;
    std::vector<Step> steps;
};

// Short aliases so the step tables stay readable; D stands for kKeySpace.
constexpr int L = kKeyLeft;
constexpr int R = kKeyRight;
constexpr int U = kKeyUp;
constexpr int D = kKeySpace;

// At 30 per second a repeat falls every 1000/30 = 33.3 ms after the 500 ms delay: at 500, 533.3,
// 566.7 and 600 ms. That is why 534 presses, 566 does not, and 567 does.
const KeyRepeatTiming kKeyboard{milliseconds(500), 30.0};  // a repeat every 33.3 ms

void PrintTo(const RepeatCase& value, std::ostream* out) {
    *out << value.name;
}

class KeyRepeatTest : public ::testing::TestWithParam<RepeatCase> {};

// One KeyRepeat carries its state across every step of a case; each time passed is absolute since
// the start, not a delta.
TEST_P(KeyRepeatTest, PressesAsAKeyboard) {
    KeyRepeat repeat(GetParam().timing);
    for (const Step& step : GetParam().steps) {
        EXPECT_EQ(repeat.Update(step.held, milliseconds(step.atMilliseconds)), step.presses)
            << "at " << step.atMilliseconds << " ms";
    }
}

// In the late-poll case the next repeat is timed from the late poll, at 1000 + 33.3 ms, so 1034
// presses once. With rate zero only the first press comes.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyRepeatTest,
    ::testing::Values(
        RepeatCase{"PressThenDelayThenRate",
                   kKeyboard,
                   {{0, {L}, {L}},
                    {10, {L}, {}},
                    {499, {L}, {}},
                    {500, {L}, {L}},
                    {520, {L}, {}},
                    {534, {L}, {L}},
                    {566, {L}, {}},
                    {567, {L}, {L}},
                    {600, {L}, {L}}}},
        RepeatCase{"ReleaseStopsAndANewPressStartsAfresh",
                   kKeyboard,
                   {{0, {L}, {L}},
                    {500, {L}, {L}},
                    {510, {}, {}},
                    {600, {}, {}},
                    {700, {L}, {L}},
                    {1100, {L}, {}},
                    {1200, {L}, {L}}}},
        RepeatCase{
            "DirectionChangeRepeatsTheNewKeyAfterItsOwnDelay",
            kKeyboard,
            {{0, {L}, {L}}, {400, {R}, {R}}, {500, {R}, {}}, {899, {R}, {}}, {900, {R}, {R}}}},
        RepeatCase{"OfTwoHeldOnlyTheLastPressedRepeats",
                   kKeyboard,
                   {{0, {L}, {L}},
                    {600, {L}, {L}},
                    {610, {L, U}, {U}},
                    {700, {U, L}, {}},
                    {1110, {L, U}, {U}},
                    {1144, {U, L}, {U}}}},
        RepeatCase{
            "TheOtherHeldKeyTakesOverWhenTheRepeatingOneIsLetGo",
            kKeyboard,
            {{0, {L}, {L}}, {100, {L, U}, {U}}, {200, {L}, {L}}, {300, {L}, {}}, {700, {L}, {L}}}},
        RepeatCase{"LettingGoOfTheOlderKeyLeavesTheRepeatAlone",
                   kKeyboard,
                   {{0, {L}, {L}}, {100, {L, U}, {U}}, {200, {U}, {}}, {600, {U}, {U}}}},
        RepeatCase{"TwoKeysPressedTogetherBothPressTheLastRepeats",
                   kKeyboard,
                   {{0, {L, D}, {L, D}}, {500, {L, D}, {D}}}},
        RepeatCase{"ALatePollBringsOneRepeatNotABurst",
                   kKeyboard,
                   {{0, {L}, {L}}, {1000, {L}, {L}}, {1010, {L}, {}}, {1034, {L}, {L}}}},
        RepeatCase{
            "TheKeyboardsOwnTiming",
            KeyRepeatTiming{milliseconds(250), 10.0},
            {{0, {D}, {D}}, {249, {D}, {}}, {250, {D}, {D}}, {349, {D}, {}}, {350, {D}, {D}}}},
        RepeatCase{"NoRepeatAtRateZero",
                   KeyRepeatTiming{milliseconds(500), 0.0},
                   {{0, {L}, {L}}, {500, {L}, {}}, {5000, {L}, {}}}}),
    [](const ::testing::TestParamInfo<RepeatCase>& param) { return param.param.name; });

}  // namespace
}  // namespace grb::test
