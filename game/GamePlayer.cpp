// The player tick: gravity, the four moves and taking apples.
#include <string>

#include "Game.h"
#include "PictureSet.h"

namespace grb {

void Game::PlayerTick() {
    if (timers_.Timer1 == 0) {
        return;
    }
    const bool keyPending = state_.intKeyCode != 0;
    const bool fell = PlayerFall();
    if (keyPending && !fell) {
        switch (state_.intKeyCode) {
            case kKeyLeft:
                MovePlayerLeft();
                break;
            case kKeyRight:
                MovePlayerRight();
                break;
            case kKeyUp:
                MovePlayerUp();
                break;
            case kKeyDown:
                MovePlayerDown();
                break;
            case kKeySpace:
                DigHole();
                break;
            default:
                break;
        }
    }
    // A key is used once; one pressed while the player falls is dropped.
    state_.intKeyCode = 0;
}

void Game::RepaintPlayerCell() {
    DrawTile(state_.Cell(state_.intPlayerX, state_.intPlayerY), state_.intPlayerX,
             state_.intPlayerY);
}

bool Game::PlayerFall() {
    GameState& s = state_;
    if (s.intPlayerY >= kLastY) {
        return false;
    }
    const int below = s.Cell(s.intPlayerX, s.intPlayerY + kCellSize);
    const bool falls = (below == Empty || below == Apple || below == HiddenLadder) &&
                       EnemyAt(s.intPlayerX, s.intPlayerY + kCellSize) == 0 &&
                       s.Cell(s.intPlayerX, s.intPlayerY) != Ladder && s.bolCheatGravitate;
    if (!falls) {
        return false;
    }
    RepaintPlayerCell();
    s.intPlayerY = static_cast<std::int16_t>(s.intPlayerY + kCellSize);
    TakeApple();
    DrawSprite(kPlayerClimb + s.intPlayerFrame, s.intPlayerX, s.intPlayerY);
    s.strPlayerDirection.clear();
    return true;
}

// One step of the player into a neighbouring cell; returns true when it met an enemy.
bool Game::StepPlayer(int dx, int dy, int spriteBase, const char* direction) {
    GameState& s = state_;
    RepaintPlayerCell();
    s.intPlayerX = static_cast<std::int16_t>(s.intPlayerX + dx);
    s.intPlayerY = static_cast<std::int16_t>(s.intPlayerY + dy);
    TakeApple();
    DrawSprite(spriteBase + s.intPlayerFrame, s.intPlayerX, s.intPlayerY);
    const bool caught = EnemyAt(s.intPlayerX, s.intPlayerY) > 0;
    if (caught) {
        PlayerLost();
    }
    s.intPlayerFrame = static_cast<std::int16_t>(1 - s.intPlayerFrame);
    s.strPlayerDirection = direction;
    return caught;
}

void Game::TurnPlayer(int spriteBase, const char* direction) {
    RepaintPlayerCell();
    DrawSprite(spriteBase + state_.intPlayerFrame, state_.intPlayerX, state_.intPlayerY);
    state_.strPlayerDirection = direction;
}

void Game::MovePlayerLeft() {
    GameState& s = state_;
    if (s.strPlayerDirection != "left") {
        TurnPlayer(kPlayerLeft, "left");
    } else if (s.intPlayerX > 0 && s.Cell(s.intPlayerX - kCellSize, s.intPlayerY) != Brick) {
        StepPlayer(-kCellSize, 0, kPlayerLeft, "left");
    }
}

void Game::MovePlayerRight() {
    GameState& s = state_;
    if (s.strPlayerDirection != "right") {
        TurnPlayer(kPlayerRight, "right");
    } else if (s.intPlayerX < kLastX && s.Cell(s.intPlayerX + kCellSize, s.intPlayerY) != Brick) {
        StepPlayer(kCellSize, 0, kPlayerRight, "right");
    }
}

void Game::MovePlayerUp() {
    GameState& s = state_;
    bool caught = false;
    if (s.intPlayerY > 0 && s.Cell(s.intPlayerX, s.intPlayerY) == Ladder &&
        s.Cell(s.intPlayerX, s.intPlayerY - kCellSize) != Brick) {
        caught = StepPlayer(0, -kCellSize, kPlayerClimb, "");
    }
    // A climb that ran into an enemy has lost the level; it does not also win it.
    if (!caught && s.Cell(s.intPlayerX, s.intPlayerY) == Ladder && s.intPlayerY == 0) {
        PlayerWon();
    }
}

void Game::MovePlayerDown() {
    GameState& s = state_;
    if (s.intPlayerY < kLastY && s.Cell(s.intPlayerX, s.intPlayerY + kCellSize) != Brick) {
        StepPlayer(0, kCellSize, kPlayerClimb, "");
    }
}

void Game::TakeApple() {
    GameState& s = state_;
    if (s.Cell(s.intPlayerX, s.intPlayerY) != Apple) {
        return;
    }
    host_.PlaySound("Apple.wav");
    DrawTile(Empty, s.intPlayerX, s.intPlayerY);
    s.Cell(s.intPlayerX, s.intPlayerY) = Empty;
    s.intApplesLeft = static_cast<std::int16_t>(s.intApplesLeft - 1);
    if (s.intApplesLeft == 0) {
        SetFinalStairWay();
    }
}

}  // namespace grb
