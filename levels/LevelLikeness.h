// How alike two levels look: the share of cells that read the same, figures included, taking
// the better of the level as it is and its mirror image left to right.
#pragma once

#include <cstddef>
#include <vector>

#include "LevelSource.h"

namespace grb {

// What a cell shows for the likeness: its tile, or the figure standing on it (the player, an
// enemy), which counts as a cell of its own. A hidden ladder counts as a ladder: the player
// meets both as a way up.
enum class LikenessMark : char { Empty, Ladder, Brick, Apple, Player, Enemy };

struct Likeness {
    int sameCells = 0;      // of the kColumns * kRows cells, the ones that show the same mark
    bool mirrored = false;  // the count is that of the second level mirrored left to right

    // sameCells as a share of the board, 0 to 1.
    double Share() const;
};

// The likeness of a and b: the better of b as it is and mirrored. Symmetric in a and b.
Likeness CompareLevels(const LevelGrid& a, const LevelGrid& b);

// Levels whose likeness is at least this share count as near-duplicates: they differ in at most
// 56 cells, two rows' worth, which is a level with a few things moved, not one drawn anew. Levels
// drawn apart share much of their empty sky and solid ground all the same: among the fifty
// shipped ones the closest two still differ in 86 cells.
inline constexpr double kNearDuplicateShare = 0.90;

struct AlikePair {
    std::size_t first = 0;  // indices into the levels compared, first < second
    std::size_t second = 0;
    Likeness likeness;
};

// Every pair of `levels` at least `threshold` alike, the most alike first.
std::vector<AlikePair> FindAlikePairs(const std::vector<LevelGrid>& levels,
                                      double threshold = kNearDuplicateShare);

}  // namespace grb
