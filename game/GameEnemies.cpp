// The enemy tick: every enemy falls or steps one cell toward the player.
#include "Game.h"
#include "PictureSet.h"

namespace grb {

void Game::EnemyTick() {
    if (timers_.Timer3 == 0) {
        return;
    }
    GameState& s = state_;
    for (int i = 1; i <= s.intEnemyCount; ++i) {
        s.Enemies[i].bolMoved = 0;
    }
    const int passes = s.intEnemyCount;
    for (int pass = 1; pass <= passes; ++pass) {
        bool anyMoved = false;
        for (int j = 1; j <= s.intEnemyCount; ++j) {
            s.intCurrentEnemy = static_cast<std::int16_t>(j);
            if (s.Enemies[j].bolMoved) {
                continue;
            }
            if (EnemyFall()) {
                anyMoved = true;
                continue;
            }
            s.bolVerticalMove = false;
            if (s.intPlayerY < s.Enemies[j].intY) {
                s.bolVerticalMove = MoveEnemyUp();
            }
            if (s.Enemies[j].intY < s.intPlayerY) {
                s.bolVerticalMove = MoveEnemyDown();
            }
            if (s.bolVerticalMove) {
                anyMoved = true;
                continue;
            }
            if (s.intPlayerX < s.Enemies[j].intX && MoveEnemyLeft()) {
                anyMoved = true;
            }
            if (s.Enemies[j].intX < s.intPlayerX && MoveEnemyRight()) {
                anyMoved = true;
            }
        }
        // A pass in which nobody moved leaves everything as it was, so every later pass
        // would repeat it exactly: stop early.
        if (!anyMoved) {
            break;
        }
    }
}

bool Game::MoveEnemy(Step step) {
    GameState& s = state_;
    EnemyRec& e = s.Enemies[s.intCurrentEnemy];
    const int x = e.intX;
    const int y = e.intY;
    int dx = 0;
    int dy = 0;
    int spriteBase = kEnemyClimb;
    bool allowed = false;
    switch (step) {
        case Step::Left:
            dx = -kCellSize;
            spriteBase = kEnemyLeft;
            allowed = x > 0 && s.Cell(x - kCellSize, y) != Brick;
            break;
        case Step::Right:
            dx = kCellSize;
            spriteBase = kEnemyRight;
            allowed = x < kLastX && s.Cell(x + kCellSize, y) != Brick;
            break;
        case Step::Up:
            dy = -kCellSize;
            allowed = y > 0 && s.Cell(x, y) == Ladder && s.Cell(x, y - kCellSize) != Brick;
            break;
        case Step::Down:
            dy = kCellSize;
            allowed = y < kLastY && s.Cell(x, y + kCellSize) != Brick;
            break;
        case Step::Fall: {
            dy = kCellSize;
            if (y < kLastY) {
                // Enemies fall whatever the player's gravity switch says (intended).
                const int below = s.Cell(x, y + kCellSize);
                allowed = (below == Empty || below == Apple || below == HiddenLadder) &&
                          s.Cell(x, y) != Ladder;
            }
            break;
        }
    }
    if (!allowed || EnemyAt(x + dx, y + dy) != 0) {
        return false;
    }
    DrawTile(s.Cell(x, y), x, y);
    e.intX = static_cast<std::int16_t>(x + dx);
    e.intY = static_cast<std::int16_t>(y + dy);
    DrawSprite(spriteBase + e.intFrame, e.intX, e.intY);
    if (e.intX == s.intPlayerX && e.intY == s.intPlayerY) {
        PlayerLost();
    }
    EnemyRec& moved = s.Enemies[s.intCurrentEnemy];  // the message may have run other events
    if (step != Step::Fall) {
        moved.intFrame = static_cast<std::int16_t>(1 - moved.intFrame);
    }
    moved.bolMoved = 1;
    return true;
}

bool Game::EnemyFall() {
    return MoveEnemy(Step::Fall);
}
bool Game::MoveEnemyUp() {
    return MoveEnemy(Step::Up);
}
bool Game::MoveEnemyDown() {
    return MoveEnemy(Step::Down);
}
bool Game::MoveEnemyLeft() {
    return MoveEnemy(Step::Left);
}
bool Game::MoveEnemyRight() {
    return MoveEnemy(Step::Right);
}

}  // namespace grb
