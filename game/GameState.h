// The game state held by the main window for the whole run, and the module-wide values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Board.h"

namespace grb {

struct EnemyRec {
    std::int16_t intX = 0;
    std::int16_t intY = 0;
    std::int16_t intFrame = 0;
    std::int16_t bolMoved = 0;
};

struct HoleRec {
    std::int16_t intX = 0;
    std::int16_t intY = 0;
    float sngDugAt = 0.0f;
};

// Key codes the player tick acts on, and the one that opens the console.
inline constexpr int kKeyTab = 9;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;

struct GameState {
    BoardCells intBoard{};
    std::int16_t intApplesLeft = 0;
    std::int16_t intPlayerX = 0;
    std::int16_t intPlayerY = 0;
    std::int16_t intPlayerFrame = 0;
    std::string strPlayerDirection;  // "left", "right" or empty
    std::int16_t intKeyCode = 0;
    std::int16_t intEnemyCount = 0;
    std::vector<EnemyRec> Enemies = std::vector<EnemyRec>(1);  // slot 0 never holds an enemy
    std::int16_t intCurrentEnemy = 0;
    bool bolVerticalMove = false;
    std::int16_t intHoleCount = 0;
    std::vector<HoleRec> Holes = std::vector<HoleRec>(1);  // slot 0 never holds a hole
    float sngPauseStart = 0.0f;
    bool bolCheatGravitate = true;

    std::int16_t& Cell(int x, int y) { return intBoard[x / kCellSize][y / kCellSize]; }
    std::int16_t Cell(int x, int y) const { return intBoard[x / kCellSize][y / kCellSize]; }
};

// Values shared by all windows.
struct ModuleValues {
    std::int16_t intLevel = 0;
    std::int16_t intLevelCount = 0;
};

// Intervals of the three game timers in milliseconds; 0 stops a timer.
struct TimerIntervals {
    int Timer1 = 0;  // player tick
    int Timer2 = 0;  // hole tick
    int Timer3 = 0;  // enemy tick
};
inline constexpr int kPlayerTickMs = 200;
inline constexpr int kHoleTickMs = 1;
inline constexpr int kEnemyTickMs = 300;
inline constexpr float kHoleLifeSeconds = 5.0f;

}  // namespace grb
