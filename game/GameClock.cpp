// The game's one clock: three timers in virtual milliseconds, one order for ticks due together.
#include "GameClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Game.h"

namespace grb {

namespace {

// Maps a timer to its slot in state_.timers. The enum's values start at 0 in the order Player,
// Hole, Enemy, which is also the order of the array.
constexpr std::size_t Index(GameTimer timer) {
    return static_cast<std::size_t>(timer);
}

}  // namespace

// Adds the milliseconds, as seconds, to the start's time of day and wraps at 86400 seconds. For
// example, startClock_ 86399.5 and ms 1000 read 0.5.
float GameClock::ClockAt(std::int64_t ms) const {
    // In double, then to single as the rules keep it.
    return static_cast<float>(std::fmod(startClock_ + static_cast<double>(ms) / 1000.0, 86400.0));
}

// Only moves forward. An ms at or before now leaves the clock as it is.
void GameClock::AdvanceTo(std::int64_t ms) {
    if (ms > state_.now) {
        state_.now = ms;
    }
}

// Only a timer whose interval differs is restarted, with due = now + interval: from 50 to 80 at
// now 1000 gives due 1080. Raising generation tells RunUntil that a tick restarted the timer, so
// it must not overwrite the new due. A 0 interval stores a due that DueOf never reads.
void GameClock::TimersChanged(const TimerIntervals& intervals) {
    const std::array<int, kGameTimerCount> wanted{intervals.Timer1, intervals.Timer2,
                                                  intervals.Timer3};
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        Slot& slot = state_.timers[k];
        if (wanted[k] != slot.interval) {
            slot.interval = wanted[k];
            slot.due = state_.now + wanted[k];
            ++slot.generation;
        }
    }
}

// An earlier answer for the same dugAt holds for any later `from`, because the hole only grows
// older. The max brings a refill already past up to `from`. On a miss, the answer is stored
// round-robin over the four entries, overwriting the oldest.
std::int64_t GameClock::RefillDue(float dugAt, std::int64_t from) const {
    for (const Refill& known : refills_) {
        if (known.dugAt == dugAt && known.from <= from) {
            return std::max(known.due, from);
        }
    }
    const std::int64_t due = FirstRefill(dugAt, from);
    refills_[nextRefill_] = {dugAt, from, due};
    nextRefill_ = (nextRefill_ + 1) % refills_.size();
    return due;
}

std::int64_t GameClock::FirstRefill(float dugAt, std::int64_t from) const {
    const auto oldEnough = [&](std::int64_t ms) {
        return SecondsBetween(dugAt, ClockAt(ms)) > kHoleLifeSeconds;
    };
    // Already old enough at `from`: the refill is due at once.
    if (oldEnough(from)) {
        return from;
    }
    // Close to the answer at once; the single-precision clock is off by a few milliseconds.
    const float left = kHoleLifeSeconds - SecondsBetween(dugAt, ClockAt(from));
    // Starts from the estimate, at least 1 ms ahead. The first loop steps back while the
    // millisecond before is already old enough, but never onto `from`, which is known not to be.
    // The second loop steps forward until it is old enough. Together they settle on the earliest
    // such millisecond around the estimate.
    std::int64_t ms = from + std::max<std::int64_t>(1, std::llround(left * 1000.0f));
    while (ms - 1 > from && oldEnough(ms - 1)) {
        --ms;
    }
    while (!oldEnough(ms)) {
        ++ms;
    }
    return ms;
}

std::optional<std::int64_t> GameClock::DueOf(const Game& game, GameTimer timer) const {
    const Slot& slot = state_.timers[Index(timer)];
    // An interval of 0 means stopped, for every timer.
    if (slot.interval == 0) {
        return std::nullopt;
    }
    if (timer != GameTimer::Hole) {
        return slot.due;
    }
    const GameState& s = game.state();
    // With no hole open, the hole timer has nothing to tick for.
    if (s.intHoleCount == 0) {
        return std::nullopt;
    }
    // Without an open hole the count stopped; it goes on from the present once one is dug.
    const std::int64_t from = std::max(slot.due, state_.now);
    std::int64_t due = std::numeric_limits<std::int64_t>::max();
    // Holes are numbered from 1. The earliest refill among them decides.
    for (int i = 1; i <= s.intHoleCount; ++i) {
        due = std::min(due, RefillDue(s.Holes[static_cast<std::size_t>(i)].sngDugAt, from));
    }
    // A tick of another interval than a millisecond runs on its own beat only.
    if (slot.interval > 1) {
        // Rounds up to the next whole beat after `from`. For from 1000, interval 20 and a refill
        // at 1045: beats = (45 + 19) / 20 = 3, so the tick is due at 1060.
        const std::int64_t beats = (due - from + slot.interval - 1) / slot.interval;
        due = from + beats * slot.interval;
    }
    return due;
}

std::optional<std::pair<GameTimer, std::int64_t>> GameClock::Next(const Game& game,
                                                                  std::int64_t until) const {
    std::optional<std::pair<GameTimer, std::int64_t>> next;
    // The strict < keeps the earlier timer of this list on a tie, which gives the same-millisecond
    // order.
    for (const GameTimer timer : {GameTimer::Player, GameTimer::Hole, GameTimer::Enemy}) {
        const std::optional<std::int64_t> due = DueOf(game, timer);
        if (due && *due <= until && (!next || *due < next->second)) {
            next = std::pair{timer, *due};
        }
    }
    return next;
}

std::optional<std::int64_t> GameClock::NextDue(const Game& game) const {
    if (const auto next = Next(game, std::numeric_limits<std::int64_t>::max())) {
        return next->second;
    }
    return std::nullopt;
}

// `now` is set to the tick's millisecond before the observer and the tick run, so both read it.
// The generation is read before the tick to see whether the tick restarted its own timer.
bool GameClock::RunUntil(Game& game, std::int64_t until, TickObserver* observer) {
    while (const auto next = Next(game, until)) {
        const auto [timer, due] = *next;
        Slot& slot = state_.timers[Index(timer)];
        const std::uint64_t generation = slot.generation;
        state_.now = due;
        if (observer != nullptr) {
            observer->BeforeTick(timer);
        }
        inTick_ = true;
        switch (timer) {
            case GameTimer::Player:
                game.PlayerTick();
                break;
            case GameTimer::Hole:
                game.HoleTick();
                break;
            case GameTimer::Enemy:
                game.EnemyTick();
                break;
        }
        inTick_ = false;
        // A timer the tick restarted keeps its new count.
        if (slot.generation == generation) {
            // Counting from `due` rather than from now keeps the beat from drifting.
            slot.due = due + slot.interval;
        }
        if (observer != nullptr && !observer->AfterTick(timer)) {
            // Returns without AdvanceTo, so the time stays at this tick.
            return false;
        }
    }
    AdvanceTo(until);
    return true;
}

}  // namespace grb
