// The game's clock on Qt: one timer that wakes the clock, and the keys.
#include "GameDriver.h"

#include <algorithm>
#include <utility>

#include "Game.h"
#include "KeyCapture.h"

namespace grb {

GameDriver::GameDriver(Game& game, double startClock, std::function<void()> showBoard,
                       QObject* parent)
    : QObject(parent), game_(game), showBoard_(std::move(showBoard)), clock_(startClock) {
    wall_.start();
    wake_.setTimerType(Qt::PreciseTimer);
    wake_.setSingleShot(true);
    connect(&wake_, &QTimer::timeout, this, &GameDriver::Wake);
}

bool GameDriver::IsRunning(GameTimer timer) const {
    return !stopped_ && clock_.DueOf(game_, timer).has_value();
}

std::optional<std::int64_t> GameDriver::MsUntil(GameTimer timer) const {
    const std::optional<std::int64_t> due = clock_.DueOf(game_, timer);
    if (stopped_ || !due) {
        return std::nullopt;
    }
    return std::max<std::int64_t>(0, *due - Present());
}

float GameDriver::Clock() {
    if (!clock_.InTick()) {
        clock_.AdvanceTo(Present());
    }
    return clock_.Clock();
}

void GameDriver::TimersChanged() {
    // A timer started outside a tick starts from the present.
    if (!clock_.InTick()) {
        clock_.AdvanceTo(Present());
    }
    if (anchor_ && game_.timers().Timer1 != 0) {
        clock_.AnchorAt(clock_.now(), *anchor_);
        anchor_.reset();
    }
    clock_.TimersChanged(game_.timers());
    ScheduleWake();
}

void GameDriver::CatchUp() {
    if (!stopped_ && !clock_.InTick()) {
        clock_.RunUntil(game_, Present(), this);
    }
}

void GameDriver::Wake() {
    CatchUp();
    AfterEvent();
}

void GameDriver::AfterEvent() {
    showBoard_();
    ScheduleWake();
}

void GameDriver::PressKey(int gameKeyCode) {
    CatchUp();
    KeyDown(game_, gameKeyCode);
    AfterEvent();
}

void GameDriver::Stop() {
    stopped_ = true;
    wake_.stop();
}

bool GameDriver::AfterTick(GameTimer timer) {
    emit Ticked(static_cast<int>(timer) + 1);
    return !stopped_;
}

void GameDriver::ScheduleWake() {
    const std::optional<std::int64_t> due = clock_.NextDue(game_);
    if (stopped_ || !due) {
        wake_.stop();
        return;
    }
    wake_.start(static_cast<int>(std::clamp<std::int64_t>(*due - Present(), 0, 24 * 3600 * 1000)));
}

}  // namespace grb
