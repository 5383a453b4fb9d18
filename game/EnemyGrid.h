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

    // The next higher index of the enemies on the cell of enemy `index`, 0 after the last.
    std::int16_t NextOnCell(int index) const { return next_[static_cast<std::size_t>(index)]; }

    // Enemy `index` has moved from cell (fromX, fromY) to (toX, toY), which held no enemy.
    void Move(int index, int fromX, int fromY, int toX, int toY);

private:
    static int Index(int x, int y) { return (x / kCellSize) * kRows + y / kCellSize; }

    std::array<std::int16_t, kColumns * kRows> first_{};
    std::vector<std::int16_t> next_;  // the next higher index on the same cell, 0 for none
    bool active_ = false;
};

// Which enemies an enemy tick's pass visits: this pass's and the next one's, as two sets of
// indices walked in index order.
class EnemyPasses {
public:
    // A tick over `count` enemies: its first pass visits all of them.
    void Start(int count);
    // The list has a new length; indices beyond it are forgotten.
    void Resize(int count);
    // The lowest index above `after` that this pass visits, 0 when there is none.
    int NextThisPass(int after) const;
    void Visit(int index, bool thisPass);
    // The next pass visits what was put aside for it, and nothing is put aside yet.
    void NextPass();

private:
    std::vector<std::uint64_t> thisPass_;
    std::vector<std::uint64_t> nextPass_;
};

}  // namespace grb
