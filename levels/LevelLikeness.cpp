/*
 * Measures how alike two levels look by reducing each to a grid of marks, [column][row], where a
 * figure's mark replaces that of the tile under it. The marks are counted equal with the second
 * level read straight and mirrored, and the larger count is kept. FindAlikePairs runs this over
 * every unordered pair and keeps those reaching the threshold.
 */
#include "LevelLikeness.h"

#include <algorithm>

namespace grb {

namespace {

// Any tile not listed here reads as Empty, so such tiles cannot tell two cells apart.
LikenessMark TileMark(int tile) {
    switch (tile) {
        case Ladder:
        case HiddenLadder:
            return LikenessMark::Ladder;
        case Brick:
            return LikenessMark::Brick;
        case Apple:
            return LikenessMark::Apple;
        default:
            return LikenessMark::Empty;
    }
}

using Marks = std::vector<std::vector<LikenessMark>>;

// When mirrored, column c of a is compared with column kColumns-1-c of b, so the first column
// meets the last. The result lies between 0 and kColumns * kRows.
int SameCells(const Marks& a, const Marks& b, bool mirrored) {
    int same = 0;
    for (int column = 0; column < kColumns; ++column) {
        const int other = mirrored ? kColumns - 1 - column : column;
        for (int row = 0; row < kRows; ++row) {
            if (a[column][row] == b[other][row]) {
                ++same;
            }
        }
    }
    return same;
}

// The marks of a level, [column][row].
Marks LikenessMarks(const LevelGrid& grid) {
    Marks marks(kColumns, std::vector<LikenessMark>(kRows, LikenessMark::Empty));
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            marks[column][row] = TileMark(grid.cells[column][row]);
        }
    }
    // Figures are held in pixel positions, so each is divided by kCellSize to find its cell, and
    // one off the grid marks nothing. The player goes last and so wins a cell he shares with an
    // enemy.
    auto place = [&marks](int x, int y, LikenessMark mark) {
        if (IsOnGrid(x, y)) {
            marks[x / kCellSize][y / kCellSize] = mark;
        }
    };
    for (const auto& [x, y] : grid.enemies) {
        place(x, y, LikenessMark::Enemy);
    }
    place(grid.playerX, grid.playerY, LikenessMark::Player);
    return marks;
}

}  // namespace

double Likeness::Share() const {
    return static_cast<double>(sameCells) / (kColumns * kRows);
}

Likeness CompareLevels(const LevelGrid& a, const LevelGrid& b) {
    const Marks marksA = LikenessMarks(a);
    const Marks marksB = LikenessMarks(b);
    const int straight = SameCells(marksA, marksB, false);
    const int mirrored = SameCells(marksA, marksB, true);
    // A tie keeps the straight reading, so mirrored is set only when the mirror is strictly
    // better.
    return mirrored > straight ? Likeness{mirrored, true} : Likeness{straight, false};
}

std::vector<AlikePair> FindAlikePairs(const std::vector<LevelGrid>& levels, double threshold) {
    std::vector<AlikePair> pairs;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        for (std::size_t j = i + 1; j < levels.size(); ++j) {
            const Likeness likeness = CompareLevels(levels[i], levels[j]);
            // Counted in cells, so that a share of exactly the threshold is not lost to rounding.
            if (likeness.sameCells >= threshold * (kColumns * kRows) - 1e-9) {
                pairs.push_back({i, j, likeness});
            }
        }
    }
    // Pairs were pushed in order of first index, then second, and the stable sort keeps that order
    // among equal counts.
    std::stable_sort(pairs.begin(), pairs.end(), [](const AlikePair& x, const AlikePair& y) {
        return x.likeness.sameCells > y.likeness.sameCells;
    });
    return pairs;
}

}  // namespace grb
