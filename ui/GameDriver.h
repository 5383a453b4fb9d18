// The game's clock on Qt: one timer wakes the game's clock when its next tick falls due, and the
// clock runs the ticks in its own order; keys reach the rules as the game's key codes. The main
// window and the editor's test play both run their game through it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

#include "GameClock.h"

namespace grb {

class Game;

class GameDriver : public QObject, private TickObserver {
    Q_OBJECT
public:
    // `showBoard` puts what the rules have drawn on the screen; it runs after the ticks of each
    // wake-up and after every key and command. `startClock` is the time of day (seconds since
    // midnight) at which the game's clock starts. The game outlives the driver.
    GameDriver(Game& game, double startClock, std::function<void()> showBoard,
               QObject* parent = nullptr);

    const GameClock& clock() const { return clock_; }
    // Whether `timer` runs, and how long until its next tick (0 when overdue).
    bool IsRunning(GameTimer timer) const;
    std::optional<std::int64_t> MsUntil(GameTimer timer) const;

    // The time of day the rules read: the tick's time within a tick, the present outside.
    float Clock();
    // The rules have changed the timers' intervals.
    void TimersChanged();
    // Runs every tick that has fallen due by now: before a key or a command reaches the rules,
    // so that they meet the game as it stands at that moment.
    void CatchUp();
    // After anything the rules did outside a tick (a menu command, a key): shows the board and
    // sets the wake-up for the next tick.
    void AfterEvent();
    // Stores the key's code for the next player tick (Tab opens the console), then shows what
    // came of it.
    void PressKey(int gameKeyCode);
    // Stops the clock for good: the game is being unloaded.
    void Stop();
    // Makes the clock read `clock` (seconds since midnight) at the moment the game's timers
    // first start, as grbsim's clock reads its --clock when a script's first level starts: for
    // replaying a grbsim run in the window.
    void AnchorClockAtFirstStart(double clock) { anchor_ = clock; }

signals:
    // A game timer's tick has run: 1 player, 2 hole, 3 enemy. For probes and tests.
    void Ticked(int timer);

private:
    // Milliseconds of real time since the driver started.
    std::int64_t Present() const { return wall_.elapsed(); }
    void Wake();
    void ScheduleWake();
    bool AfterTick(GameTimer timer) override;

    Game& game_;
    std::function<void()> showBoard_;
    GameClock clock_;
    QElapsedTimer wall_;
    QTimer wake_;
    bool stopped_ = false;
    std::optional<double> anchor_;
};

}  // namespace grb
