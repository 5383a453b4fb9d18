// The game's clockwork on Qt: the three game timers run from the rules' intervals, the hole tick
// sleeps until the oldest hole comes of age, and keys reach the rules as the game's key codes.
// The main window and the editor's test play both run their game through it.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace grb {

class Game;

class GameDriver : public QObject {
    Q_OBJECT
public:
    // `showBoard` puts what the rules have drawn on the screen; it runs after every tick and
    // every key. The game outlives the driver.
    GameDriver(Game& game, std::function<void()> showBoard, QObject* parent = nullptr);

    // frmMain's timers: Timer1 the player tick, Timer2 the hole tick, Timer3 the enemy tick.
    QTimer& Timer1() { return timer1_; }
    QTimer& Timer2() { return timer2_; }
    QTimer& Timer3() { return timer3_; }

    // The rules have changed the timers' intervals: each timer runs at its interval, or stops
    // where it is 0.
    void TimersChanged();
    // After anything the rules did outside a tick (a menu command, a key): shows the board and
    // schedules the hole tick.
    void AfterEvent();
    // Stores the key's code for the next player tick (Tab opens the console), then shows what
    // came of it.
    void PressKey(int gameKeyCode);
    // Stops the three timers for good: the game is being unloaded.
    void Stop();

signals:
    // A game timer's tick has run: 1 player, 2 hole, 3 enemy. For probes and tests.
    void Ticked(int timer);

private:
    void ScheduleHoleTick();

    Game& game_;
    std::function<void()> showBoard_;
    QTimer timer1_, timer2_, timer3_;
};

}  // namespace grb
