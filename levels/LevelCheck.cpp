// Level checks: where the player can go on a board, and what makes a level unwinnable.
#include "LevelCheck.h"

#include "LevelTexts.h"

namespace grb {

namespace {

int Index(int column, int row) {
    return column * kRows + row;
}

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

    const std::vector<bool> before = ReachableCells(cells, {Index(playerColumn, playerRow)});
    bool allApples = !apples.empty();
    for (const int apple : apples) {
        if (!before[apple]) {
            allApples = false;
            problems.push_back({CheckProblem::AppleUnreachable, apple / kRows, apple % kRows});
        }
    }
    // The way out opens where the last apple is taken, which may be any of them.
    if (allApples && !exits.empty()) {
        const std::vector<bool> after = ReachableCells(RevealedBoard(cells), apples);
        bool out = false;
        for (const int exit : exits) {
            out = out || after[exit];
        }
        if (!out) {
            problems.push_back({CheckProblem::WayOutUnreachable});
        }
    }
    return problems;
}

std::vector<std::string> CheckLevel(const LevelGrid& grid) {
    std::vector<std::string> lines;
    for (const LevelProblem& problem : FindLevelProblems(grid)) {
        lines.push_back(DescribeProblem(problem));
    }
    return lines;
}

}  // namespace grb
