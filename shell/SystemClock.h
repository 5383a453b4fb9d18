// The system clock as the game reads it: seconds since midnight, single precision.
#pragma once

namespace grb {

float SecondsSinceMidnight();

}  // namespace grb
