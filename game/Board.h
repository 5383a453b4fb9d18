// Board geometry and tile codes shared by the rules, the loader and the tools.
#pragma once

#include <array>
#include <cstdint>

namespace grb {

inline constexpr int kColumns = 28;
inline constexpr int kRows = 20;
inline constexpr int kCellSize = 20;
inline constexpr int kBoardWidth = kColumns * kCellSize;   // 560
inline constexpr int kBoardHeight = kRows * kCellSize;     // 400
inline constexpr int kLastX = (kColumns - 1) * kCellSize;  // 540
inline constexpr int kLastY = (kRows - 1) * kCellSize;     // 380

// Tile codes as stored in intBoard and in level files.
enum TileCode : std::int16_t {
    Empty = 0,
    Ladder = 1,
    Brick = 2,
    Apple = 3,
    HiddenLadder = 4,
};

// intBoard: indexed [column][row], the order in which level files list the cells.
using BoardCells = std::array<std::array<std::int16_t, kRows>, kColumns>;

// True when (x, y) is the top-left corner of a cell of the board.
constexpr bool IsOnGrid(int x, int y) {
    return x >= 0 && x <= kLastX && y >= 0 && y <= kLastY && x % kCellSize == 0 &&
           y % kCellSize == 0;
}

}  // namespace grb
