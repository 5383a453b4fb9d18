// The system clock as the game reads it: the local time of day from the C library.
#include "SystemClock.h"

#include <time.h>

#include <chrono>

namespace grb {

float SecondsSinceMidnight() {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    const time_t seconds =
        static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
    const long long milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return 0.0f;
    }
    const long long ofDay =
        ((local.tm_hour * 60LL + local.tm_min) * 60LL + local.tm_sec) * 1000LL + milliseconds;
    return static_cast<float>(ofDay) / 1000.0f;
}

}  // namespace grb
