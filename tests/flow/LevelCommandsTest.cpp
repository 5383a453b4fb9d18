// Tests of the level commands: start, replay, next level, pause, about and the about text.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FlowHelpers.h"
#include "LevelCommands.h"
#include "LevelFixture.h"
#include "Messages.h"

namespace grb::test {
namespace {

const std::string kReady(messages::Ready());

class LevelCommandsTest : public LevelFixture {
protected:
    // Level n puts the player in column n of the top row, so the loaded level can be told
    // from where the player stands.
    void WriteNumberedLevel(int n) { WriteLevel(n, {std::string(n, '.') + "P"}); }

    // Starts level n as if it had been reached in play, then walks the player off its spot.
    void PlayLevel(int n) {
        game.module().intLevel = static_cast<std::int16_t>(n);
        game.FreezeGame();
        game.LoadLevel(game.LevelPath(n));
        game.ResumeGame();
        Press(kKeyRight);
        Press(kKeyRight);
        host.messages.clear();
    }
};

struct LevelCommandCase {
    const char* name;
    std::function<void(Game&)> command;
    int expectedLevel;  // played from level 2
    bool jumpAfter;     // with mnuJumpToNextLevel enabled before
};

class LevelCommandTable : public LevelCommandsTest,
                          public ::testing::WithParamInterface<LevelCommandCase> {};

// Each command freezes, loads its level, shows the ready message over the loaded level with
// the game held, then runs the timers.
TEST_P(LevelCommandTable, FreezesLoadsAsksAndResumes) {
    const LevelCommandCase& c = GetParam();
    for (int n = 1; n <= 3; ++n) {
        WriteNumberedLevel(n);
    }
    PlayLevel(2);
    ASSERT_EQ(PlayerColumn(), 3);
    host.menu[static_cast<int>(MenuItem::mnuJumpToNextLevel)] = true;
    host.clock = 36100.0f;

    struct Seen {
        bool running;
        int level;
        int column;
    };
    std::vector<Seen> seen;
    host.onMessage = [&](const std::string&) {
        seen.push_back({game.IsRunning(), game.module().intLevel, PlayerColumn()});
    };
    c.command(game);

    EXPECT_EQ(host.messages, std::vector<std::string>{kReady});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].running) << "the ready message is shown with the game held";
    EXPECT_EQ(seen[0].level, c.expectedLevel);
    EXPECT_EQ(seen[0].column, c.expectedLevel) << "the level is loaded before the message";
    EXPECT_EQ(game.module().intLevel, c.expectedLevel);
    EXPECT_EQ(game.state().sngPauseStart, 36100.0f) << "the game was frozen first";
    EXPECT_EQ(game.timers().Timer1, kPlayerTickMs);
    EXPECT_EQ(game.timers().Timer2, kHoleTickMs);
    EXPECT_EQ(game.timers().Timer3, kEnemyTickMs);
    EXPECT_EQ(host.IsMenuEnabled(MenuItem::mnuJumpToNextLevel), c.jumpAfter);
}

INSTANTIATE_TEST_SUITE_P(Commands, LevelCommandTable,
                         ::testing::Values(LevelCommandCase{"Run", Run, 1, true},
                                           LevelCommandCase{"ReRun", ReRun, 2, true},
                                           LevelCommandCase{"JumpToNextLevel", JumpToNextLevel, 3,
                                                            false}),
                         CaseName());

struct PauseCase {
    const char* name;
    float dugAt;
    float pausedAt;
    float resumedAt;
    float expectedDugAt;  // the dig moved on by the time spent frozen
};

class PauseTable : public LevelCommandsTest, public ::testing::WithParamInterface<PauseCase> {};

