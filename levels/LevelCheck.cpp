// Level checks: where the player can go on a board, and what makes a level unwinnable.
#include "LevelCheck.h"

#include <algorithm>
#include <iterator>

#include "LevelTexts.h"

namespace grb {

namespace {

int Index(int column, int row) {
    return column * kRows + row;
}

// The player's moves with more allowed than the game allows, so that a cell they do not reach
// is one no play reaches. They differ from ForEachPlayerMove's, and each time only by adding:
// - A brick a hole may ever be dug in counts both as brick (a hole refills, so he may stand on
//   it) and as empty (he may fall, walk, climb or step into it, and dig beside it from a hole
//   next to it): he walks from one hole into another and digs again from inside a hole, down
//   through a floor two bricks thick.
// - On a level with enemies he may stand wherever he would fall, since an enemy may be under
//   him (Game::PlayerFall), and walk on from there.
// - An apple counts as empty beside a dig, as it is once taken.
// The bricks that may be dug are found as the moves spread, so a spread is run again until no
// new one turns up.
class GenerousMoves {
public:
    explicit GenerousMoves(const LevelGrid& grid)
        : cells_(grid.cells), enemies_(!grid.enemies.empty()) {}

    // Marks in `reached` the cells reached from `starts`, before the hidden ladders show or
    // after (`shown`); true when a brick turned up that may be dug.
    bool Spread(const std::vector<int>& starts, bool shown, std::vector<bool>& reached) {
        bool grew = false;
        std::vector<int> queue;
        const auto visit = [&](int column, int row) {
            const int cell = Index(column, row);
            if (!reached[cell]) {
                reached[cell] = true;
                queue.push_back(cell);
            }
        };
        for (const int start : starts) {
            visit(start / kRows, start % kRows);
        }
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int column = queue[head] / kRows;
            const int row = queue[head] % kRows;
            const bool bottom = row == kRows - 1;
            const bool onLadder = IsLadder(column, row, shown);
            if (!bottom && !onLadder && MayBeOpen(column, row + 1, shown)) {
                visit(column, row + 1);
            }
            const bool held = bottom || onLadder || enemies_ || cells_[column][row + 1] == Brick ||
                              IsLadder(column, row + 1, shown);
            if (!held) {
                continue;
            }
            for (const int side : {column - 1, column + 1}) {
                if (side < 0 || side >= kColumns) {
                    continue;
                }
                if (Enterable(side, row)) {
                    visit(side, row);
                }
                // Game::DigHole: the cell beside empty (or a hidden ladder), brick below it.
                if (!bottom && MayBeOpen(side, row, shown) && cells_[side][row + 1] == Brick &&
                    !dug_[Index(side, row + 1)]) {
                    dug_[Index(side, row + 1)] = true;
                    grew = true;
                }
            }
            if (onLadder && row > 0 && Enterable(column, row - 1)) {
                visit(column, row - 1);
            }
            if (!bottom && Enterable(column, row + 1)) {
                visit(column, row + 1);
            }
        }
        return grew;
    }

    bool IsLadder(int column, int row, bool shown) const {
        const int cell = cells_[column][row];
        return cell == Ladder || (shown && cell == HiddenLadder);
    }

private:
    bool Dug(int column, int row) const {
        return cells_[column][row] == Brick && dug_[Index(column, row)];
    }
    // A cell he may fall into, or dig below from beside it.
    bool MayBeOpen(int column, int row, bool shown) const {
        const int cell = cells_[column][row];
        return cell == Empty || cell == Apple || (!shown && cell == HiddenLadder) ||
               Dug(column, row);
    }
    // A cell he may walk, climb or step into.
    bool Enterable(int column, int row) const {
        return cells_[column][row] != Brick || Dug(column, row);
    }

    const BoardCells& cells_;
    const bool enemies_;
    std::vector<bool> dug_ = std::vector<bool>(kColumns * kRows, false);
};

}  // namespace

std::vector<bool> ReachableCells(const BoardCells& cells, const std::vector<int>& starts) {
    std::vector<bool> reached(kColumns * kRows, false);
    std::vector<int> queue;
    queue.reserve(kColumns * kRows);
    for (const int start : starts) {
        if (!reached[start]) {
            reached[start] = true;
            queue.push_back(start);
        }
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int cell = queue[head];
        ForEachPlayerMove(cells, cell / kRows, cell % kRows, [&](PlayerMove, int column, int row) {
            const int next = Index(column, row);
            if (!reached[next]) {
                reached[next] = true;
                queue.push_back(next);
            }
        });
    }
    return reached;
}

BoardCells RevealedBoard(const BoardCells& cells) {
    BoardCells revealed = cells;
    for (auto& column : revealed) {
        for (std::int16_t& cell : column) {
            if (cell == HiddenLadder) {
                cell = Ladder;
            } else if (cell == Apple) {
                cell = Empty;
            }
        }
    }
    return revealed;
}

