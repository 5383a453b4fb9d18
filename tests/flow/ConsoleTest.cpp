// Tests of key capture and the Tab console: its words, their effects and the timers after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommandConsole.h"
#include "FlowHelpers.h"
#include "KeyCapture.h"
#include "LevelFixture.h"
#include "Messages.h"

namespace grb::test {
namespace {

// Three enemies, a hidden ladder in column 2 and one in column 20, an apple.
const std::vector<std::string> kConsoleLevel = {
    "..^.................^.......",
    "..^.....E...........^.......",
    "..^.................^.......",
    "E.^.....E..P....*...^.......",
};

// Type queues the answer before pressing Tab, because the fake host hands out its queued inputs
// when the console opens during that key press; if the order were swapped, the console would find
// no answer waiting.
class ConsoleTest : public LevelFixture {
protected:
    void Type(const std::string& text) {
        host.inputs.push_back(text);
        KeyDown(game, kKeyTab);
    }
};

// Each key gets an empty answer queued in case it opens the console. Tab is the last code in the
// list, so exactly one prompt is expected, and it comes from Tab.
TEST_F(ConsoleTest, KeyDownStoresEveryKeyCode) {
    Start(kConsoleLevel);
    for (int code : {kKeyLeft, kKeyUp, kKeyRight, kKeyDown, kKeySpace, 65, 113, kKeyTab}) {
        SCOPED_TRACE(code);
        host.inputs.push_back("");
        KeyDown(game, code);
        EXPECT_EQ(game.state().intKeyCode, code);
    }
    EXPECT_EQ(host.prompts, std::vector<std::string>{messages::ConsolePrompt()})
        << "only Tab opens the console";
}

// One console word to type and the check to run on the game afterwards. The check gets the
// snapshot taken just before typing and the fake host, so it can compare state and look at the
// sounds played.
struct CommandCase {
    const char* name;
    std::string text;
    // Checks the game after the command against the snapshot taken before it.
    std::function<void(const Game&, const GameSnapshot&, const FakeHost&)> check;
};

// The pause start is copied over from before because opening the console records it even for a
// word that does nothing. The snapshot lists enemies without slot 0, so the live vector is one
// longer than the snapshot; a change does nothing here only if no sound was played either.
void NothingChanged(const Game& game, const GameSnapshot& before, const FakeHost& host) {
    GameSnapshot after = Snapshot(game);
    after.pauseStart = before.pauseStart;
    EXPECT_EQ(after, before);
    EXPECT_EQ(game.state().Enemies.size(), before.enemies.size() + 1);
    EXPECT_TRUE(host.sounds.empty());
}

// Every HiddenLadder cell must now be a Ladder, and every other cell must keep its value. Exactly
// one sound, Final.wav, is expected.
void ExitLadderRevealed(const Game& game, const GameSnapshot& before, const FakeHost& host) {
    EXPECT_EQ(host.sounds, std::vector<std::string>{"Final.wav"});
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            const int was = before.board[column][row];
            EXPECT_EQ(game.state().intBoard[column][row], was == HiddenLadder ? Ladder : was)
                << "column " << column << ", row " << row;
        }
    }
}

void AllEnemiesGone(const Game& game, const GameSnapshot&, const FakeHost&) {
    EXPECT_EQ(game.state().intEnemyCount, 0);
    EXPECT_EQ(game.state().Enemies.size(), 1u) << "only slot 0 is left";
}

// Going from 3 enemies to 2 must remove the last listed enemy, slot 0 included in the size of 3.
// The first two must keep their snapshot entries unchanged.
void LastEnemyGone(const Game& game, const GameSnapshot& before, const FakeHost&) {
    const GameSnapshot after = Snapshot(game);
    EXPECT_EQ(game.state().intEnemyCount, 2);
    EXPECT_EQ(game.state().Enemies.size(), 3u);
    const std::vector<std::array<int, 3>> firstTwo(before.enemies.begin(),
                                                   before.enemies.end() - 1);
    EXPECT_EQ(after.enemies, firstTwo);
}

