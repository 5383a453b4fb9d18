// WaitSeconds: lets the program's events run until a time has passed on the clock.
#include "WaitSeconds.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "Game.h"
#include "SystemClock.h"

namespace grb {

void WaitSeconds(float seconds, const std::function<float()>& clock,
                 const std::function<bool()>& stop) {
    const float start = clock();
    for (;;) {
        const float left = seconds - SecondsBetween(start, clock());
        if (left <= 0.0f || (stop && stop())) {
            return;
        }
        // Sleep in the event loop until the end is due instead of spinning: events of every
        // window are handled meanwhile, as in a busy wait, without its cost.
        int sleep = static_cast<int>(std::ceil(left * 1000.0f));
        if (stop) {
            sleep = std::min(sleep, 50);
        }
        QEventLoop loop;
        QTimer::singleShot(sleep, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void WaitSeconds(float seconds, const std::function<float()>& clock) {
    WaitSeconds(seconds, clock, {});
}

void WaitSeconds(float seconds) {
    WaitSeconds(seconds, &SecondsSinceMidnight);
}

}  // namespace grb
