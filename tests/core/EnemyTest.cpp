// The enemy tick: falling, chasing one cell at a time, never stacking, catching.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "Messages.h"
#include "PictureSet.h"

namespace grb::test {
namespace {

using EnemyTest = LevelFixture;

using Cells = std::vector<std::pair<int, int>>;  // (column, row) of each enemy, in index order

// Pixel positions are divided by kCellSize to give cells, skipping slot 0. In Start boards each
// cell is 20 pixels wide, so pixel 40 is column 2.
Cells EnemyCells(const Game& game) {
    Cells cells;
    for (int i = 1; i <= game.state().intEnemyCount; ++i) {
        cells.emplace_back(game.state().Enemies[i].intX / kCellSize,
                           game.state().Enemies[i].intY / kCellSize);
    }
    return cells;
}

// A Chase case holds the rows given to Start, the number of ticks to run and the cells expected
// afterwards.
struct Chase {
    const char* name;
    std::vector<std::string> rows;
    int ticks;
    Cells expected;
    bool gravity = true;  // the player's gravity switch
};

// Each case rebuilds the board and must not raise a message. In "a chain advances together", the
// enemies at columns 3, 4 and 5 each step left in one tick. In "a resting enemy falls", the lower
// enemy drops to row 2 and the one above it follows to row 1 in the same tick. In "two want one
// cell", only the first enemy moves.
TEST_F(EnemyTest, ChaseRules) {
    const Chase cases[] = {
        {"falls when nothing holds it", {"E....P", ".", "."}, 2, {{0, 2}}},
        {"falls even with the player's gravity off", {"E", ".", "......P"}, 1, {{0, 1}}, false},
        {"steps toward the player on its row", {"E....P"}, 2, {{2, 0}}},
        {"climbs a ladder toward a higher player", {"...P", "e", "H"}, 1, {{0, 0}}},
        {"no ladder: sideways toward the player's column", {"...P", ".E"}, 1, {{2, 1}}},
        {"stuck below the player in his column", {"P", "E"}, 3, {{0, 1}}},
        {"steps from a ladder's top down into it", {"E", "H", "P"}, 1, {{0, 1}}},
        {"on a ladder over space it steps down, not falls",
         {"e....", ".", ".", "....P"},
         1,
         {{0, 1}}},
        {"a chain advances together", {"P..EEE"}, 1, {{2, 0}, {3, 0}, {4, 0}}},
        {"two enemies on a ladder both climb", {"...P", "e", "e", "H"}, 1, {{0, 0}, {0, 1}}},
        {"two want one cell: the first gets it", {"E.E", "#.#", "#.#", "#P#"}, 1, {{1, 0}, {2, 0}}},
        {"a resting enemy falls once the lower one moves",
         {"E#....P", "E", "."},
         1,
         {{0, 1}, {0, 2}}},
    };
    for (const Chase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.rows);
        game.state().bolCheatGravitate = c.gravity;
        for (int i = 0; i < c.ticks; ++i) {
            game.EnemyTick();
        }
        EXPECT_EQ(EnemyCells(game), c.expected);
        EXPECT_TRUE(host.messages.empty());
    }
}

// After the list is reversed, the front enemy has the last index, yet all three still move in one
// tick. The expected cells therefore run right to left.
TEST_F(EnemyTest, ReversedChaseOrderStillAdvancesTogether) {
    Start({"P..EEE"});
    std::reverse(game.state().Enemies.begin() + 1, game.state().Enemies.end());
    game.EnemyTick();
    EXPECT_EQ(EnemyCells(game), (Cells{{4, 0}, {3, 0}, {2, 0}}));
}

// intFrame stays 0 on a fall and flips to 1 on a step. Resetting the enemy to row 0 and putting a
// brick under it at column 0 row 1 makes it stand and step right instead of falling again.
TEST_F(EnemyTest, FramesFlipOnStepsButNotOnFalls) {
    Start({"E..P", ".", "."});
    game.EnemyTick();  // falls
    EXPECT_EQ(game.state().Enemies[1].intFrame, 0);
    game.state().Enemies[1].intY = 0;  // back up on the row of the player, standing on air
    game.state().intBoard[0][1] = Brick;
    game.EnemyTick();  // steps right
    EXPECT_EQ(game.state().Enemies[1].intFrame, 1);
    // Drawn with its right-facing picture of the pose it had before the step.
    EXPECT_EQ(game.Picture1().At(20 + 0, 0), Pictures()[kEnemyRight].At(0, 0));
}

// Enemy 1 falling onto the player gives a single LevelLost message and stops the game. Enemy 2
// still falls within that tick, and afterwards nobody moves.
TEST_F(EnemyTest, FallingOntoThePlayerLosesAndTheTickRunsOn) {
    Start({"E.......E", "P"});
    game.EnemyTick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], messages::LevelLost());
    EXPECT_FALSE(game.IsRunning());
    // The second enemy still moves in the same tick.
    EXPECT_EQ(EnemyCells(game), (Cells{{0, 1}, {8, 1}}));
    game.EnemyTick();
    EXPECT_EQ(EnemyCells(game), (Cells{{0, 1}, {8, 1}}));  // frozen from now on
}

// After an enemy passes the apple in column 1, the apple stays on the board and in the count. Its
// cell is also redrawn exactly as it was.
TEST_F(EnemyTest, ApplesStayAndAreSeenAgain) {
    Start({"E*....P"});
    const Picture before = game.Picture1().Image();
    game.EnemyTick();
    game.EnemyTick();
    EXPECT_EQ(game.state().intBoard[1][0], Apple);
    EXPECT_EQ(game.state().intApplesLeft, 1);
    for (int y = 0; y < kCellSize; ++y) {
        for (int x = kCellSize; x < 2 * kCellSize; ++x) {
            ASSERT_EQ(game.Picture1().At(x, y), before.At(x, y)) << x << "," << y;
        }
    }
}

// An EnemyAt result of 0 means no enemy, even when slot 0 holds a position. With no enemies, the
// tick leaves slot 0's frame unchanged.
TEST_F(EnemyTest, NoEnemiesNoWork) {
    Start({"P"});
    game.state().Enemies[0] = EnemyRec{0, 0, 1, 1};  // slot 0 is never an enemy
    EXPECT_EQ(game.EnemyAt(0, 0), 0);
    game.EnemyTick();
    EXPECT_EQ(game.state().Enemies[0].intFrame, 1);
}

// EnemyAt takes pixel coordinates, and for duplicates at one cell it returns the lowest index.
// Appending the copy and raising intEnemyCount keeps Enemies one slot longer than the count.
TEST_F(EnemyTest, EnemyAtReturnsTheLowestIndex) {
    Start({"P.E"});
    game.state().Enemies.push_back(game.state().Enemies[1]);
    game.state().intEnemyCount = 2;
    EXPECT_EQ(game.EnemyAt(40, 0), 1);
    EXPECT_EQ(game.EnemyAt(20, 0), 0);
}

}  // namespace
}  // namespace grb::test