// Only the gravity flag and the pause start may differ from before. Both are copied back from the
// snapshot so that the comparison covers everything else.
void Gravity(bool on, const Game& game, const GameSnapshot& before) {
    EXPECT_EQ(game.state().bolCheatGravitate, on);
    GameSnapshot after = Snapshot(game);
    after.gravity = before.gravity;
    after.pauseStart = before.pauseStart;
    EXPECT_EQ(after, before);
}

class CommandTable : public ConsoleTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTable, RunsTheWholeLowerCasedTextOnly) {
    const CommandCase& c = GetParam();
    Start(kConsoleLevel);
    ASSERT_EQ(game.state().intEnemyCount, 3);
    // Only the cancel word is expected to set the flag to true, so the flag starts as false.
    // Otherwise cancelling would leave the state as it already was.
    if (c.text.find("cancel") != std::string::npos) {
        game.state().bolCheatGravitate = false;  // so that cancelling shows
    }
    const GameSnapshot before = Snapshot(game);
    Type(c.text);
    // Every word, known or not, gives one prompt and no message window. Only its effect differs
    // from case to case.
    EXPECT_EQ(host.prompts, std::vector<std::string>{messages::ConsolePrompt()});
    EXPECT_TRUE(host.messages.empty());
    c.check(game, before, host);
}

// Case does not matter, but any blank, any missing tail or any unknown or empty text matches no
// word and leaves the game as it was.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandTable,
    ::testing::Values(CommandCase{"Reveal", "grbrevealexitladder", ExitLadderRevealed},
                      CommandCase{"HaltAll", "grbhaltallfoesnow", AllEnemiesGone},
                      CommandCase{"HaltLast", "grbhaltlastfoenow", LastEnemyGone},
                      CommandCase{"FloatingOn", "grbfloatingenabled",
                                  [](const Game& g, const GameSnapshot& b, const FakeHost&) {
                                      Gravity(false, g, b);
                                  }},
                      CommandCase{"FloatingOff", "grbfloatingcancel",
                                  [](const Game& g, const GameSnapshot& b, const FakeHost&) {
                                      Gravity(true, g, b);
                                  }},
                      CommandCase{"UpperCase", "GRBHALTALLFOESNOW", AllEnemiesGone},
                      CommandCase{"MixedCase", "GrbRevealExitLadder", ExitLadderRevealed},
                      CommandCase{"LeadingBlank", " grbhaltallfoesnow", NothingChanged},
                      CommandCase{"TrailingBlank", "grbhaltallfoesnow ", NothingChanged},
                      CommandCase{"InnerBlank", "grbhalt allfoesnow", NothingChanged},
                      CommandCase{"Prefix", "grbhaltallfoes", NothingChanged},
                      CommandCase{"Unknown", "letmewin", NothingChanged},
                      CommandCase{"Empty", "", NothingChanged}),
    CaseName());

// Halting the last enemy when the count is already 0 must not go negative or touch slot 0. No
// sound is played.
TEST_F(ConsoleTest, HaltLastWithNoEnemyChangesNothing) {
    Start(kConsoleLevel);
    Type("grbhaltallfoesnow");
    const GameSnapshot before = Snapshot(game);
    Type("grbhaltlastfoenow");
    NothingChanged(game, before, host);
    EXPECT_EQ(game.state().intEnemyCount, 0);
}

