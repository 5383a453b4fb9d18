// Plays a winning key script on the game's own rules and board pictures, one player tick every
// 200 ms at the game's own pace, or faster.
#include "ReplayPlayer.h"

#include "BoardPicture.h"

namespace grb {

ReplayPlayer::ReplayPlayer(QObject* parent) : QObject(parent) {
    // A precise timer keeps each tick close to the interval the speed gives.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ReplayPlayer::Tick);
}

ReplayPlayer::~ReplayPlayer() = default;

void ReplayPlayer::SetSpeed(int speed) {
    // A speed of 0 or below becomes 1, so the interval never divides by zero; with 200 ms ticks,
    // speed 4 gives 50 ms.
    speed_ = std::max(1, speed);
    if (timer_.isActive()) {
        // Only a running timer is restarted, so a paused replay stays paused.
        timer_.start(kPlayerTickMs / speed_);
    }
}

void ReplayPlayer::Start(const LevelGrid& level, const std::vector<int>& keys) {
    paused_ = false;
    play_ = std::make_unique<VirtualPlay>(level);
    play_->Restart(true);
    keys_ = keys;
    next_ = 0;
    // Tick 0 is the board before any key.
    emit frame(SurfaceImage(play_->game().Picture1().Image()), 0, static_cast<int>(keys_.size()));
    // An empty script ends at once; the timer never starts, so playing() is false.
    if (keys_.empty()) {
        emit finished(PlayOutcome::Playing);
        return;
    }
    timer_.start(kPlayerTickMs / speed_);
}

void ReplayPlayer::Stop() {
    if (playing()) {
        timer_.stop();
        paused_ = false;
        // A stop is reported as Playing: the level neither won nor lost.
        emit finished(PlayOutcome::Playing);
    }
}

void ReplayPlayer::SetPaused(bool paused) {
    if (!playing() || paused == paused_) {
        return;
    }
    paused_ = paused;
    if (paused) {
        timer_.stop();
    } else {
        timer_.start(kPlayerTickMs / speed_);
    }
}

void ReplayPlayer::Step() {
    if (!playing()) {
        return;
    }
    // Pausing first stops the timer, so it cannot fire a second tick after this one.
    SetPaused(true);
    Tick();
}

void ReplayPlayer::Tick() {
    // next_ is in range here: the timer stops and paused_ clears once the last key is played, so
    // neither the timer nor Step calls Tick past it.
    const PlayOutcome outcome = play_->Advance(keys_[next_]);
    ++next_;
    emit frame(SurfaceImage(play_->game().Picture1().Image()), static_cast<int>(next_),
               static_cast<int>(keys_.size()));
    // A win or loss ends the replay even with keys left.
    if (outcome != PlayOutcome::Playing || next_ >= keys_.size()) {
        timer_.stop();
        paused_ = false;
        emit finished(outcome);
    }
}

}  // namespace grb
