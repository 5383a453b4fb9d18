// A rectangle of a level taken out of it to be put back elsewhere.
#include "LevelFragment.h"

#include <algorithm>

#include "LevelCheck.h"

namespace grb {

namespace {

// Header line of FragmentText. It starts with ';', so ParseFragment skips it, and the size written
// after it is never read back.
constexpr std::string_view kFragmentComment = "; grubbleton";

// Turns a pixel position into (column, row) by integer division; Position below turns a cell back
// into its corner, so only cell corners survive the round trip unchanged.
std::pair<int, int> CellOf(int x, int y) {
    return {x / kCellSize, y / kCellSize};
}

std::pair<int, int> Position(int column, int row) {
    return {column * kCellSize, row * kCellSize};
}

// Enemies are kept row by row, left to right, where a new one joins them (as a grid source
// lists them); the order of the others stays.
void AddEnemy(LevelGrid& grid, std::pair<int, int> at) {
    // Inserted before the first enemy lying after it by (y, x); one at an equal position goes
    // after the existing ones, and a list already in order stays in order.
    grid.enemies.insert(std::find_if(grid.enemies.begin(), grid.enemies.end(),
                                     [&](const auto& other) {
                                         return std::make_pair(other.second, other.first) >
                                                std::make_pair(at.second, at.first);
                                     }),
                        at);
}

}  // namespace

// The corners may come in any order and may lie off the board; the bounds are inclusive. Example:
// (5, 3) and (2, 7) give left 2, top 3, right 5, bottom 7, and a negative corner is clamped to 0.
CellRect RectBetween(int column0, int row0, int column1, int row1) {
    return {std::clamp(std::min(column0, column1), 0, kColumns - 1),
            std::clamp(std::min(row0, row1), 0, kRows - 1),
            std::clamp(std::max(column0, column1), 0, kColumns - 1),
            std::clamp(std::max(row0, row1), 0, kRows - 1)};
}

// Cells are stored row by row, left to right, which is the layout At and MirrorFragment index.
// Figures are kept relative to the rectangle's top left, and figures off the grid are left out.
LevelFragment CopyFragment(const LevelGrid& grid, const CellRect& rect) {
    LevelFragment fragment;
    fragment.columns = rect.columns();
    fragment.rows = rect.rows();
    for (int row = rect.top; row <= rect.bottom; ++row) {
        for (int column = rect.left; column <= rect.right; ++column) {
            fragment.cells.push_back(grid.cells[column][row]);
        }
    }
    if (HasPlayer(grid) && IsOnGrid(grid.playerX, grid.playerY)) {
        const auto [column, row] = CellOf(grid.playerX, grid.playerY);
        if (rect.contains(column, row)) {
            fragment.player = std::make_pair(column - rect.left, row - rect.top);
        }
    }
    for (const auto& [x, y] : grid.enemies) {
        const auto [column, row] = CellOf(x, y);
        if (IsOnGrid(x, y) && rect.contains(column, row)) {
            fragment.enemies.emplace_back(column - rect.left, row - rect.top);
        }
    }
    return fragment;
}

// Cells become Empty and enemies inside are removed; a player inside is taken off as kNoPlayer,
// leaving the level without one.
void ClearRect(LevelGrid& grid, const CellRect& rect) {
    for (int column = rect.left; column <= rect.right; ++column) {
        for (int row = rect.top; row <= rect.bottom; ++row) {
            grid.cells[column][row] = Empty;
        }
    }
    std::erase_if(grid.enemies, [&](const auto& enemy) {
        const auto [column, row] = CellOf(enemy.first, enemy.second);
        return IsOnGrid(enemy.first, enemy.second) && rect.contains(column, row);
    });
    if (HasPlayer(grid) && IsOnGrid(grid.playerX, grid.playerY)) {
        const auto [column, row] = CellOf(grid.playerX, grid.playerY);
        if (rect.contains(column, row)) {
            grid.playerX = kNoPlayer;
            grid.playerY = kNoPlayer;
        }
    }
}

void PasteFragment(LevelGrid& grid, const LevelFragment& fragment, int column, int row) {
    // The part of the board the fragment covers when its top left lands at (column, row), which
    // may lie off the board. Example: a fragment 4 wide placed at column -2 covers columns 0 and
    // 1, filled from its own columns 2 and 3 (c - column).
    const CellRect covered = {std::max(column, 0), std::max(row, 0),
                              std::min(column + fragment.columns - 1, kColumns - 1),
                              std::min(row + fragment.rows - 1, kRows - 1)};
    if (covered.empty()) {
        return;
    }
    for (int c = covered.left; c <= covered.right; ++c) {
        for (int r = covered.top; r <= covered.bottom; ++r) {
            grid.cells[c][r] = fragment.At(c - column, r - row);
        }
    }
    // Enemies under the pasted area are removed first, so only the fragment's enemies stand there;
    // any of the fragment's enemies that fall off the board are dropped.
    std::erase_if(grid.enemies, [&](const auto& enemy) {
        const auto [c, r] = CellOf(enemy.first, enemy.second);
        return IsOnGrid(enemy.first, enemy.second) && covered.contains(c, r);
    });
    for (const auto& [c, r] : fragment.enemies) {
        if (covered.contains(column + c, row + r)) {
            // AddEnemy keeps the list row by row, left to right, which WhyNoGridSource requires
            // before the level can be saved as a grid source.
            AddEnemy(grid, Position(column + c, row + r));
        }
    }
    // A pasted player replaces the old one wherever he was, and an enemy at his exact spot is
    // erased; a fragment without a player leaves the old player where he is.
    if (fragment.player &&
        covered.contains(column + fragment.player->first, row + fragment.player->second)) {
        const auto at = Position(column + fragment.player->first, row + fragment.player->second);
        std::erase(grid.enemies, at);
        grid.playerX = at.first;
        grid.playerY = at.second;
    }
}

// Mirrors left to right only: column c becomes columns - 1 - c, so in a fragment 5 wide columns 1
// and 3 swap and column 2 stays. Cells keep their kinds; the enemy list may fall out of row order,
// which AddEnemy restores when the fragment is pasted.
LevelFragment MirrorFragment(const LevelFragment& fragment) {
    LevelFragment mirrored = fragment;
    for (int row = 0; row < fragment.rows; ++row) {
        for (int column = 0; column < fragment.columns; ++column) {
            mirrored.cells[static_cast<std::size_t>(row * fragment.columns + column)] =
                fragment.At(fragment.columns - 1 - column, row);
        }
    }
    if (mirrored.player) {
        mirrored.player->first = fragment.columns - 1 - mirrored.player->first;
    }
    for (auto& enemy : mirrored.enemies) {
        enemy.first = fragment.columns - 1 - enemy.first;
    }
    return mirrored;
}

// A figure's letter replaces its cell's character, lowercase on a ladder; ParseFragment reads any
// other cell under a figure back as Empty.
std::string FragmentText(const LevelFragment& fragment) {
    std::string text = std::string(kFragmentComment) + " " + std::to_string(fragment.columns) +
                       "x" + std::to_string(fragment.rows) + "\n";
    for (int row = 0; row < fragment.rows; ++row) {
        for (int column = 0; column < fragment.columns; ++column) {
            const std::int16_t cell = fragment.At(column, row);
            const std::pair<int, int> here{column, row};
            const bool onLadder = cell == Ladder;
            if (fragment.player == here) {
                text += onLadder ? 'p' : 'P';
            } else if (std::find(fragment.enemies.begin(), fragment.enemies.end(), here) !=
                       fragment.enemies.end()) {
                text += onLadder ? 'e' : 'E';
            } else {
                text += SourceCharacter(cell);
            }
        }
        text += '\n';
    }
    return text;
}

// Blank lines and lines starting with ';' are skipped, so the header is ignored and the size comes
// from the rows themselves. Shorter rows are padded with '.' up to the longest row's width.
std::optional<LevelFragment> ParseFragment(std::string_view text) {
    std::vector<std::string_view> rows;
    for (const std::string_view line : SplitLines(text)) {
        const bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
        if (!blank && line.front() != ';') {
            rows.push_back(line);
        }
    }
    std::size_t width = 0;
    for (const std::string_view row : rows) {
        width = std::max(width, row.size());
    }
    if (rows.empty() || rows.size() > static_cast<std::size_t>(kRows) ||
        width > static_cast<std::size_t>(kColumns)) {
        return std::nullopt;
    }
    LevelFragment fragment;
    fragment.columns = static_cast<int>(width);
    fragment.rows = static_cast<int>(rows.size());
    for (int row = 0; row < fragment.rows; ++row) {
        for (int column = 0; column < fragment.columns; ++column) {
            const std::string_view line = rows[static_cast<std::size_t>(row)];
            const char c = static_cast<std::size_t>(column) < line.size() ? line[column] : '.';
            std::int16_t cell = Empty;
            switch (c) {
                case 'P':
                case 'p':
                    // A second player makes the whole text unreadable as a fragment, while any
                    // number of enemies is accepted.
                    if (fragment.player) {
                        return std::nullopt;
                    }
                    fragment.player = std::make_pair(column, row);
                    cell = c == 'p' ? Ladder : Empty;
                    break;
                case 'E':
                case 'e':
                    fragment.enemies.emplace_back(column, row);
                    cell = c == 'e' ? Ladder : Empty;
                    break;
                default: {
                    const std::optional<std::int16_t> kind = SourceCell(c);
                    if (!kind) {
                        return std::nullopt;
                    }
                    cell = *kind;
                }
            }
            fragment.cells.push_back(cell);
        }
    }
    return fragment;
}

// Four-way flood from (column, row) that turns every connected cell of the starting cell's kind
// into kind; figures are untouched. Returns false off the board or when nothing would change.
bool FloodFill(LevelGrid& grid, int column, int row, std::int16_t kind) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) {
        return false;
    }
    const std::int16_t from = grid.cells[column][row];
    // Without this check, filled cells would still equal from and would be pushed again without
    // end.
    if (from == kind) {
        return false;
    }
    std::vector<std::pair<int, int>> stack = {{column, row}};
    // Each cell is changed before it is pushed, so it no longer matches from and is pushed at most
    // once.
    grid.cells[column][row] = kind;
    while (!stack.empty()) {
        const auto [c, r] = stack.back();
        stack.pop_back();
        for (const auto& [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const int nc = c + dc;
            const int nr = r + dr;
            if (nc >= 0 && nc < kColumns && nr >= 0 && nr < kRows && grid.cells[nc][nr] == from) {
                grid.cells[nc][nr] = kind;
                stack.emplace_back(nc, nr);
            }
        }
    }
    return true;
}

}  // namespace grb
