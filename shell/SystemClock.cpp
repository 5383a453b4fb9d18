// The system clock as the game reads it: seconds since midnight, single precision.
#include "SystemClock.h"

#include <QTime>

namespace grb {

float SecondsSinceMidnight() {
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

}  // namespace grb
