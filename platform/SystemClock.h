// The system clock as the game reads it: seconds since midnight, single precision.
#pragma once

namespace grb {

// The local time of day, to the millisecond; it restarts at 0 at midnight.
float SecondsSinceMidnight();

}  // namespace grb
