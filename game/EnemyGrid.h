// Which enemy stands on each cell: the answer of EnemyAt in constant time during an enemy tick.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Board.h"
#include "GameState.h"

namespace grb {

// For every cell, the enemies standing on it in index order, so that a lookup returns exactly
// the enemy a scan of the list in index order would find.
class EnemyGrid {
public:
    // Fills the grid from the list. Returns false, leaving the grid inactive, when an enemy
    // stands off the grid of cells (then only a scan of the list can answer).
    bool Build(const std::vector<EnemyRec>& enemies, int count);
    void Deactivate() { active_ = false; }
    bool active() const { return active_; }

    // The lowest index of the enemies on cell (x, y), 0 when there is none; (x, y) on the grid.
    std::int16_t At(int x, int y) const { return first_[Index(x, y)]; }

    // Enemy `index` has moved from cell (fromX, fromY) to (toX, toY), which held no enemy.
    void Move(int index, int fromX, int fromY, int toX, int toY);

private:
    static int Index(int x, int y) { return (x / kCellSize) * kRows + y / kCellSize; }

    std::array<std::int16_t, kColumns * kRows> first_{};
    std::vector<std::int16_t> next_;  // the next higher index on the same cell, 0 for none
    bool active_ = false;
};

}  // namespace grb
