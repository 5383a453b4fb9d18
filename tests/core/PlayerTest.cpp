// The player tick: gravity, turning, walking, climbing, apples and the way out.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "Messages.h"
#include "PictureSet.h"

namespace grb::test {
namespace {

using PlayerTest = LevelFixture;

struct Move {
    const char* name;
    std::vector<std::string> rows;
    // Each case starts a fresh level and gives one player tick per entry.
    std::vector<int> keys;  // one player tick each; 0 = no key
    int column;             // where the player ends
    int row;
};

// The end position is checked as column and row. For example, in "a step off a ledge", the player
// walks onto (1, 0) and then falls two rows in the two idle ticks.
TEST_F(PlayerTest, MovesFallsAndIsHeld) {
    const Move cases[] = {
        {"falls one cell a tick", {"P", ".", "."}, {0, 0}, 0, 2},
        {"a ladder cell holds", {"p", "H", "."}, {0, 0}, 0, 0},
        {"standing on a ladder holds", {"P", "H"}, {0}, 0, 0},
        {"an apple below does not hold", {"P", "*", "."}, {0}, 0, 1},
        {"a hidden ladder below does not hold", {"P", "^", "."}, {0, 0}, 0, 2},
        {"an enemy below holds", {"P", "E"}, {0, 0}, 0, 0},
        {"the bottom row holds",
         {".", ".", ".", ".", ".", ".", ".", ".", ".", ".",
          ".", ".", ".", ".", ".", ".", ".", ".", ".", "P"},
         {0},
         0,
         19},
        {"first press turns, second walks", {".P"}, {kKeyLeft, kKeyLeft}, 0, 0},
        {"a turn at the edge", {"P"}, {kKeyLeft, kKeyLeft}, 0, 0},
        {"a wall stops the step", {"#P"}, {kKeyLeft, kKeyLeft}, 1, 0},
        {"walking right", {"P.."}, {kKeyRight, kKeyRight, kKeyRight}, 2, 0},
        {"the right edge", {"...........................P"}, {kKeyRight, kKeyRight}, 27, 0},
        {"a step off a ledge, then a fall", {"P.", "#.", "#."}, {kKeyRight, kKeyRight, 0, 0}, 1, 2},
        {"climbing needs a ladder cell", {".", "P"}, {kKeyUp}, 0, 1},
        {"climbing a ladder", {".", "H", "p"}, {kKeyUp, kKeyUp}, 0, 0},
        {"climbing into a brick", {"#", "p"}, {kKeyUp}, 0, 1},
        {"down through a ladder into space and on", {"p", ".", ".", "."}, {kKeyDown, 0}, 0, 2},
        {"down into a brick", {"P", "#"}, {kKeyDown}, 0, 0},
        {"a key while falling is dropped", {"P.", ".", "."}, {kKeyRight, kKeyRight}, 0, 2},
    };
    for (const Move& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.rows);
        for (int key : c.keys) {
            Press(key);
        }
        EXPECT_EQ(PlayerColumn(), c.column);
        EXPECT_EQ(PlayerRow(), c.row);
        // Every tick consumes the pending key, even one that moved nothing.
        EXPECT_EQ(game.state().intKeyCode, 0);
    }
}

TEST_F(PlayerTest, FrameAndFacingFollowEachAction) {
    // Cell (1, 2) below the player is a ladder, so a step down is possible.
    Start({"...", ".p.", ".H."});
    game.state().intPlayerFrame = 0;
    Press(kKeyRight);  // turn: no frame change
    EXPECT_EQ(game.state().strPlayerDirection, "right");
    EXPECT_EQ(game.state().intPlayerFrame, 0);
    // The step down toggles the frame and clears the facing, so the next horizontal press only
    // turns.
    Press(kKeyDown);  // step down: toggles, faces nowhere
    EXPECT_EQ(game.state().strPlayerDirection, "");
    EXPECT_EQ(game.state().intPlayerFrame, 1);
    Press(kKeyLeft);  // after a vertical step a press only turns
    EXPECT_EQ(PlayerColumn(), 1);
    Press(kKeyLeft);
    EXPECT_EQ(PlayerColumn(), 0);
    // Only the step left toggles the frame back to 0.
    EXPECT_EQ(game.state().intPlayerFrame, 0);
}

TEST_F(PlayerTest, GravityOffLetsThePlayerWalkOnAir) {
    Start({"P..", "...", "..."});
    game.state().bolCheatGravitate = false;
    Press(kKeyRight);
    Press(kKeyRight);
    Press(kKeyRight);
    EXPECT_EQ(PlayerColumn(), 2);
    EXPECT_EQ(PlayerRow(), 0);
    // Even on air, up still needs a ladder cell.
    Press(kKeyUp);  // climbing still needs a ladder
    EXPECT_EQ(PlayerRow(), 0);
}

TEST_F(PlayerTest, ApplesCountDownAndTheLastRevealsTheLadder) {
    // The apples at (1, 1) and (2, 1) make the count 2. Hidden ladders stand in column 2, rows 0,
    // 2 and 3.
    Start({"..^", "P**", "##^", "..^"});
    Press(kKeyRight);
    Press(kKeyRight);
    // The first press turns, the second eats the first apple.
    EXPECT_EQ(game.state().intApplesLeft, 1);
    EXPECT_EQ(host.sounds, std::vector<std::string>{"Apple.wav"});
    EXPECT_EQ(game.state().intBoard[1][1], Empty);
    Press(kKeyRight);
    EXPECT_EQ(game.state().intApplesLeft, 0);
    // Final.wav follows the last apple's sound once the count reaches 0.
    EXPECT_EQ(host.sounds, (std::vector<std::string>{"Apple.wav", "Apple.wav", "Final.wav"}));
    EXPECT_EQ(game.state().intBoard[2][0], Ladder);
    EXPECT_EQ(game.state().intBoard[2][2], Ladder);
    // The revealed ladder is drawn; the player is drawn over it afterwards.
    EXPECT_EQ(game.Picture1().At(40, 3), kBlack);
    EXPECT_EQ(game.Picture1().At(58, 43), kBlack);
}

// With the count forced to 1, the first press turns and the three steps take it 1, 0, -1, -2.
// Final.wav plays only on reaching 0.
TEST_F(PlayerTest, AnAppleCountBelowTheBoardsRevealsEarlyAndGoesNegative) {
    Start({"P***"});
    game.state().intApplesLeft = 1;
    for (int i = 0; i < 4; ++i) {
        Press(kKeyRight);
    }
    EXPECT_EQ(game.state().intApplesLeft, -2);
    EXPECT_EQ(std::count(host.sounds.begin(), host.sounds.end(), "Final.wav"), 1);
}

TEST_F(PlayerTest, AnAppleInTheStartCellStaysUntilEnteredAgain) {
    WriteLevel(1, {"P*"});
    game.LoadLevel(game.LevelPath(1));
    // The apple is put under the player after loading, so the start cell holds both.
    game.state().intBoard[0][0] = Apple;
    game.ResumeGame();
    Press(kKeyRight);
    Press(kKeyRight);
    EXPECT_EQ(game.state().intBoard[0][0], Apple);
    EXPECT_EQ(game.Picture1().At(8, 12), Pictures()[Apple].At(8, 12));  // redrawn on leaving
    // The first left press only turns; the second steps back in and eats the apple.
    Press(kKeyLeft);
    Press(kKeyLeft);
    EXPECT_EQ(game.state().intBoard[0][0], Empty);
}

TEST_F(PlayerTest, UpOnATopRowLadderWins) {
    // Pause is enabled beforehand so the win can be seen disabling it.
    host.menu[static_cast<int>(MenuItem::Pause)] = true;
    Start({"pH"});
    game.module().intLevelCount = 5;
    game.module().intLevel = 3;
    // With level 3 of 5, the message names level 3 + 1 = 4.
    Press(kKeyUp);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], messages::NextLevelAllowed() + "4.");
    EXPECT_EQ(host.sounds, std::vector<std::string>{"Win.wav"});
    EXPECT_FALSE(game.IsRunning());
    EXPECT_FALSE(host.IsMenuEnabled(MenuItem::Pause));
    EXPECT_TRUE(host.IsMenuEnabled(MenuItem::mnuJumpToNextLevel));
}