// A pause holds the game for the message, and holes keep the age they had when it began.
TEST_P(PauseTable, HolesKeepTheirAge) {
    const PauseCase& c = GetParam();
    Start({"P......."});
    host.clock = c.dugAt;
    Press(kKeyRight);
    Press(kKeySpace);
    ASSERT_EQ(game.state().intHoleCount, 1);

    host.clock = c.pausedAt;
    std::vector<bool> runningAtMessage;
    host.onMessage = [&](const std::string&) {
        runningAtMessage.push_back(game.IsRunning());
        host.clock = c.resumedAt;
    };
    PauseGame(game);

    EXPECT_EQ(host.messages, std::vector<std::string>{messages::Paused()});
    EXPECT_EQ(runningAtMessage, std::vector<bool>{false});
    EXPECT_TRUE(game.IsRunning());
    EXPECT_FLOAT_EQ(game.state().Holes[1].sngDugAt, c.expectedDugAt);

    // The hole refills five seconds of running time after the dig, not counting the pause.
    const float agedBefore = c.pausedAt - c.dugAt;
    host.clock = c.resumedAt + (4.8f - agedBefore);
    game.HoleTick();
    EXPECT_EQ(game.state().intHoleCount, 1) << "refilled before five seconds of play";
    host.clock = c.resumedAt + (5.2f - agedBefore);
    game.HoleTick();
    EXPECT_EQ(game.state().intHoleCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, PauseTable,
    ::testing::Values(PauseCase{"Daytime", 36000.0f, 36002.0f, 36102.0f, 36100.0f},
                      PauseCase{"OverMidnight", 86390.0f, 86395.0f, 15.0f, 10.0f}),
    CaseName());

enum class AboutSituation { NotStarted, InPlay, AfterLoss };

struct AboutCase {
    const char* name;
    AboutSituation situation;
    bool freezes;
    bool runningAfter;
};

class AboutTable : public LevelCommandsTest, public ::testing::WithParamInterface<AboutCase> {};

// About holds a game in play for its message; before any level it touches nothing, and a
// finished level stays frozen.
TEST_P(AboutTable, HoldsOnlyAGameInPlay) {
    const AboutCase& c = GetParam();
    if (c.situation != AboutSituation::NotStarted) {
        Start({"P..E...."});
    }
    if (c.situation == AboutSituation::AfterLoss) {
        game.PlayerLost();
        host.messages.clear();
    }
    host.clock = 40000.0f;
    const float pauseStartBefore = game.state().sngPauseStart;
    const MenuSnapshot menuBefore = Menu(host);
    std::vector<bool> runningAtMessage;
    RecordRunningAtMessages(host, game, runningAtMessage);

    const VersionInfo version{2, 3, 4};
    About(game, version);

    EXPECT_EQ(host.messages, std::vector<std::string>{AboutText(version)});
    EXPECT_EQ(runningAtMessage, std::vector<bool>{false});
    EXPECT_EQ(game.IsRunning(), c.runningAfter);
    EXPECT_EQ(game.state().sngPauseStart, c.freezes ? 40000.0f : pauseStartBefore);
    EXPECT_EQ(Menu(host), menuBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, AboutTable,
    ::testing::Values(AboutCase{"NotStarted", AboutSituation::NotStarted, false, false},
                      AboutCase{"InPlay", AboutSituation::InPlay, true, true},
                      AboutCase{"AfterLoss", AboutSituation::AfterLoss, true, false}),
    CaseName());

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 2;
    }
}

TEST(AboutTextTest, VersionLineFormatsEachPart) {
    struct Case {
        VersionInfo version;
        const char* firstLine;
    };
    const Case cases[] = {
        {{1, 0, 45}, "VelgaNorK Grubbleton 1.00.0045"},
        {{1, 12, 7}, "VelgaNorK Grubbleton 1.012.007"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitCrLf(AboutText(c.version)).front(), c.firstLine);
    }
}

TEST(AboutTextTest, FiveLinesJoinedByCrLf) {
    const std::string text = AboutText({1, 0, 45});
    const std::vector<std::string> lines = SplitCrLf(text);
    ASSERT_EQ(lines.size(), 5u) << text;
    EXPECT_EQ(lines[1], "Для Windows 9x.");
    EXPECT_EQ(lines[2], "Аркадная игра по типу игры Grubbleton.");
    EXPECT_EQ(lines[3], "");
    EXPECT_FALSE(lines[4].empty()) << "no line break after the last line";
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF: " << line;
    }
}

}  // namespace
}  // namespace grb::test
