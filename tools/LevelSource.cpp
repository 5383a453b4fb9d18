// Level source: the readable grid format the levels are written in, and its plain level text.
#include "LevelSource.h"

#include <algorithm>
#include <stdexcept>

#include "Conversions.h"
#include "modCrypto.h"

namespace grb {

namespace {

bool IsBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    });
}

std::string Describe(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x21 && code < 0x7f) {
        return std::string("'") + c + "'";
    }
    return "the byte " + std::to_string(code);
}

std::string At(std::size_t line, std::size_t column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The source lines without their line ends; a text ending in a line end has no extra line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

LevelGrid ParseLevelSource(std::string_view text) {
    LevelGrid grid;
    int row = 0;
    std::size_t playerLine = 0;
    std::size_t playerColumn = 0;
    const std::vector<std::string_view> lines = SplitLines(text);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        const std::size_t lineNumber = index + 1;
        if ((!line.empty() && line.front() == ';') || IsBlankLine(line)) {
            continue;
        }
        if (row == kRows) {
            throw std::invalid_argument("line " + std::to_string(lineNumber) +
                                        ": one row too many; a level has 20 rows");
        }
        if (line.size() > static_cast<std::size_t>(kColumns)) {
            throw std::invalid_argument("line " + std::to_string(lineNumber) + ": the row has " +
                                        std::to_string(line.size()) +
                                        " cells; a level has at most 28 columns");
        }
        for (std::size_t column = 0; column < line.size(); ++column) {
            const char c = line[column];
            std::int16_t& cell = grid.cells[column][static_cast<std::size_t>(row)];
            const int x = static_cast<int>(column) * kCellSize;
            const int y = row * kCellSize;
            switch (c) {
                case '.':
                case ' ':
                    cell = Empty;
                    break;
                case 'H':
                    cell = Ladder;
                    break;
                case '#':
                    cell = Brick;
                    break;
                case '*':
                    cell = Apple;
                    ++grid.apples;
                    break;
                case '^':
                    cell = HiddenLadder;
                    break;
                case 'P':
                case 'p':
                    if (playerLine != 0) {
                        throw std::invalid_argument(At(lineNumber, column + 1) +
                                                    ": a second player; the first is at " +
                                                    At(playerLine, playerColumn));
                    }
                    playerLine = lineNumber;
                    playerColumn = column + 1;
                    grid.playerX = x;
                    grid.playerY = y;
                    cell = c == 'P' ? Empty : Ladder;
                    break;
                case 'E':
                case 'e':
                    grid.enemies.emplace_back(x, y);
                    cell = c == 'E' ? Empty : Ladder;
                    break;
                default:
                    throw std::invalid_argument(At(lineNumber, column + 1) + ": " + Describe(c) +
                                                " is not a cell character");
            }
        }
        ++row;
    }
    if (row < kRows) {
        throw std::invalid_argument(
            "line " + std::to_string(std::max<std::size_t>(lines.size(), 1)) +
            ": the text ends after " + std::to_string(row) + " rows; a level has 20");
    }
    if (playerLine == 0) {
        throw std::invalid_argument(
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

bool LooksLikePlainLevel(std::string_view text) {
    try {
        ItemReader reader{std::string(text)};
        return reader.ReadText() == kMagicWord;
    } catch (const ReadError&) {
        return false;
    }
}

}  // namespace grb
