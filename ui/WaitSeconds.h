// WaitSeconds: lets the program's events run until a time has passed on the clock.
#pragma once

#include <functional>

namespace grb {

// Returns after `seconds` have passed on `clock` (seconds since midnight), handling the
// program's events meanwhile. A wait across midnight ends on time; 0 or less returns at once.
void WaitSeconds(float seconds, const std::function<float()>& clock);
// The same, ending early once `stop` says so (asked at least every 50 ms).
void WaitSeconds(float seconds, const std::function<float()>& clock,
                 const std::function<bool()>& stop);
void WaitSeconds(float seconds);

}  // namespace grb
