// The game's clockwork on Qt: the three game timers, the hole tick's schedule and the keys.
#include "GameDriver.h"

#include <array>
#include <cmath>
#include <utility>

#include "Game.h"
#include "KeyCapture.h"

namespace grb {

GameDriver::GameDriver(Game& game, std::function<void()> showBoard, QObject* parent)
    : QObject(parent), game_(game), showBoard_(std::move(showBoard)) {
    for (QTimer* timer : {&timer1_, &timer2_, &timer3_}) {
        timer->setTimerType(Qt::PreciseTimer);
    }
    timer2_.setSingleShot(true);
    connect(&timer1_, &QTimer::timeout, this, [this] {
        game_.PlayerTick();
        AfterEvent();
        emit Ticked(1);
    });
    connect(&timer2_, &QTimer::timeout, this, [this] {
        game_.HoleTick();
        AfterEvent();
        emit Ticked(2);
    });
    connect(&timer3_, &QTimer::timeout, this, [this] {
        game_.EnemyTick();
        AfterEvent();
        emit Ticked(3);
    });
}

void GameDriver::TimersChanged() {
    const TimerIntervals& t = game_.timers();
    const std::array<std::pair<QTimer*, int>, 2> periodic{
        {{&timer1_, t.Timer1}, {&timer3_, t.Timer3}}};
    for (const auto& [timer, interval] : periodic) {
        if (interval == 0) {
            timer->stop();
        } else {
            timer->start(interval);
        }
    }
    ScheduleHoleTick();
}

void GameDriver::AfterEvent() {
    showBoard_();
    ScheduleHoleTick();
}

void GameDriver::PressKey(int gameKeyCode) {
    KeyDown(game_, gameKeyCode);
    AfterEvent();
}

void GameDriver::Stop() {
    timer1_.stop();
    timer2_.stop();
    timer3_.stop();
}

void GameDriver::ScheduleHoleTick() {
    // The hole tick matters only when the oldest hole comes of age: sleep until then.
    const std::optional<float> due = game_.SecondsUntilNextRefill();
    if (!due) {
        timer2_.stop();
        return;
    }
    timer2_.start(static_cast<int>(std::ceil(*due * 1000.0f)) + 1);
}

}  // namespace grb
