// The enemy tick: every enemy falls or steps one cell toward the player.
#include <array>
#include <utility>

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
    if (passes == 0) {
        return;
    }
    // Every pass visits the enemies in index order, passing over those that have moved in this
    // tick. The board and the player stay as they are during a tick, so an enemy whose step or
    // fall was refused is refused again unless a cell next to it has been left since: a pass
    // visits only the enemies for which that is so (all of them the first time), which is the
    // same walk without the visits that change nothing.
    EnemyPasses& visits = enemyPasses_;
    visits.Start(s.intEnemyCount);
    enemyGrid_.Build(s.Enemies, s.intEnemyCount);
    inEnemyTick_ = true;
    for (int pass = 1; pass <= passes; ++pass) {
        bool anyMoved = false;
        for (int j = visits.NextThisPass(0); j != 0; j = visits.NextThisPass(j)) {
            const int caughtBefore = catchesInTick_;
            if (ChaseEnemy(j)) {
                anyMoved = true;
            }
            if (catchesInTick_ != caughtBefore) {
                // The defeat message ran other events, which may have changed anything: the
                // pass goes on over every waiting enemy after j, the next over all of them.
                enemyGrid_.Build(s.Enemies, s.intEnemyCount);
                visits.Resize(s.intEnemyCount);
                VisitAllWaiting(j, true);
                VisitAllWaiting(0, false);
            }
        }
        // A pass in which nobody moved leaves everything as it was, so every later pass
        // would repeat it exactly: stop early.
        if (!anyMoved) {
            break;
        }
        if (!enemyGrid_.active()) {
            VisitAllWaiting(0, false);  // without the grid nobody knows who was freed
        }
        visits.NextPass();
    }
    inEnemyTick_ = false;
    enemyGrid_.Deactivate();
    // Every pass ends with the last enemy of the list.
    if (s.intEnemyCount > 0) {
        s.intCurrentEnemy = s.intEnemyCount;
    }
}

void Game::VisitAllWaiting(int after, bool thisPass) {
    for (int i = after + 1; i <= state_.intEnemyCount; ++i) {
        if (!state_.Enemies[i].bolMoved) {
            enemyPasses_.Visit(i, thisPass);
        }
    }
}

// Enemy `mover` has left cell (x, y): the waiting enemies that would step or fall into it get
// another try, later in this pass if they come after it, else in the next one.
void Game::FreeCellForWaitingEnemies(int mover, int x, int y) {
    if (!enemyGrid_.active()) {
        return;
    }
    const std::array<std::pair<int, int>, 4> neighbours{
        {{x, y - kCellSize}, {x, y + kCellSize}, {x - kCellSize, y}, {x + kCellSize, y}}};
    for (const auto& [nx, ny] : neighbours) {
        if (!IsOnGrid(nx, ny)) {
            continue;
        }
        for (int e = enemyGrid_.At(nx, ny); e != 0; e = enemyGrid_.NextOnCell(e)) {
            if (e != mover && !state_.Enemies[e].bolMoved) {
                enemyPasses_.Visit(e, e > mover);
            }
        }
    }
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
    if (inEnemyTick_) {
        FreeCellForWaitingEnemies(s.intCurrentEnemy, x, y);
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
