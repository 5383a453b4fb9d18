// Held keys as a keyboard's presses and repeats.
#include "KeyRepeat.h"

#include <algorithm>
#include <cmath>

namespace grb {

namespace {

bool Holds(const std::vector<int>& keys, int key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

KeyRepeat::KeyRepeat(KeyRepeatTiming timing)
    : delay_(timing.delay),
      interval_(timing.rate > 0 ? std::chrono::microseconds(std::llround(1e6 / timing.rate))
                                : std::chrono::microseconds::zero()) {}

void KeyRepeat::StartRepeating(int key, std::chrono::microseconds now) {
    repeating_ = key;
    nextRepeat_ = now + delay_;
}

std::vector<int> KeyRepeat::Update(const std::vector<int>& held, std::chrono::microseconds now) {
    std::erase_if(held_, [&held](int key) { return !Holds(held, key); });
    std::vector<int> presses;
    for (const int key : held) {
        if (!Holds(held_, key)) {
            held_.push_back(key);
            presses.push_back(key);
            StartRepeating(key, now);
        }
    }
    if (!presses.empty()) {
        return presses;
    }
    if (repeating_ != 0 && !Holds(held_, repeating_)) {
        repeating_ = 0;
        if (!held_.empty()) {
            StartRepeating(held_.back(), now);
            return {repeating_};
        }
    }
    if (repeating_ != 0 && interval_ > std::chrono::microseconds::zero() && now >= nextRepeat_) {
        presses.push_back(repeating_);
        nextRepeat_ += interval_;
        if (nextRepeat_ <= now) {
            nextRepeat_ = now + interval_;
        }
    }
    return presses;
}

}  // namespace grb
