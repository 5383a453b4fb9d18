// Held keys as a keyboard delivers them: a key press at once, and after the repeat delay the
// last key pressed again at the repeat rate for as long as it stays held. For inputs that are
// held rather than pressed, such as a game controller's.
#pragma once

#include <chrono>
#include <vector>

namespace grb {

struct KeyRepeatTiming {
    std::chrono::milliseconds delay{500};
    // Repeats a second; none at 0.
    double rate = 30.0;
};

class KeyRepeat {
public:
    explicit KeyRepeat(KeyRepeatTiming timing = {});

    // The keys held at the time `now` (a clock that never goes back): returns the key presses
    // due since the last call, in order. A key newly held is pressed at once. Only the last
    // key pressed repeats, as on a keyboard; when it is let go while others stay held, the
    // last of those is pressed at once and repeats in its place (on a keyboard the repeat
    // would stop, but a stick rolled from a diagonal back to one direction would leave the
    // player standing with the stick held). A late call brings one repeat, not all it missed.
    std::vector<int> Update(const std::vector<int>& held, std::chrono::microseconds now);

private:
    void StartRepeating(int key, std::chrono::microseconds now);

    std::chrono::microseconds delay_;
    std::chrono::microseconds interval_;  // zero: no repeat
    std::vector<int> held_;               // in the order pressed
    int repeating_ = 0;                   // 0: none
    std::chrono::microseconds nextRepeat_{};
};

}  // namespace grb
