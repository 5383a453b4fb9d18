// A rectangle of a level taken out of it to be put back elsewhere: cut, copied, moved, mirrored,
// and carried between levels and editors as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LevelSource.h"

namespace grb {

// A rectangle of cells, counted from 0, corners included; empty when right < left.
struct CellRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool empty() const { return right < left || bottom < top; }
    int columns() const { return empty() ? 0 : right - left + 1; }
    int rows() const { return empty() ? 0 : bottom - top + 1; }
    bool contains(int column, int row) const {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
    bool operator==(const CellRect&) const = default;
};

// The rectangle between two cells in any order, cut down to the board.
CellRect RectBetween(int column0, int row0, int column1, int row1);

struct LevelFragment {
    int columns = 0;
    int rows = 0;
    std::vector<std::int16_t> cells;  // row by row, top row first
    // The figures that stood in it, as cells of the fragment; the enemies in the level's order.
    std::optional<std::pair<int, int>> player;
    std::vector<std::pair<int, int>> enemies;

    std::int16_t At(int column, int row) const {
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
    bool operator==(const LevelFragment&) const = default;
};

// The rectangle's cells and figures.
LevelFragment CopyFragment(const LevelGrid& grid, const CellRect& rect);

// Empties the rectangle: its cells, its enemies and the player if he stands in it (the level is
// then without its player, as kNoPlayer says).
void ClearRect(LevelGrid& grid, const CellRect& rect);

// Puts the fragment with its top left corner at (column, row): its cells replace the level's and
// its enemies those of the level in the cells it covers; its player, if it holds him, moves the
// level's there. What falls off the board is left out. The apple count is the caller's.
void PasteFragment(LevelGrid& grid, const LevelFragment& fragment, int column, int row);

// The fragment mirrored left to right.
LevelFragment MirrorFragment(const LevelFragment& fragment);

// The fragment as level text: a comment line saying what it is, then its rows in the cell
// characters of a grid source. A figure stands on an empty cell or a ladder there ('P', 'p',
// 'E', 'e'); one that stands on anything else is written on an empty cell.
std::string FragmentText(const LevelFragment& fragment);

// Reads a fragment's text, or any grid source (a whole level is a fragment of 28 by 20): the
// rows that are not comments or blank, shorter ones padded with empty cells. Nothing when the
// text is no such thing (another character, too large, a second player).
std::optional<LevelFragment> ParseFragment(std::string_view text);

// The cells reached from (column, row) through side-by-side cells of its own kind, figures left
// as they are, given `kind`; false when nothing changed.
bool FloodFill(LevelGrid& grid, int column, int row, std::int16_t kind);

}  // namespace grb
