// Level files as the editor opens and saves them: packed level files (.grb, as grblevel pack
// writes them), readable grid sources and plain level texts.
#include "LevelFile.h"

#include <stdexcept>

#include "LevelFormatError.h"
#include "LevelPacker.h"
#include "LevelSource.h"
#include "modCrypto.h"

namespace grb {

namespace {

// The comment lines of a grid source, each without its line end.
std::vector<std::string> CommentLines(std::string_view text) {
    // Keeps only lines whose very first character is ';', so a line with spaces before its ';' is
    // dropped; ToGridSource writes the kept lines back at the top of the source.
    std::vector<std::string> comments;
    for (const std::string_view line : SplitLines(text)) {
        if (!line.empty() && line.front() == ';') {
            comments.emplace_back(line);
        }
    }
    return comments;
}

bool Holds(int code, int a, int b) {
    return code == a || code == b;
}

}  // namespace

// Only the grid source path keeps comment lines; the other two formats are rebuilt from the grid
// alone when saved, so they carry none.
LevelFile ParseLevelFile(std::string_view bytes, bool packed) {
    LevelFile file;
    if (packed) {
        std::string plain;
        try {
            plain = UnpackText(bytes);
        } catch (const std::runtime_error& reason) {
            // The decoder's runtime_error becomes a LevelFormatError with its bare complaint in
            // text and a prefixed one as the message; errors thrown by ReadPlainLevel pass through
            // unchanged.
            LevelFormatError error(FormatProblem::NotUnpackable,
                                   std::string("cannot unpack the level file: ") + reason.what());
            error.text = reason.what();
            throw error;
        }
        file.grid = ReadPlainLevel(plain);
        file.format = LevelFormat::Packed;
    } else if (LooksLikePlainLevel(bytes)) {
        file.grid = ReadPlainLevel(bytes);
        file.format = LevelFormat::PlainText;
    } else {
        file.grid = ParseLevelSource(bytes);
        file.format = LevelFormat::GridSource;
        file.comments = CommentLines(bytes);
    }
    return file;
}

bool LooksPacked(std::string_view bytes) {
    // Empty bytes hold no LF, so they count as packed and go to the unpacker rather than the grid
    // source reader.
    return bytes.starts_with(kMagicTag) || bytes.find('\n') == std::string_view::npos;
}

LevelFile ParseAnyLevelFile(std::string_view bytes) {
    // The plain text test comes first: a plain level text written on one line has no LF, and
    // LooksPacked alone would take it for a packed file.
    return ParseLevelFile(bytes, !LooksLikePlainLevel(bytes) && LooksPacked(bytes));
}

std::optional<GridSourceProblem> WhyNoGridSource(const LevelGrid& grid) {
    // The checks run in a fixed order (apple count, then the player, then each enemy in list
    // order), and the first that fails is returned.
    int apples = 0;
    for (const auto& column : grid.cells) {
        for (const std::int16_t cell : column) {
            apples += cell == Apple ? 1 : 0;
        }
    }
    if (apples != grid.apples) {
        return GridSourceProblem{GridSourceLimit::AppleCount};
    }
    const int playerColumn = grid.playerX / kCellSize;
    const int playerRow = grid.playerY / kCellSize;
    // A grid source shows a figure only as P/E over an empty cell or p/e over a ladder, so a
    // player on any other cell cannot be written.
    if (!Holds(grid.cells[playerColumn][playerRow], Empty, Ladder)) {
        return GridSourceProblem{GridSourceLimit::PlayerCell, playerColumn, playerRow};
    }
    for (std::size_t i = 0; i < grid.enemies.size(); ++i) {
        const auto [x, y] = grid.enemies[i];
        const int column = x / kCellSize;
        const int row = y / kCellSize;
        if (!Holds(grid.cells[column][row], Empty, Ladder)) {
            return GridSourceProblem{GridSourceLimit::EnemyCell, column, row};
        }
        // Positions are compared exactly. Because the enemies must already be in order, equal ones
        // sit side by side, so comparing with the previous enemy finds the repeat.
        if ((x == grid.playerX && y == grid.playerY) ||
            (i > 0 && grid.enemies[i - 1] == grid.enemies[i])) {
            return GridSourceProblem{GridSourceLimit::SharedCell, column, row};
        }
        // Row by row, left to right: the order the source's rows list them in.
        if (i > 0 && std::make_pair(y, x) <
                         std::make_pair(grid.enemies[i - 1].second, grid.enemies[i - 1].first)) {
            return GridSourceProblem{GridSourceLimit::EnemyOrder, column, row};
        }
    }
    return std::nullopt;
}

std::string ToGridSource(const LevelGrid& grid, const std::vector<std::string>& comments) {
    if (WhyNoGridSource(grid)) {
        throw std::invalid_argument("the level cannot be written as a grid source");
    }
    std::string text;
    for (const std::string& comment : comments) {
        text += comment + "\n";
    }
    for (int row = 0; row < kRows; ++row) {
        // Each row starts from the cells' own characters, and the figures are laid over them; a
        // figure on a cell written 'H' gets the lowercase letter, so the ladder is kept when the
        // source is read back.
        std::string line(kColumns, '.');
        for (int column = 0; column < kColumns; ++column) {
            line[static_cast<std::size_t>(column)] = SourceCharacter(grid.cells[column][row]);
        }
        const auto mark = [&](int x, int y, char onEmpty, char onLadder) {
            if (y / kCellSize == row) {
                char& c = line[static_cast<std::size_t>(x / kCellSize)];
                c = c == 'H' ? onLadder : onEmpty;
            }
        };
        mark(grid.playerX, grid.playerY, 'P', 'p');
        for (const auto& [x, y] : grid.enemies) {
            mark(x, y, 'E', 'e');
        }
        text += line + "\n";
    }
    return text;
}

std::string LevelFileBytes(const LevelFile& file) {
    switch (file.format) {
        case LevelFormat::Packed:
            return PackText(ToPlainText(file.grid));
        case LevelFormat::PlainText:
            return ToPlainText(file.grid);
        case LevelFormat::GridSource:
            return ToGridSource(file.grid, file.comments);
    }
    return {};
}

}  // namespace grb
