// Level checks: where the player can go on a board, and what makes a level unwinnable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Board.h"
#include "LevelSource.h"

namespace grb {

// One decision of the player, as the moves of a reachability search see it.
enum class PlayerMove {
    Walk,      // one cell left or right
    Climb,     // one cell up a ladder
    StepDown,  // one cell down, ladder or not
    Fall,      // one cell down where nothing holds him: his only move there
    Dig,       // opens the brick diagonally below a free side cell and drops into it
};

// Calls visit(move, column, row) for each cell the player can get to from (column, row) in one
// move on `cells`, enemies left out. A brick cell stands for a hole dug there while the player
// is in it: it counts as empty until he leaves. A hidden ladder counts as empty (pass a board
// with the hidden ladders turned to ladders for the time after the last apple); an apple as
// empty, since stepping aside to take it first leaves the same board.
template <typename Visit>
void ForEachPlayerMove(const BoardCells& cells, int column, int row, Visit&& visit) {
    auto at = [&cells](int c, int r) { return cells[c][r]; };
    auto open = [&](int c, int r) {  // falls through it, and may dig beside it
        const int cell = at(c, r);
        return cell == Empty || cell == Apple || cell == HiddenLadder;
    };
    const bool onLadder = at(column, row) == Ladder;
    if (row < kRows - 1 && !onLadder && open(column, row + 1)) {
        visit(PlayerMove::Fall, column, row + 1);
        return;
    }
    for (const int side : {column - 1, column + 1}) {
        if (side < 0 || side >= kColumns) {
            continue;
        }
        if (at(side, row) != Brick) {
            visit(PlayerMove::Walk, side, row);
        }
        if (row < kRows - 1 && open(side, row) && at(side, row + 1) == Brick) {
            visit(PlayerMove::Dig, side, row + 1);
        }
    }
    if (onLadder && row > 0 && at(column, row - 1) != Brick) {
        visit(PlayerMove::Climb, column, row - 1);
    }
    if (row < kRows - 1 && at(column, row + 1) != Brick) {
        visit(PlayerMove::StepDown, column, row + 1);
    }
}

// The cells the player can reach from any of `starts` (cell index column * kRows + row),
// moving as ForEachPlayerMove allows; indexed the same way.
std::vector<bool> ReachableCells(const BoardCells& cells, const std::vector<int>& starts);

// The board once the last apple is taken: no apples, every hidden ladder shown.
BoardCells RevealedBoard(const BoardCells& cells);

// A level being made may be without its player for a while (the editor lets him be erased and
// opens a grid source that has none): his position is then kNoPlayer across and down, a cell
// off the board's top left corner. No level file holds such a level.
inline constexpr int kNoPlayer = -kCellSize;
constexpr bool HasPlayer(const LevelGrid& grid) {
    return grid.playerX != kNoPlayer || grid.playerY != kNoPlayer;
}

// One thing that keeps a level from being played through.
enum class CheckProblem {
    NoPlayer,             // the player is not on the board (kNoPlayer)
    StartOffTheCells,     // the player's position is not a cell corner
    StartInBrick,         // cell: the player's
    EnemyInBrick,         // cell: the enemy's
    EnemyOnApple,         // cell: the enemy's, which holds an apple
    AppleCountDiffers,    // count: the level's apple count; boardCount: apples on the board
    NoApples,             // so the hidden ladder never shows
    LadderInTopRow,       // cell: a ladder showing there from the start
    NoHiddenLadderOnTop,  // so there is no way out
    AppleUnreachable,     // cell: the apple
    WayOutUnreachable,    // once the last apple is taken
};

struct LevelProblem {
    CheckProblem kind;
    int column = -1;  // the cell it concerns, counted from 0; -1 for none
    int row = -1;
    int count = 0;
    int boardCount = 0;

    bool operator==(const LevelProblem&) const = default;
};

// What keeps the level from being played through, in the order CheckLevel reports it; empty
// for a good level. A start off the cells is reported alone; a level without a player is checked
// for what does not depend on where he starts.
std::vector<LevelProblem> FindLevelProblems(const LevelGrid& grid);

// The problem that proves the level cannot be won whatever the player and the enemies do, if
// one does; the solver then need not search. Apples or a way out FindLevelProblems cannot reach
// are not always such a proof: its moves leave out a player standing on an enemy's head and
// one digging from inside a hole, and a level whose apple count is below the board's does not
// need every apple. So the ways are worked out again here with more moves than the game allows
// (GenerousMoves in LevelCheck.cpp); what even those miss no play reaches. A level without
// its player on the cells, which the game does not play, has no such problem.
std::optional<LevelProblem> ProblemRulingOutAWin(const LevelGrid& grid);

// Every problem of FindLevelProblems, described, one line each.
std::vector<std::string> CheckLevel(const LevelGrid& grid);

}  // namespace grb
