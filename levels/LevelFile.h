// Level files as the editor opens and saves them: packed level files (.grb, as grblevel pack
// writes them), readable grid sources and plain level texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LevelSource.h"

namespace grb {

enum class LevelFormat { Packed, GridSource, PlainText };

struct LevelFile {
    LevelGrid grid;
    LevelFormat format = LevelFormat::Packed;
    std::vector<std::string> comments;  // a grid source's comment lines, ';' included
};

// Reads a level file's bytes. `packed` says the file is a level file of the game (its name
// ends in ".grb"): it is decoded the way the game decodes it. Otherwise a text whose first item
// is "grubbleton" is a plain level text and anything else a grid source. Throws
// LevelFormatError naming the first problem.
LevelFile ParseLevelFile(std::string_view bytes, bool packed);

// Whether bytes that are no plain level text hold a packed level file rather than a grid source.
// A packed file begins with its tag "grb" and is one line; a grid source can do neither (its
// first line is a comment or cells, and it has twenty rows), so no level is taken for the other
// kind, and a damaged file is reported as the kind it looks like.
bool LooksPacked(std::string_view bytes);
// ParseLevelFile deciding by the bytes alone, whatever the file is named.
LevelFile ParseAnyLevelFile(std::string_view bytes);

// What a grid source cannot say about a level, and the cell it concerns.
enum class GridSourceLimit {
    AppleCount,  // an apple count other than the board's
    PlayerCell,  // the player on a brick, an apple or a hidden ladder
    EnemyCell,   // an enemy on a brick, an apple or a hidden ladder
    SharedCell,  // two figures in one cell
    EnemyOrder,  // enemies listed other than row by row, left to right
};
struct GridSourceProblem {
    GridSourceLimit limit;
    int column = -1;  // from 0; -1 for none
    int row = -1;
};
std::optional<GridSourceProblem> WhyNoGridSource(const LevelGrid& grid);

// The grid source of `grid`: the comment lines, then twenty rows of 28 cells, LF line ends.
// ParseLevelSource reads it back as `grid`. The grid must pass WhyNoGridSource.
std::string ToGridSource(const LevelGrid& grid, const std::vector<std::string>& comments = {});

// The bytes of the file in `format`; a packed file is what grblevel pack makes of the level.
// Throws std::invalid_argument for a grid source that WhyNoGridSource refuses.
std::string LevelFileBytes(const LevelFile& file);

}  // namespace grb
