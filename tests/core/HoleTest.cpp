// Digging holes and refilling them after five seconds of running time.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "Messages.h"
#include "PictureSet.h"

namespace grb::test {
namespace {

// Adds two helpers to LevelFixture: one digs once from a freshly started level, the other runs a
// single hole tick at a chosen host clock, the time the refill rule compares with each hole's dig
// time.
class HoleTest : public LevelFixture {
protected:
    // Starts the rows with the player facing `direction` and presses space once.
    void DigFrom(const std::vector<std::string>& rows, const char* direction) {
        Start(rows);
        // With gravity on, the player would fall before digging, so the dug cell would not be the
        // one each case expects.
        game.state().bolCheatGravitate = false;  // keep the player where the grid puts him
        // Digging goes towards this facing; an empty facing digs nothing, as the "facing nowhere"
        // case shows.
        game.state().strPlayerDirection = direction;
        Press(kKeySpace);
    }
    void TickAt(float clock) {
        // HoleTick reads the time from the host, so the clock must be set before the tick runs.
        host.clock = clock;
        game.HoleTick();
    }
};

// The player stays in row 0, so a dug cell is always in row 1 at the case's column. Its pixel x is
// column * kCellSize; for example, column 2 gives x 40 and y 20.
TEST_F(HoleTest, DiggingNeedsAFreeSideCellAndABrickBelowIt) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        const char* direction;
        int column;  // of the dug cell in the row below the player; -1: nothing dug
    } cases[] = {
        {"right", {".P."}, "right", 2},
        {"left", {".P."}, "left", 0},
        {"facing nowhere", {".P."}, "", -1},
        {"side cell hidden ladder", {".P^"}, "right", 2},
        {"side cell brick", {".P#"}, "right", -1},
        {"side cell ladder", {".PH"}, "right", -1},
        {"side cell apple", {".P*"}, "right", -1},
        {"target empty", {".P.", "..."}, "right", -1},
        {"target ladder", {".P.", "..H"}, "right", -1},
        {"target apple", {".P.", "..*"}, "right", -1},
        {"target hidden ladder", {".P.", "..^"}, "right", -1},
        {"left edge", {"P"}, "left", -1},
        {"right edge", {"...........................P"}, "right", -1},
        {"an enemy on the brick does not stop it", {".PE"}, "right", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DigFrom(c.rows, c.direction);
        // A refused dig must leave both the hole count and the list of played sounds untouched.
        if (c.column < 0) {
            EXPECT_EQ(game.state().intHoleCount, 0);
            EXPECT_TRUE(host.sounds.empty());
            continue;
        }
        // Holes is indexed from 1. A refill later shrinks the list back to one entry while the
        // count drops to 0, so slot 0 is only a placeholder.
        ASSERT_EQ(game.state().intHoleCount, 1);
        EXPECT_EQ(game.state().Holes[1].intX, c.column * kCellSize);
        EXPECT_EQ(game.state().Holes[1].intY, kCellSize);
        EXPECT_EQ(game.state().Holes[1].sngDugAt, host.clock);
        EXPECT_EQ(game.state().intBoard[c.column][1], Empty);
        EXPECT_EQ(host.sounds, std::vector<std::string>{"Dig.wav"});
        // An opened cell is drawn white. This samples 10, 5 pixels into it; for column 2 that is
        // pixel (50, 25).
        EXPECT_EQ(game.Picture1().At(c.column * kCellSize + 10, kCellSize + 5), kWhite);
    }
}

TEST_F(HoleTest, NoDiggingFromTheBottomRowOrIntoAnOpenHole) {
    // kRows rows of empty cells with the player on the last one, where no row lies below to dig.
    std::vector<std::string> bottom(kRows, ".");
    bottom.back() = ".P.";
    DigFrom(bottom, "right");
    EXPECT_EQ(game.state().intHoleCount, 0);

    DigFrom({".P."}, "right");
    // The target cell is Empty now, so a second press adds no hole and plays no second sound.
    Press(kKeySpace);
    EXPECT_EQ(game.state().intHoleCount, 1);
    EXPECT_EQ(host.sounds.size(), 1u);
}

// The age must exceed five seconds strictly: at dug + 5 the hole stays, and at dug + 5.01 the
// brick returns both in the board and in the picture at (45, 25), inside cell (2, 1).
TEST_F(HoleTest, RefillsOnlyWhenOlderThanFiveSeconds) {
    DigFrom({".P."}, "right");
    const float dug = host.clock;
    TickAt(dug + 5.0f);
    EXPECT_EQ(game.state().intHoleCount, 1);
    TickAt(dug + 5.01f);
    EXPECT_EQ(game.state().intHoleCount, 0);
    EXPECT_EQ(game.state().Holes.size(), 1u);
    EXPECT_EQ(game.state().intBoard[2][1], Brick);
    EXPECT_EQ(game.Picture1().At(45, 25), Pictures()[Brick].At(5, 5));
}

TEST_F(HoleTest, HolesRefillOnePerTickOldestFirst) {
    DigFrom({"..P..", "##.##"}, "right");  // standing in a gap, dig to the right
    // Turning needs no tick, so the player is still in the gap at column 2 and the next press digs
    // column 1.
    game.state().strPlayerDirection = "left";
    Press(kKeySpace);
    ASSERT_EQ(game.state().intHoleCount, 2);
    // Both holes are six seconds old, yet one tick refills only the oldest (column 3). The
    // remaining hole moves to slot 1.
    TickAt(host.clock + 6.0f);
    ASSERT_EQ(game.state().intHoleCount, 1);
    EXPECT_EQ(game.state().Holes[1].intX, 20);  // the left hole, dug second, is still open
    EXPECT_EQ(game.state().intBoard[3][1], Brick);
    // The same clock, one more tick: the second hole is refilled too.
    game.HoleTick();
    EXPECT_EQ(game.state().intHoleCount, 0);
}

TEST_F(HoleTest, ABrickUnderAnOpenHoleCanBeDugFromBesideIt) {
    DigFrom({".P.", "..#"}, "right");
    ASSERT_EQ(game.state().intHoleCount, 1);
    // This also makes the brick at (2, 2), beneath the open hole, a valid target.
    game.state().intPlayerY = kCellSize;  // now beside the open hole, facing it
    Press(kKeySpace);
    ASSERT_EQ(game.state().intHoleCount, 2);
    EXPECT_EQ(game.state().Holes[2].intX, 2 * kCellSize);
    EXPECT_EQ(game.state().Holes[2].intY, 2 * kCellSize);
}

TEST_F(HoleTest, ABuriedPlayerLosesAndATrappedEnemyGoesToTheTopRow) {
    // The two empty rows give the enemy a start away from the hole. The lines below then put both
    // figures into the dug cell, x 40 and y 20 (column 2, row 1).
    DigFrom({".P.", "###", "...", "E"}, "right");
    game.state().intPlayerX = 40;
    game.state().intPlayerY = 20;  // the player is in the hole
    game.state().Enemies[1].intX = 40;
    game.state().Enemies[1].intY = 20;  // and so is the enemy
    game.state().Enemies[1].intFrame = 1;
    // The hole tick is expected to seed the generator with the refill time and take the first draw
    // times 28 as the enemy's new top-row column. A separate generator seeded the same way
    // predicts that column.
    const float refill = host.clock + 5.5f;
    RandomGenerator expected;
    expected.Seed(refill);
    const int column = static_cast<int>(expected.Next() * 28.0f);

    TickAt(refill);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], messages::LevelLost());
    EXPECT_FALSE(game.IsRunning());
    EXPECT_EQ(host.seeds, std::vector<float>{refill});
    EXPECT_EQ(game.state().Enemies[1].intX, column * kCellSize);
    EXPECT_EQ(game.state().Enemies[1].intY, 0);
    // Moving to the top row keeps the enemy's animation frame.
    EXPECT_EQ(game.state().Enemies[1].intFrame, 1);
    EXPECT_EQ(game.state().intHoleCount, 0);
}

