// Digging holes and refilling them after five seconds of running time.
#include <algorithm>

#include "Game.h"
#include "PictureSet.h"

namespace grb {

void Game::DigHole() {
    GameState& s = state_;
    if (s.intPlayerY >= kLastY) {
        return;
    }
    const int x = s.intPlayerX;
    const int y = s.intPlayerY;
    auto tryDig = [&](int side) {
        const int sideCell = s.Cell(side, y);
        if ((sideCell == Empty || sideCell == HiddenLadder) &&
            s.Cell(side, y + kCellSize) == Brick) {
            host_.PlaySound("Dig.wav");
            DrawTile(Empty, side, y + kCellSize);
            s.intHoleCount = static_cast<std::int16_t>(s.intHoleCount + 1);
            s.Holes.push_back(HoleRec{static_cast<std::int16_t>(side),
                                      static_cast<std::int16_t>(y + kCellSize), host_.Clock()});
            s.Cell(side, y + kCellSize) = Empty;
        }
    };
    if (s.strPlayerDirection == "left" && x > 0) {
        tryDig(x - kCellSize);
    }
    if (s.strPlayerDirection == "right" && x < kLastX) {
        tryDig(x + kCellSize);
    }
}

void Game::HoleTick() {
    if (timers_.Timer2 == 0) {
        return;
    }
    const int count = state_.intHoleCount;
    for (int i = 1; i <= count; ++i) {
        if (SecondsBetween(state_.Holes[i].sngDugAt, host_.Clock()) > kHoleLifeSeconds) {
            Refill(i);
            return;
        }
    }
}

void Game::Refill(int hole) {
    GameState& s = state_;
    const int hx = s.Holes[hole].intX;
    const int hy = s.Holes[hole].intY;
    s.Cell(hx, hy) = Brick;
    DrawTile(Brick, hx, hy);
    if (s.intPlayerX == hx && s.intPlayerY == hy) {
        PlayerLost();
    }
    const int h = EnemyAt(hx, hy);
    if (h > 0) {
        host_.Randomize(host_.Clock());
        const int column = std::min(static_cast<int>(host_.Random() * 28.0f), kColumns - 1);
        s.Enemies[h].intX = static_cast<std::int16_t>(column * kCellSize);
        s.Enemies[h].intY = 0;
    }
    s.Holes.erase(s.Holes.begin() + hole);
    s.intHoleCount = static_cast<std::int16_t>(s.intHoleCount - 1);
}

}  // namespace grb