// Ten new enemies join the three, each placed from two draws, x first, on any cell but the
// last column and the last row.
TEST_F(ConsoleTest, TenHuntersAtDrawnPlaces) {
    Start(kConsoleLevel);
    const GameSnapshot before = Snapshot(game);
    // The expected cells fit truncating each x draw times 27 and each y draw times 19. For
    // example, 0.5 × 27 = 13.5 gives x 13, 0.1 × 19 = 1.9 gives y 1, and 0.99999994 × 27 gives 26.
    const std::vector<float> draws = {
        0.5f,        0.1f,         // x 13, y 1: a swap of the draws would give x 2
        0.0f,        0.0f,         // the top left corner
        0.99999994f, 0.99999994f,  // the largest draw stays off column 27 and row 19
        0.04f,       0.96f,        // x 1, y 18
        0.3f,        0.7f,         // x 8, y 13
        0.25f,       0.5f,         // x 6, y 9
        0.75f,       0.25f,        // x 20, y 4
        0.9f,        0.9f,         // x 24, y 17
        0.6f,        0.05f,        // x 16, y 0
        0.11f,       0.89f,        // x 2, y 16
    };
    const std::vector<std::array<int, 2>> cells = {
        {13, 1}, {0, 0}, {26, 18}, {1, 18}, {8, 13}, {6, 9}, {20, 4}, {24, 17}, {16, 0}, {2, 16},
    };
    // The draws are consumed in order from the front. The emptiness check after the command shows
    // that exactly twenty were used, two per new enemy.
    host.randoms.assign(draws.begin(), draws.end());

    Type("grbcalltenhunters");

    ASSERT_EQ(game.state().intEnemyCount, 13);
    ASSERT_EQ(game.state().Enemies.size(), 14u);
    EXPECT_TRUE(host.randoms.empty()) << "two draws per new enemy";
    // The three enemies from the level stay in slots 1 to 3 in their old order, and the ten new
    // ones fill slots 4 to 13 in draw order. Positions are in pixels, so each cell is multiplied
    // by kCellSize.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(game.state().Enemies[i].intX, before.enemies[i - 1][0]) << "enemy " << i;
        EXPECT_EQ(game.state().Enemies[i].intY, before.enemies[i - 1][1]) << "enemy " << i;
    }
    for (int i = 4; i <= 13; ++i) {
        const auto& cell = cells[static_cast<std::size_t>(i - 4)];
        EXPECT_EQ(game.state().Enemies[i].intX, cell[0] * kCellSize) << "enemy " << i;
        EXPECT_EQ(game.state().Enemies[i].intY, cell[1] * kCellSize) << "enemy " << i;
    }
}

enum class ConsoleSituation { NoLevel, InPlay, AfterLoss };

class ConsoleResumeTable : public ConsoleTest,
                           public ::testing::WithParamInterface<ConsoleSituation> {};

// The console freezes for its window and always starts the timers afterwards, also over a
// finished level or before any level.
TEST_P(ConsoleResumeTable, TimersRunAfterwards) {
    if (GetParam() != ConsoleSituation::NoLevel) {
        Start(kConsoleLevel);
    }
    if (GetParam() == ConsoleSituation::AfterLoss) {
        game.PlayerLost();
    }
    // A known clock value lets the test check that the pause start is taken from the host clock
    // when the console opens.
    host.clock = 40000.0f;
    // The word is not known, so only the freeze and the resume are exercised, not any command's
    // effect.
    Type("nothing");
    EXPECT_EQ(game.state().sngPauseStart, 40000.0f);
    EXPECT_TRUE(game.IsRunning());
    // Even with no level loaded, or after a loss, closing the console resets all three timers to
    // their usual tick intervals.
    EXPECT_EQ(game.timers().Timer1, kPlayerTickMs);
    EXPECT_EQ(game.timers().Timer2, kHoleTickMs);
    EXPECT_EQ(game.timers().Timer3, kEnemyTickMs);
}

INSTANTIATE_TEST_SUITE_P(Situations, ConsoleResumeTable,
                         ::testing::Values(ConsoleSituation::NoLevel, ConsoleSituation::InPlay,
                                           ConsoleSituation::AfterLoss),
                         [](const auto& test) {
                             switch (test.param) {
                                 case ConsoleSituation::NoLevel:
                                     return "NoLevel";
                                 case ConsoleSituation::InPlay:
                                     return "InPlay";
                                 case ConsoleSituation::AfterLoss:
                                     return "AfterLoss";
                             }
                             return "";
                         });

}  // namespace
}  // namespace grb::test
