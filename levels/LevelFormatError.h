// Why a level text cannot be read: the kind of fault with its place and numbers, so that the
// tools (in English) and the editor (in Russian) can each put it into words.
#pragma once

#include <stdexcept>
#include <string>

namespace grb {

enum class FormatProblem {
    // Grid sources.
    TooManyRows,        // line
    RowTooLong,         // line; value: the cells in the row
    SecondPlayer,       // line, column; otherLine, otherColumn: where the first one is
    NotACellCharacter,  // line, column; value: the byte; text: the character, described
    TooFewRows,         // line; value: the rows read
    NoPlayer,
    // Packed level files.
    NotUnpackable,  // text: the decoder's complaint
    // Plain level texts.
    EmptyText,
    NotALevel,           // text: the first item
    ItemMissing,         // item (with column and row, or the enemy number in value)
    ItemNotANumber,      // item, as for ItemMissing; text: the reader's complaint
    TileOutOfRange,      // column, row (both from 0); value: the code
    OffTheGrid,          // item: PlayerX or EnemyX; value: the enemy number; x, y
    NegativeEnemyCount,  // value
};

// The items of a plain level text, in the order they come.
enum class LevelItem { Magic, Tile, AppleCount, PlayerX, PlayerY, EnemyCount, EnemyX, EnemyY };

class LevelFormatError : public std::invalid_argument {
public:
    LevelFormatError(FormatProblem kind, const std::string& message)
        : std::invalid_argument(message), problem(kind) {}

    FormatProblem problem;
    LevelItem item = LevelItem::Magic;
    int line = 0;
    int column = 0;
    int row = 0;
    int otherLine = 0;
    int otherColumn = 0;
    int value = 0;
    int x = 0;
    int y = 0;
    std::string text;
};

}  // namespace grb
