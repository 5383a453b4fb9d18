// The game's one clock. It owns the three game timers (the player tick, the hole tick and the
// enemy tick) in virtual milliseconds and decides what runs when: every tick in the order of the
// time it falls due, and ticks due at the same millisecond in a fixed order, player first, then
// hole, then enemy. grbsim, the solver's virtual play, the desktop window and the editor's test
// play all run their game on it, so a level played anywhere meets the same ticks in the same
// order; a front end only tells it what time it is and wakes it when the next tick is due.
//
// The rules read the time of day (seconds since midnight, single precision) from their host;
// every host answers with Clock(), the start's time of day plus the clock's milliseconds, so
// that a hole refills at the same tick everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "GameState.h"

namespace grb {

class Game;

// In the order ticks due at the same millisecond run.
enum class GameTimer { Player, Hole, Enemy };
inline constexpr int kGameTimerCount = 3;

// Told around each tick a run makes: for bookkeeping of whoever runs the clock.
class TickObserver {
public:
    virtual ~TickObserver() = default;
    virtual void BeforeTick(GameTimer) {}
    // Returns false to end the run right after this tick.
    virtual bool AfterTick(GameTimer) { return true; }
};

class GameClock {
public:
    struct Slot {
        int interval = 0;  // 0: stopped
        std::int64_t due = 0;
        std::uint64_t generation = 0;  // counts the restarts
    };
    // Everything that changes as the clock runs: a search can go back to it.
    struct State {
        std::int64_t now = 0;
        std::array<Slot, kGameTimerCount> timers{};
    };

    // `startClock`: the time of day, in seconds since midnight, at the clock's millisecond 0.
    explicit GameClock(double startClock = 0.0) : startClock_(startClock) {}

    // Milliseconds since the start; while a tick runs, the millisecond it fell due.
    std::int64_t now() const { return state_.now; }
    // The time of day the rules read at `ms`, and now.
    float ClockAt(std::int64_t ms) const;
    float Clock() const { return ClockAt(state_.now); }
    double startClock() const { return startClock_; }
    // Sets the time of day so that the clock reads `clock` at millisecond `ms`.
    void AnchorAt(std::int64_t ms, double clock) {
        startClock_ = clock - static_cast<double>(ms) / 1000.0;
        refills_ = {};
    }
    bool InTick() const { return inTick_; }

    // Time passes without a tick (a message held open, a wait, the real time outside ticks).
    // The clock never goes back.
    void AdvanceTo(std::int64_t ms);

    // The rules have changed their timers' intervals: a timer whose interval changed starts over
    // from now, one that is 0 stops.
    void TimersChanged(const TimerIntervals& intervals);

    // When the next tick falls due, or nothing when no timer runs. The hole timer ticks every
    // millisecond while a hole is open, but a hole tick changes nothing until a hole is old
    // enough to refill; the clock counts only that one (and runs only that one).
    std::optional<std::int64_t> NextDue(const Game& game) const;
    // When `timer`'s next tick falls due, or nothing when it does not run.
    std::optional<std::int64_t> DueOf(const Game& game, GameTimer timer) const;

    // Runs every tick due at or before `until`, each at the millisecond it fell due, then lets
    // the time reach `until`. Returns false when the observer ended the run early (the time
    // stays at the last tick).
    bool RunUntil(Game& game, std::int64_t until, TickObserver* observer = nullptr);

    // The first millisecond from `from` on at which a hole dug at the time of day `dugAt` is
    // old enough for a hole tick to refill it.
    std::int64_t RefillDue(float dugAt, std::int64_t from) const;

    const State& state() const { return state_; }
    void SetState(const State& state) { state_ = state; }

private:
    // The timer due first (ties in GameTimer order) and when, among those due by `until`.
    std::optional<std::pair<GameTimer, std::int64_t>> Next(const Game& game,
                                                           std::int64_t until) const;
    // RefillDue worked out from the clock itself.
    std::int64_t FirstRefill(float dugAt, std::int64_t from) const;

    double startClock_;
    State state_;
    bool inTick_ = false;
    // The refill millisecond of the last few holes asked about, by their time of day: the hole
    // tick's due time is asked before every tick, and a search asks it at every step. Valid from
    // `from` on, as the hole only grows older.
    struct Refill {
        float dugAt = -1.0f;
        std::int64_t from = 0;
        std::int64_t due = 0;
    };
    mutable std::array<Refill, 4> refills_{};
    mutable std::size_t nextRefill_ = 0;
};

}  // namespace grb
