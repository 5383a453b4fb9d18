// Level source: the readable grid format the levels are written in, and its plain level text.
#include "LevelSource.h"

#include <algorithm>
#include <stdexcept>

#include "Conversions.h"
#include "LevelFormatError.h"
#include "modCrypto.h"

namespace grb {

namespace {

// A piece of a damaged text fit for a message on a terminal: printable ASCII, every other byte
// as "?", and at most `longest` characters before "...".
std::string PrintablePiece(std::string_view text, std::size_t longest = 24) {
    // Works on bytes, not UTF-8 characters: each byte of a multi-byte character becomes its own
    // "?". For example "ab\x01" gives "ab?", and a 30-byte text gives its first 24 bytes followed
    // by "...".
    std::string piece;
    for (const char c : text.substr(0, longest)) {
        piece += c >= ' ' && c <= '~' ? c : '?';
    }
    return text.size() > longest ? piece + "..." : piece;
}

bool IsBlankLine(std::string_view line) {
    // An empty line counts as blank, because all_of over nothing is true.
    return std::all_of(line.begin(), line.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    });
}

std::string Describe(char c) {
    const auto code = static_cast<unsigned char>(c);
    // Only visible ASCII is quoted. A space, a control byte or any byte of 0x7F and above is given
    // as its number, e.g. a tab is "the byte 9".
    if (code >= 0x21 && code < 0x7f) {
        return std::string("'") + c + "'";
    }
    return "the byte " + std::to_string(code);
}

std::string At(std::size_t line, std::size_t column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A column of 0 means "no column": LineName in the level texts then names just the line.
LevelFormatError Fault(FormatProblem problem, const std::string& message, std::size_t line,
                       std::size_t column = 0) {
    LevelFormatError error(problem, message);
    error.line = static_cast<int>(line);
    error.column = static_cast<int>(column);
    return error;
}

// The next number of a plain level text, or the fault that names the item it was to be.
std::int16_t ReadItem(ItemReader& reader, LevelItem item, const std::string& what, int column = 0,
                      int row = 0, int enemy = 0) {
    // Checked before the read so a failed read can be told apart: text that has run out is
    // ItemMissing, an item that is there but not a 16-bit number is ItemNotANumber.
    const bool missing = reader.AtEnd();
    try {
        return reader.ReadInt16();
    } catch (const ReadError& reason) {
        LevelFormatError error(
            missing ? FormatProblem::ItemMissing : FormatProblem::ItemNotANumber,
            "cannot read the " + what + ": " + PrintablePiece(reason.what(), 80));
        error.item = item;
        error.column = column;
        error.row = row;
        // The enemy's number travels in `value`, which the level texts use to name "enemy No. N";
        // for tiles the column and row carry the place instead.
        error.value = enemy;
        error.text = reason.what();
        throw error;
    }
}

void RequireOnGrid(int x, int y, const std::string& what, LevelItem item, int enemy) {
    if (!IsOnGrid(x, y)) {
        LevelFormatError error(
            FormatProblem::OffTheGrid,
            what + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                ") is not a cell corner: x and y must be multiples of 20, x from 0 to " +
                std::to_string(kLastX) + ", y from 0 to " + std::to_string(kLastY));
        // The player's fault is tagged PlayerX for both coordinates and an enemy's EnemyX.
        // DescribeFormatFault relies on PlayerX to choose between "player" and "enemy No. N".
        error.item = item;
        error.value = enemy;
        error.x = x;
        error.y = y;
        throw error;
    }
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A text ending in '\n' yields no empty last line, while "a\n\nb" yields "a", "" and "b". An
    // empty text yields no lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // Only one trailing CR is removed, so CR LF and LF line ends read alike.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

char SourceCharacter(std::int16_t cell) {
    static constexpr char kCharacters[] = {'.', 'H', '#', '*', '^'};
    // The table is indexed by the cell's value, so its order must follow the codes from Empty to
    // HiddenLadder. Any value outside that span is written as '.'.
    return cell >= Empty && cell <= HiddenLadder ? kCharacters[cell] : '.';
}

std::optional<std::int16_t> SourceCell(char c) {
    switch (c) {
        case '.':
        case ' ':
            return std::int16_t{Empty};
        case 'H':
            return std::int16_t{Ladder};
        case '#':
            return std::int16_t{Brick};
        case '*':
            return std::int16_t{Apple};
        case '^':
            return std::int16_t{HiddenLadder};
        default:
            return std::nullopt;
    }
}

LevelGrid ParseLevelSource(std::string_view text) {
    LevelGrid grid;
    int row = 0;
    // Line numbers start at 1, so a playerLine of 0 means no player has been seen yet.
    std::size_t playerLine = 0;
    std::size_t playerColumn = 0;
    const std::vector<std::string_view> lines = SplitLines(text);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        // Numbers count every line of the text, comments and blanks included, so messages point at
        // the line a person sees in an editor.
        const std::size_t lineNumber = index + 1;
        // A ';' is tested first, so a comment line is skipped even if it would otherwise look like
        // a row.
        if ((!line.empty() && line.front() == ';') || IsBlankLine(line)) {
            continue;
        }
        // Tested before the length, so a 21st row is reported as one row too many whatever its
        // width.
        if (row == kRows) {
            throw Fault(
                FormatProblem::TooManyRows,
                "line " + std::to_string(lineNumber) + ": one row too many; a level has 20 rows",
                lineNumber);
        }
        // This check keeps `column` inside the grid when indexing cells below. A shorter row
        // leaves its remaining cells at their zero-initialised value.
        if (line.size() > static_cast<std::size_t>(kColumns)) {
            LevelFormatError error =
                Fault(FormatProblem::RowTooLong,
                      "line " + std::to_string(lineNumber) + ": the row has " +
                          std::to_string(line.size()) + " cells; a level has at most 28 columns",
                      lineNumber);
            error.value = static_cast<int>(line.size());
            throw error;
        }
        for (std::size_t column = 0; column < line.size(); ++column) {
            const char c = line[column];
            std::int16_t& cell = grid.cells[column][static_cast<std::size_t>(row)];
            // Pixel position of the cell's corner. For example, column 3 of the fifth row is
            // (3*kCellSize, 4*kCellSize).
            const int x = static_cast<int>(column) * kCellSize;
            const int y = row * kCellSize;
            switch (c) {
                case 'P':
                case 'p':
                    if (playerLine != 0) {
                        LevelFormatError error = Fault(FormatProblem::SecondPlayer,
                                                       At(lineNumber, column + 1) +
                                                           ": a second player; the first is at " +
                                                           At(playerLine, playerColumn),
                                                       lineNumber, column + 1);
                        error.otherLine = static_cast<int>(playerLine);
                        error.otherColumn = static_cast<int>(playerColumn);
                        throw error;
                    }
                    playerLine = lineNumber;
                    playerColumn = column + 1;
                    grid.playerX = x;
                    grid.playerY = y;
                    // The figure is not stored in the cell: the cell keeps only the ground under
                    // it, empty for 'P' and ladder for 'p'.
                    cell = c == 'P' ? Empty : Ladder;
                    break;
                case 'E':
                case 'e':
                    // Enemies are added in reading order, so the list runs top row first and left
                    // to right within a row.
                    grid.enemies.emplace_back(x, y);
                    cell = c == 'E' ? Empty : Ladder;
                    break;
                default: {
                    if (const std::optional<std::int16_t> kind = SourceCell(c)) {
                        cell = *kind;
                        // Apples are counted only from '*' cells; a figure's cell is never an
                        // apple.
                        grid.apples += cell == Apple ? 1 : 0;
                        break;
                    }
                    LevelFormatError error = Fault(FormatProblem::NotACellCharacter,
                                                   At(lineNumber, column + 1) + ": " + Describe(c) +
                                                       " is not a cell character",
                                                   lineNumber, column + 1);
                    error.text = Describe(c);
                    error.value = static_cast<unsigned char>(c);
                    throw error;
                }
            }
        }
        ++row;
    }
    if (row < kRows) {
        const std::size_t last = std::max<std::size_t>(lines.size(), 1);
        LevelFormatError error = Fault(FormatProblem::TooFewRows,
                                       "line " + std::to_string(last) + ": the text ends after " +
                                           std::to_string(row) + " rows; a level has 20",
                                       last);
        error.value = row;
        throw error;
    }
    // Tested after the row count, so a short text reports its missing rows before the missing
    // player.
    if (playerLine == 0) {
        throw LevelFormatError(
            FormatProblem::NoPlayer,
            "the level has no player: mark one cell 'P' (empty) or 'p' (on a ladder)");
    }
    return grid;
}

std::string ToPlainText(const LevelGrid& grid) {
    std::string text;
    const auto item = [&text](std::string_view value) {
        text.append(value);
        text.append("\r\n");
    };
    item(kMagicWord);
    // The outer loop runs over columns, so tiles go out column by column, the order ReadPlainLevel
    // reads them in. A level with 3 enemies gives 1 + 560 + 4 + 6 = 571 lines, each ending in CR
    // LF, the last one too.
    for (const auto& column : grid.cells) {
        for (const std::int16_t code : column) {
            item(std::to_string(code));
        }
    }
    item(std::to_string(grid.apples));
    item(std::to_string(grid.playerX));
    item(std::to_string(grid.playerY));
    item(std::to_string(grid.enemies.size()));
    for (const auto& [x, y] : grid.enemies) {
        item(std::to_string(x));
        item(std::to_string(y));
    }
    return text;
}

LevelGrid ReadPlainLevel(std::string_view plain) {
    // The reader works on its own copy of the text.
    ItemReader reader{std::string(plain)};
    std::string magic;
    try {
        magic = reader.ReadText();
    } catch (const ReadError&) {
        throw LevelFormatError(FormatProblem::EmptyText,
                               "the text is empty; a level starts with \"grubbleton\"");
    }
    if (magic != kMagicWord) {
        LevelFormatError error(FormatProblem::NotALevel,
                               "the first item is \"" + PrintablePiece(magic) +
                                   "\"; a level starts with \"grubbleton\"");
        error.text = magic;
        throw error;
    }
    LevelGrid grid;
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            const std::string what =
                "tile at column " + std::to_string(column) + ", row " + std::to_string(row);
            const std::int16_t code = ReadItem(reader, LevelItem::Tile, what, column, row);
            // The code is checked right after its read, so the fault names the first bad tile in
            // file order.
            if (code < Empty || code > HiddenLadder) {
                LevelFormatError error(
                    FormatProblem::TileOutOfRange,
                    "the " + what + " is " + std::to_string(code) + "; tile codes are 0 to 4");
                error.item = LevelItem::Tile;
                error.column = column;
                error.row = row;
                error.value = code;
                throw error;
            }
            grid.cells[column][row] = code;
        }
    }
    grid.apples = ReadItem(reader, LevelItem::AppleCount, "apple count");
    grid.playerX = ReadItem(reader, LevelItem::PlayerX, "player x");
    grid.playerY = ReadItem(reader, LevelItem::PlayerY, "player y");
    // Both coordinates are read before the grid check, so a fault reports the pair together.
    RequireOnGrid(grid.playerX, grid.playerY, "the player", LevelItem::PlayerX, 0);
    const int enemyCount = ReadItem(reader, LevelItem::EnemyCount, "enemy count");
    // The count is read as 16 bits, so at most 32767 enemies are expected. A negative count is
    // refused rather than read as zero.
    if (enemyCount < 0) {
        LevelFormatError error(
            FormatProblem::NegativeEnemyCount,
            "the enemy count is " + std::to_string(enemyCount) + "; it cannot be negative");
        error.item = LevelItem::EnemyCount;
        error.value = enemyCount;
        throw error;
    }
    for (int enemy = 1; enemy <= enemyCount; ++enemy) {
        const std::string name = "enemy " + std::to_string(enemy);
        const int x = ReadItem(reader, LevelItem::EnemyX, "x of " + name, 0, 0, enemy);
        const int y = ReadItem(reader, LevelItem::EnemyY, "y of " + name, 0, 0, enemy);
        // Each enemy is checked as soon as both its coordinates are read, so a later enemy's fault
        // is never reported before an earlier one's.
        RequireOnGrid(x, y, name, LevelItem::EnemyX, enemy);
        grid.enemies.emplace_back(x, y);
    }
    return grid;
}

bool LooksLikePlainLevel(std::string_view text) {
    try {
        ItemReader reader{std::string(text)};
        // Only the first item is read. A text that starts correctly but is damaged later still
        // counts as a plain level here.
        return reader.ReadText() == kMagicWord;
    } catch (const ReadError&) {
        return false;
    }
}

}  // namespace grb