std::vector<LevelProblem> FindLevelProblems(const LevelGrid& grid) {
    std::vector<LevelProblem> problems;
    const BoardCells& cells = grid.cells;
    const bool player = HasPlayer(grid);
    if (player && !IsOnGrid(grid.playerX, grid.playerY)) {
        problems.push_back({CheckProblem::StartOffTheCells});
        return problems;
    }
    const int playerColumn = grid.playerX / kCellSize;
    const int playerRow = grid.playerY / kCellSize;
    if (!player) {
        problems.push_back({CheckProblem::NoPlayer});
    } else if (cells[playerColumn][playerRow] == Brick) {
        problems.push_back({CheckProblem::StartInBrick, playerColumn, playerRow});
    }
    for (const auto& [x, y] : grid.enemies) {
        if (!IsOnGrid(x, y)) {
            continue;
        }
        const int cell = cells[x / kCellSize][y / kCellSize];
        if (cell == Brick || cell == Apple) {
            problems.push_back(
                {cell == Brick ? CheckProblem::EnemyInBrick : CheckProblem::EnemyOnApple,
                 x / kCellSize, y / kCellSize});
        }
    }

    std::vector<int> apples;
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            if (cells[column][row] == Apple) {
                apples.push_back(Index(column, row));
            }
        }
    }
    if (grid.apples != static_cast<int>(apples.size())) {
        problems.push_back({CheckProblem::AppleCountDiffers, -1, -1, grid.apples,
                            static_cast<int>(apples.size())});
    }
    if (apples.empty()) {
        problems.push_back({CheckProblem::NoApples});
    }

    std::vector<int> exits;
    for (int column = 0; column < kColumns; ++column) {
        if (cells[column][0] == Ladder) {
            problems.push_back({CheckProblem::LadderInTopRow, column, 0});
        } else if (cells[column][0] == HiddenLadder) {
            exits.push_back(Index(column, 0));
        }
    }
    if (exits.empty()) {
        problems.push_back({CheckProblem::NoHiddenLadderOnTop});
    }
    if (!player) {
        return problems;  // the ways depend on where he starts
    }

    // Only what no play reaches is remarked on, so the checks never contradict a proof: the
    // ways are those of the generous moves, a player who may do more than the game lets him.
    GenerousMoves moves(grid);
    const std::vector<int> start = {Index(playerColumn, playerRow)};
    std::vector<bool> before;
    std::vector<bool> after;
    for (bool grew = true; grew;) {
        before.assign(kColumns * kRows, false);
        after.assign(kColumns * kRows, false);
        grew = moves.Spread(start, false, before);
        // The way out opens where the last apple is taken, which may be any of them.
        if (!apples.empty() &&
            std::all_of(apples.begin(), apples.end(), [&](int apple) { return before[apple]; })) {
            grew = moves.Spread(apples, true, after) || grew;
        }
    }
    bool allApples = !apples.empty();
    for (const int apple : apples) {
        if (!before[apple]) {
            allApples = false;
            problems.push_back({CheckProblem::AppleUnreachable, apple / kRows, apple % kRows});
        }
    }
    if (allApples && !exits.empty()) {
        const bool out = std::any_of(exits.begin(), exits.end(), [&](int exit) {
            return after[exit] && moves.IsLadder(exit / kRows, 0, true);
        });
        if (!out) {
            problems.push_back({CheckProblem::WayOutUnreachable});
        }
    }
    return problems;
}

std::optional<LevelProblem> ProblemRulingOutAWin(const LevelGrid& grid) {
    if (!HasPlayer(grid) || !IsOnGrid(grid.playerX, grid.playerY)) {
        return std::nullopt;
    }
    const BoardCells& cells = grid.cells;
    std::vector<int> apples;
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            if (cells[column][row] == Apple) {
                apples.push_back(Index(column, row));
            }
        }
    }
    const int boardApples = static_cast<int>(apples.size());
    bool topLadder = false;
    bool topHidden = false;
    for (int column = 0; column < kColumns; ++column) {
        topLadder = topLadder || cells[column][0] == Ladder;
        topHidden = topHidden || cells[column][0] == HiddenLadder;
    }
    // Game::TakeApple shows the hidden ladders when the apples left come down to 0 from the
    // level's count, taking one apple at a time: never with a count of 0 or below, or above the
    // apples there are. Without a ladder in the top row from the start there is then no way out.
    const bool mayShow = topHidden && grid.apples >= 1 && grid.apples <= boardApples;
    if (!topLadder) {
        if (!topHidden) {
            return LevelProblem{CheckProblem::NoHiddenLadderOnTop};
        }
        if (apples.empty()) {
            return LevelProblem{CheckProblem::NoApples};
        }
        if (!mayShow) {
            return LevelProblem{CheckProblem::AppleCountDiffers, -1, -1, grid.apples, boardApples};
        }
    }

    // The way out is a ladder in the top row, where a press up wins. It opens where the apple
    // that brings the count to 0 is taken, which may be any apple reached.
    GenerousMoves moves(grid);
    const std::vector<int> start = {Index(grid.playerX / kCellSize, grid.playerY / kCellSize)};
    std::vector<bool> before;
    std::vector<bool> after;
    std::vector<int> taken;
    for (bool grew = true; grew;) {
        before.assign(kColumns * kRows, false);
        after.assign(kColumns * kRows, false);
        grew = moves.Spread(start, false, before);
        taken.clear();
        std::copy_if(apples.begin(), apples.end(), std::back_inserter(taken),
                     [&](int apple) { return before[apple]; });
        if (mayShow && static_cast<int>(taken.size()) >= grid.apples) {
            grew = moves.Spread(taken, true, after) || grew;
        }
    }
    for (int column = 0; column < kColumns; ++column) {
        const int top = Index(column, 0);
        if ((before[top] && moves.IsLadder(column, 0, false)) ||
            (after[top] && moves.IsLadder(column, 0, true))) {
            return std::nullopt;
        }
    }
    if (mayShow && static_cast<int>(taken.size()) < grid.apples) {
        const auto missed =
            std::find_if(apples.begin(), apples.end(), [&](int apple) { return !before[apple]; });
        return LevelProblem{CheckProblem::AppleUnreachable, *missed / kRows, *missed % kRows};
    }
    return LevelProblem{CheckProblem::WayOutUnreachable};
}

std::vector<std::string> CheckLevel(const LevelGrid& grid) {
    std::vector<std::string> lines;
    for (const LevelProblem& problem : FindLevelProblems(grid)) {
        lines.push_back(DescribeProblem(problem));
    }
    return lines;
}

}  // namespace grb