// The cell is refilled, but only Enemies[1] goes to the top row; Enemies[2] stays at y 20.
TEST_F(HoleTest, OnlyTheFirstOfTwoEnemiesInTheCellIsMoved) {
    DigFrom({".P.", "###", "...", "E.E"}, "right");
    for (int i : {1, 2}) {
        game.state().Enemies[i].intX = 40;
        game.state().Enemies[i].intY = 20;
    }
    TickAt(host.clock + 6.0f);
    EXPECT_EQ(game.state().Enemies[1].intY, 0);
    EXPECT_EQ(game.state().Enemies[2].intY, 20);
}

TEST_F(HoleTest, TimeFrozenDoesNotCount) {
    const struct {
        const char* name;
        float dug, frozenAt, resumedAt, stillOpenAt, refilledAt;
    } cases[] = {
        {"a minute's pause", 36000.0f, 36001.0f, 36061.0f, 36064.9f, 36065.1f},
        {"a pause across midnight", 86390.0f, 86393.0f, 7.0f, 8.9f, 9.1f},
        {"dug just before midnight, running across it", 86398.0f, 86399.0f, 86399.0f, 2.9f, 3.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dig records this clock as the hole's dig time.
        host.clock = c.dug;
        DigFrom({".P."}, "right");
        host.clock = c.frozenAt;
        game.FreezeGame();
        host.clock = c.resumedAt;
        game.ResumeGame();
        TickAt(c.stillOpenAt);
        EXPECT_EQ(game.state().intHoleCount, 1);
        TickAt(c.refilledAt);
        EXPECT_EQ(game.state().intHoleCount, 0);
    }
}

// The dig empties cell (2, 1) under the enemy's column, so one enemy tick drops it from row 0 into
// the hole (y 20).
TEST_F(HoleTest, AnEnemyOnTheDugBrickFallsIn) {
    DigFrom({".P.E"}, "right");
    ASSERT_EQ(game.state().intHoleCount, 1);
    game.state().Enemies[1].intX = 40;  // standing on the dug brick, as if it had walked there
    game.EnemyTick();
    EXPECT_EQ(game.state().Enemies[1].intY, 20);
}

TEST_F(HoleTest, NothingHappensWhileFrozen) {
    // Even 100 s later, a frozen game leaves the hole open.
    DigFrom({".P."}, "right");
    game.FreezeGame();
    TickAt(host.clock + 100.0f);
    EXPECT_EQ(game.state().intHoleCount, 1);
}

}  // namespace
}  // namespace grb::test
