// The system clock as the game reads it: the local time of day from Windows.
#include "SystemClock.h"

#include <windows.h>

namespace grb {

float SecondsSinceMidnight() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    const long long ofDay = ((local.wHour * 60LL + local.wMinute) * 60LL + local.wSecond) * 1000LL +
                            local.wMilliseconds;
    return static_cast<float>(ofDay) / 1000.0f;
}

}  // namespace grb
