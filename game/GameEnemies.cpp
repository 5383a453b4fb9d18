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
    // Every pass visits the enemies in index order and passes over those that have moved in
    // this tick; visiting only the ones still waiting is the same walk, without the skips.
    std::vector<std::int16_t>& waiting = waitingEnemies_;
    auto collectWaiting = [&](int after) {
        waiting.clear();
        for (int i = after + 1; i <= s.intEnemyCount; ++i) {
            if (!s.Enemies[i].bolMoved) {
                waiting.push_back(static_cast<std::int16_t>(i));
            }
        }
    };
    collectWaiting(0);
    enemyGrid_.Build(s.Enemies, s.intEnemyCount);
    for (int pass = 1; pass <= passes; ++pass) {
        bool anyMoved = false;
        for (std::size_t k = 0; k < waiting.size(); ++k) {
            const int j = waiting[k];
            const int caughtBefore = catchesInTick_;
            if (ChaseEnemy(j)) {
                anyMoved = true;
            }
            if (catchesInTick_ != caughtBefore) {
                // The defeat message ran other events, which may have changed the enemies: the
                // pass goes on over whoever now comes after j, from a fresh grid.
                collectWaiting(j);
                k = static_cast<std::size_t>(-1);
                enemyGrid_.Build(s.Enemies, s.intEnemyCount);
            }
        }
        // A pass in which nobody moved leaves everything as it was, so every later pass
        // would repeat it exactly: stop early.
        if (!anyMoved) {
            break;
        }
        collectWaiting(0);
    }
    enemyGrid_.Deactivate();
}

bool Game::ChaseEnemy(int j) {
    GameState& s = state_;
    s.intCurrentEnemy = static_cast<std::int16_t>(j);
    if (s.Enemies[j].bolMoved) {
        return false;
    }
    if (EnemyFall()) {
        return true;
    }
    s.bolVerticalMove = false;
    if (s.intPlayerY < s.Enemies[j].intY) {
        s.bolVerticalMove = MoveEnemyUp();
    }
    if (s.Enemies[j].intY < s.intPlayerY) {
        s.bolVerticalMove = MoveEnemyDown();
    }
    if (s.bolVerticalMove) {
        return true;
    }
    bool moved = false;
    if (s.intPlayerX < s.Enemies[j].intX && MoveEnemyLeft()) {
        moved = true;
    }
    if (s.Enemies[j].intX < s.intPlayerX && MoveEnemyRight()) {
        moved = true;
    }
    return moved;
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
    if (enemyGrid_.active()) {
        enemyGrid_.Move(s.intCurrentEnemy, x, y, e.intX, e.intY);
    }
    DrawSprite(spriteBase + e.intFrame, e.intX, e.intY);
    if (e.intX == s.intPlayerX && e.intY == s.intPlayerY) {
        // Other events run inside the message: the grid cannot follow what they change.
        enemyGrid_.Deactivate();
        ++catchesInTick_;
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
