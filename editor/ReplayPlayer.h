// Plays a winning key script on the game's own rules and board pictures, one player tick every
// 200 ms at the game's own pace, or faster.
#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

#include "LevelSource.h"
#include "VirtualPlay.h"

namespace grb {

class ReplayPlayer : public QObject {
    Q_OBJECT
public:
    explicit ReplayPlayer(QObject* parent = nullptr);
    ~ReplayPlayer() override;

    // Started and not ended, running or paused.
    bool playing() const { return timer_.isActive() || paused_; }
    bool paused() const { return paused_; }
    // How many times the game's pace: 1, 2, 4 or 8.
    void SetSpeed(int speed);
    int speed() const { return speed_; }

    void Start(const LevelGrid& level, const std::vector<int>& keys);
    void Stop();
    // Holds the replay on the tick shown, or lets it go on.
    void SetPaused(bool paused);
    // Plays one player tick and holds there.
    void Step();

signals:
    // The board after each player tick.
    void frame(const QImage& board, int tick, int ticks);
    // The script has run out, or the level ended (won or lost).
    void finished(grb::PlayOutcome outcome);

private:
    void Tick();

    std::unique_ptr<VirtualPlay> play_;
    std::vector<int> keys_;
    std::size_t next_ = 0;
    int speed_ = 1;
    bool paused_ = false;
    QTimer timer_;
};

}  // namespace grb
