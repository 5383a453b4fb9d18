// Tests of the menu through a game: which items are enabled before, during and after a level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FlowHelpers.h"
#include "LevelCommands.h"
#include "LevelFixture.h"
#include "LevelPacker.h"
#include "MenuCommands.h"
#include "Messages.h"
#include "SavedProgress.h"

namespace grb::test {
namespace {

const std::string kReady(messages::Ready());

// The player stands on a ladder one step below the top row; an enemy two cells to the right
// catches him on its second tick, one step up wins.
const std::vector<std::string> kQuickLevel = {
    "H...........................",
    "p.E.........................",
};

const MenuSnapshot kNotStarted{.run = true, .loadSaved = true};
const MenuSnapshot kInPlay{
    .run = true, .loadSaved = true, .saveLoaded = true, .reRun = true, .pause = true};
const MenuSnapshot kLost{.run = true, .loadSaved = true, .saveLoaded = true, .reRun = true};

class MenuFlowTest : public LevelFixture {
protected:
    void WriteQuickLevels(int count) {
        for (int n = 1; n <= count; ++n) {
            WriteLevel(n, kQuickLevel);
        }
        game.module().intLevelCount = static_cast<std::int16_t>(count);
    }
    void Lose() {
        game.EnemyTick();
        game.EnemyTick();
    }
    void Win() { Press(kKeyUp); }
};

TEST_F(MenuFlowTest, DisabledItemsCannotBeChosenBeforeAGame) {
    WriteQuickLevels(2);
    ASSERT_EQ(Menu(host), kNotStarted);
    const GameSnapshot before = Snapshot(game);
    for (MenuItem item : {MenuItem::mnuJumpToNextLevel, MenuItem::mnuSaveLoadedLevel,
                          MenuItem::ReRun, MenuItem::Pause}) {
        SCOPED_TRACE(std::string(MenuItemName(item)));
        EXPECT_FALSE(ChooseMenuItem(game, item));
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(Snapshot(game), before);
        EXPECT_EQ(Menu(host), kNotStarted);
    }
    EXPECT_FALSE(std::filesystem::exists(media / "Saved.cfg"));
}

TEST_F(MenuFlowTest, PlayLossAndReplay) {
    WriteQuickLevels(2);
    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::Run));
    EXPECT_EQ(Menu(host), kInPlay);
    EXPECT_TRUE(game.IsRunning());

    host.messages.clear();
    Lose();
    EXPECT_EQ(host.messages, std::vector<std::string>{messages::LevelLost()});
    EXPECT_EQ(host.sounds.back(), "Defeat.wav");
    EXPECT_EQ(Menu(host), kLost);
    EXPECT_FALSE(game.IsRunning());

    host.messages.clear();
    EXPECT_FALSE(ChooseMenuItem(game, MenuItem::Pause)) << "a lost level cannot be paused";
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(game.IsRunning());

    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::ReRun));
    EXPECT_EQ(host.messages, std::vector<std::string>{kReady});
    EXPECT_EQ(Menu(host), kInPlay);
    EXPECT_TRUE(game.IsRunning());
    EXPECT_EQ(PlayerColumn(), 0);
}

struct WinCase {
    const char* name;
    int level;
    int levelCount;
    bool jumpBefore;
    std::string message;
    bool jumpAfter;
};

class WinTable : public MenuFlowTest, public ::testing::WithParamInterface<WinCase> {};

// A won level allows the next one unless it was the last; the last leaves the item alone.
TEST_P(WinTable, MessageAndNextLevelItem) {
    const WinCase& c = GetParam();
    WriteLevel(c.level, kQuickLevel);
    game.module().intLevelCount = static_cast<std::int16_t>(c.levelCount);
    game.module().intLevel = static_cast<std::int16_t>(c.level);
    host.menu[static_cast<int>(MenuItem::mnuJumpToNextLevel)] = c.jumpBefore;
    ReRun(game);
    host.messages.clear();

    Win();

    EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(host.sounds.back(), "Win.wav");
    EXPECT_FALSE(game.IsRunning());
    EXPECT_EQ(host.IsMenuEnabled(MenuItem::mnuJumpToNextLevel), c.jumpAfter);
    EXPECT_FALSE(host.IsMenuEnabled(MenuItem::Pause));
    EXPECT_TRUE(host.IsMenuEnabled(MenuItem::ReRun));
    EXPECT_TRUE(host.IsMenuEnabled(MenuItem::mnuSaveLoadedLevel));
}

const std::string kNext(messages::NextLevelAllowed());
const std::string kAllWon(messages::AllLevelsWon());

INSTANTIATE_TEST_SUITE_P(
    Wins, WinTable,
    ::testing::Values(WinCase{"FirstOfTwo", 1, 2, false, kNext + "2.", true},
                      WinCase{"TwoDigitNext", 9, 12, false, kNext + "10.", true},
                      WinCase{"BeyondTheCount", 5, 3, false, kNext + "6.", true},
                      WinCase{"LastWithItemOff", 3, 3, false, kAllWon, false},
                      WinCase{"LastWithItemOn", 3, 3, true, kAllWon, true}),
    CaseName());

// A won permission outlives any replay: only taking the next level uses it up.
TEST_F(MenuFlowTest, PermissionOutlivesReplays) {
    WriteQuickLevels(2);
    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::Run));
    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::mnuSaveLoadedLevel));
    Win();
    ASSERT_TRUE(host.IsMenuEnabled(MenuItem::mnuJumpToNextLevel));

    for (MenuItem item : {MenuItem::ReRun, MenuItem::Run, MenuItem::mnuLoadSavedLevel}) {
        SCOPED_TRACE(std::string(MenuItemName(item)));
        host.messages.clear();
        ASSERT_TRUE(ChooseMenuItem(game, item));
        EXPECT_EQ(host.messages, std::vector<std::string>{kReady});
        EXPECT_TRUE(host.IsMenuEnabled(MenuItem::mnuJumpToNextLevel));
        EXPECT_EQ(game.module().intLevel, 1);
        EXPECT_TRUE(game.IsRunning());
    }

    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::mnuJumpToNextLevel));
    EXPECT_EQ(game.module().intLevel, 2);
    EXPECT_FALSE(host.IsMenuEnabled(MenuItem::mnuJumpToNextLevel));
    EXPECT_FALSE(ChooseMenuItem(game, MenuItem::mnuJumpToNextLevel));
    EXPECT_EQ(game.module().intLevel, 2);
}

// The items of a level in play are enabled even when its file cannot be read, and the
// timers run after the ready message.
TEST_F(MenuFlowTest, FailedLoadStillStartsPlay) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string failure;
    };
    const Case cases[] = {
        {"missing file", [] {}, messages::LevelDamaged()},
        {"not a level", [this] { WriteFile(game.LevelPath(1), PackText("nothing,here\r\n")); },
         messages::LevelUnreadable()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(game.LevelPath(1));
        c.prepare();
        host.menu = FakeHost().menu;
        host.messages.clear();
        std::vector<bool> runningAtMessage;
        RecordRunningAtMessages(host, game, runningAtMessage);

        ASSERT_TRUE(ChooseMenuItem(game, MenuItem::Run));

        EXPECT_EQ(host.messages, (std::vector<std::string>{c.failure, kReady}));
        EXPECT_EQ(runningAtMessage, (std::vector<bool>{false, false}));
        EXPECT_EQ(Menu(host), kInPlay);
        EXPECT_TRUE(game.IsRunning());
        game.FreezeGame();
    }
}

}  // namespace
}  // namespace grb::test
