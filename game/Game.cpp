// The game's shared machinery: freezing and resuming, the outcome of a level, drawing.
#include "Game.h"

#include <cmath>

#include "Conversions.h"
#include "Messages.h"
#include "PictureSet.h"

namespace grb {

namespace {
constexpr float kSecondsPerDay = 86400.0f;
}  // namespace

// The remainder from std::fmod keeps the sign of the difference, so a negative span gets one day
// added: earlier 86390 and later 10 give -86380, then 20 seconds.
float SecondsBetween(float earlier, float later) {
    float span = std::fmod(later - earlier, kSecondsPerDay);
    return span < 0.0f ? span + kSecondsPerDay : span;
}

// ownFolders_ is declared before folders_, so it already holds the folders when folders_ takes its
// pointer.
Game::Game(Host& host, std::filesystem::path mediaFolder)
    : host_(host),
      ownFolders_(GameFolders::InOneFolder(std::move(mediaFolder))),
      folders_(ownFolders_.get()) {}

Game::Game(Host& host, GameFolders& folders) : host_(host), folders_(&folders) {}

std::filesystem::path Game::MediaPath(std::string_view fileName) const {
    return folders_->DataFile(fileName);
}

std::filesystem::path Game::LevelPath(int level) const {
    return folders_->LevelFile(level);
}

void Game::DrawTile(int picture, int x, int y) {
    if (drawing_) {
        surface_.DrawCellTile(picture, Pictures()[picture], x, y);
    }
}

void Game::DrawSprite(int picture, int x, int y) {
    if (drawing_) {
        surface_.DrawSprite(Pictures()[picture], x, y);
    }
}

// The board surface is left as it was, so after a restore the picture can differ from the state
// until it is redrawn.
void Game::Restore(const Snapshot& snapshot) {
    state_ = snapshot.state;
    module_ = snapshot.module;
    timers_ = snapshot.timers;
}

// Zeroed intervals stop all three ticks, and IsRunning then reports false; the pause start is kept
// for ResumeGame.
void Game::FreezeGame() {
    state_.sngPauseStart = host_.Clock();
    timers_ = TimerIntervals{};
    host_.TimersChanged();
}

// Each hole's dig time moves forward by the frozen span, so its refill waits only for unfrozen
// time: dug at 86395 and frozen 10 seconds gives (86405 mod 86400) = 5.
void Game::ResumeGame() {
    for (int i = 1; i <= state_.intHoleCount; ++i) {
        // A freeze that spans midnight counts as if the clock had run on.
        float frozen = SecondsBetween(state_.sngPauseStart, host_.Clock());
        float& dugAt = state_.Holes[i].sngDugAt;
        dugAt = std::fmod(dugAt + frozen, kSecondsPerDay);
    }
    timers_ = TimerIntervals{kPlayerTickMs, kHoleTickMs, kEnemyTickMs};
    host_.TimersChanged();
}

void Game::PlayerLost() {
    FreezeGame();
    host_.PlaySound("Defeat.wav");
    host_.SetMenuEnabled(MenuItem::Pause, false);
    host_.LevelEnded(LevelOutcome::Lost);
    host_.ShowMessage(messages::LevelLost());
}

void Game::PlayerWon() {
    FreezeGame();
    host_.PlaySound("Win.wav");
    host_.SetMenuEnabled(MenuItem::Pause, false);
    // Winning the module's last level ends play without offering a next level.
    if (module_.intLevelCount == module_.intLevel) {
        host_.LevelEnded(LevelOutcome::AllWon);
        host_.ShowMessage(messages::AllLevelsWon());
        return;
    }
    host_.SetMenuEnabled(MenuItem::mnuJumpToNextLevel, true);
    host_.LevelEnded(LevelOutcome::Won);
    // The offered level is one past the current one, trimmed of its leading blank: level 3 shows
    // "4".
    host_.ShowMessage(messages::NextLevelAllowed() + NumberToTrimmedText(module_.intLevel + 1) +
                      ".");
}

void Game::SetFinalStairWay() {
    host_.PlaySound("Final.wav");
    // Cells are indexed [column][row], and a cell's pixel position is its index times kCellSize.
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            std::int16_t& cell = state_.intBoard[column][row];
            if (cell == HiddenLadder) {
                DrawTile(Ladder, column * kCellSize, row * kCellSize);
                cell = Ladder;
            }
        }
    }
}

std::int16_t Game::EnemyAt(int x, int y) const {
    // Both ways return the lowest index on the cell, because the grid keeps each cell's enemies in
    // index order; 0 means no enemy.
    if (enemyGrid_.active() && IsOnGrid(x, y)) {
        return enemyGrid_.At(x, y);
    }
    const int count = state_.intEnemyCount;
    for (int i = 1; i <= count; ++i) {
        if (state_.Enemies[i].intX == x && state_.Enemies[i].intY == y) {
            return static_cast<std::int16_t>(i);
        }
    }
    return 0;
}

void Game::ResizeEnemies(int count) {
    state_.intEnemyCount = static_cast<std::int16_t>(count);
    // Slot 0 is kept unused, so the list holds count + 1 records and enemies are numbered from 1.
    state_.Enemies.resize(static_cast<std::size_t>(count) + 1);
}

void Game::RemoveAllEnemies() {
    state_.Enemies.assign(1, EnemyRec{});
    state_.intEnemyCount = 0;
}

void Game::RemoveLastEnemy() {
    if (state_.intEnemyCount > 0) {
        ResizeEnemies(state_.intEnemyCount - 1);
    }
}

void Game::AddTenEnemies() {
    const int oldCount = state_.intEnemyCount;
    // The count is a 16-bit number: refuse a growth that would not fit instead of wrapping.
    if (oldCount > INT16_MAX - 10) {
        return;
    }
    ResizeEnemies(oldCount + 10);
    for (int i = oldCount + 1; i <= state_.intEnemyCount; ++i) {
        // The scaled random value is truncated to a whole cell, then turned into pixels.
        int x = static_cast<int>(host_.Random() * 27.0f) * kCellSize;
        int y = static_cast<int>(host_.Random() * 19.0f) * kCellSize;
        state_.Enemies[i].intX = static_cast<std::int16_t>(x);
        state_.Enemies[i].intY = static_cast<std::int16_t>(y);
        DrawSprite(kEnemyStart, x, y);
    }
}

}  // namespace grb
