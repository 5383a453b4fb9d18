// Level source: the readable grid format the levels are written in, and its plain level text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Board.h"

namespace grb {

// A level as the grid source describes it. Positions are in pixels (cell * kCellSize).
struct LevelGrid {
    BoardCells cells{};  // [column][row]
    int playerX = 0;
    int playerY = 0;
    std::vector<std::pair<int, int>> enemies;  // (x, y), top row first, left to right
    int apples = 0;

    bool operator==(const LevelGrid&) const = default;
};

// The character of a grid source for a kind of cell with no figure on it ('.', 'H', '#', '*',
// '^'), and the kind a character stands for ('.' and ' ' are empty); nothing for a figure's
// character or any other.
char SourceCharacter(std::int16_t cell);
std::optional<std::int16_t> SourceCell(char c);

// Reads a grid source: ';' starts a comment line, blank lines are skipped, and the remaining
// 20 lines are the rows top to bottom, one character per cell, at most 28 per row:
//   '.' or ' ' empty   'H' ladder   '#' brick   '*' apple   '^' hidden ladder
//   'P' / 'p' the player on an empty / ladder cell   'E' / 'e' an enemy on an empty / ladder cell
// A row made only of blanks counts as a blank line, so an empty row is written with dots.
// Throws LevelFormatError (a std::invalid_argument) with a "line N: ..." message.
LevelGrid ParseLevelSource(std::string_view text);

// The lines of a text without their line ends (LF or CR LF); a text ending in a line end has no
// extra line.
std::vector<std::string_view> SplitLines(std::string_view text);

// The plain level text of grid: one item per line, CR LF line ends.
std::string ToPlainText(const LevelGrid& grid);

// Reads a plain level text the way the game reads it (the magic word, 560 tile codes column by
// column, apple count, player x and y, enemy count and each enemy's x and y), refusing what the
// game would take as damage: a tile code other than 0 to 4, a position off the cells. Text after
// the last enemy is allowed. Throws LevelFormatError naming the first problem.
LevelGrid ReadPlainLevel(std::string_view plain);

// True when the first item of text is the magic word "grubbleton".
bool LooksLikePlainLevel(std::string_view text);

}  // namespace grb