TEST_F(PlayerTest, WalkingOntoATopRowLadderDoesNotWin) {
    // Only the up key on a top-row ladder wins; stepping onto one does not.
    Start({"PH", "#H"});
    Press(kKeyRight);
    Press(kKeyRight);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(game.IsRunning());
}

TEST_F(PlayerTest, ClimbingOntoAnEnemyLosesWithoutAlsoWinning) {
    // The enemy stands on the top row, so climbing up reaches the top row. The loss, though, comes
    // with no win, no next-level menu and no Win.wav.
    Start({"e", "p"});
    game.module().intLevelCount = 5;
    Press(kKeyUp);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], messages::LevelLost());
    EXPECT_FALSE(host.IsMenuEnabled(MenuItem::mnuJumpToNextLevel));
    EXPECT_EQ(host.sounds, std::vector<std::string>{"Defeat.wav"});
}

TEST_F(PlayerTest, SteppingOntoAnEnemyLoses) {
    Start({"PE"});
    // The first press only turns; the second steps onto the enemy.
    Press(kKeyRight);
    Press(kKeyRight);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], messages::LevelLost());
    EXPECT_FALSE(game.IsRunning());
    // The step finishes after the message: frame toggled, facing set.
    EXPECT_EQ(game.state().strPlayerDirection, "right");
}

TEST_F(PlayerTest, NothingHappensWhileFrozen) {
    Start({"P", ".", "."});
    game.FreezeGame();
    // A frozen tick neither lets the player fall nor consumes the key.
    Press(kKeyRight);
    EXPECT_EQ(PlayerRow(), 0);
    EXPECT_EQ(game.state().intKeyCode, kKeyRight);  // kept for the first tick after resuming
}

}  // namespace
}  // namespace grb::test
