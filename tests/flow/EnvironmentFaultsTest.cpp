// Faults of the machine rather than of the game's files during play: a full disk, a level file
// taken away between two levels. Each is told to the player, play goes on and nothing is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FlowHelpers.h"
#include "FullDisk.h"
#include "LevelCommands.h"
#include "LevelFixture.h"
#include "MenuCommands.h"
#include "Messages.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

const std::string kReady(messages::Ready());

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class EnvironmentFaultsTest : public LevelFixture {
protected:
    // Level 1 in play, won in all but name: the next level is allowed, the player has moved
    // and dug a hole.
    void PlayLevelOne() {
        WriteLevel(1, {"P.....*"});
        WriteLevel(2, {"..P...*"});
        game.module().intLevel = 1;
        game.FreezeGame();
        game.LoadLevel(game.LevelPath(1));
        game.ResumeGame();
        host.clock = 100.0f;
        Press(kKeyRight);
        Press(kKeyRight);
        Press(kKeySpace);
        ASSERT_EQ(game.state().intHoleCount, 1);
        host.menu[static_cast<int>(MenuItem::mnuJumpToNextLevel)] = true;
        host.messages.clear();
    }
};

struct NextLevelFault {
    const char* name;
    // Makes the fault; what it returns lives until the load is over.
    std::function<std::shared_ptr<void>(const fs::path& media)> make;
    std::string message;
    // Mends the fault, as the player would after reading the message.
    std::function<void(const fs::path& media, const std::string& levelTwo)> mend;
};

void PrintTo(const NextLevelFault& c, std::ostream* out) {
    *out << c.name;
}

class NextLevelFaultTable : public EnvironmentFaultsTest,
                            public ::testing::WithParamInterface<NextLevelFault> {};

// The next level cannot be loaded: the player reads why, then the ready message, and plays on
// the level he had. Once the fault is mended, replaying (F9) opens the next level as usual.
TEST_P(NextLevelFaultTable, IsToldThePlayerPlaysOnAndReplayOpensTheLevelOnceMended) {
    const NextLevelFault& c = GetParam();
    PlayLevelOne();
    const std::string levelTwo = ReadFile(game.LevelPath(2));
    GameSnapshot before = Snapshot(game);

    std::vector<std::string> files;
    {
        const std::shared_ptr<void> fault = c.make(media);
        files = Names(media);
        EXPECT_TRUE(ChooseMenuItem(game, MenuItem::mnuJumpToNextLevel));
    }

    EXPECT_EQ(host.messages, (std::vector<std::string>{c.message, kReady}));
    GameSnapshot after = Snapshot(game);
    EXPECT_EQ(after.level, 2);
    before.level = after.level;
    before.pauseStart = after.pauseStart;
    before.holes = after.holes;  // the hole's dig moved on by the time the game was held
    EXPECT_EQ(after, before) << "the board of level 1 is played on";
    ASSERT_EQ(after.holes.size(), 1u) << "and its hole stays";
    EXPECT_EQ(Names(media), files) << "no working copy, not a part of one, is left behind";
    const int column = PlayerColumn();
    Press(kKeyRight);
    EXPECT_EQ(PlayerColumn(), column + 1) << "the player moves on";

    host.messages.clear();
    c.mend(media, levelTwo);
    EXPECT_TRUE(ChooseMenuItem(game, MenuItem::ReRun));
    EXPECT_EQ(host.messages, std::vector<std::string>{kReady});
    EXPECT_EQ(PlayerColumn(), 2) << "level 2 is open";
    EXPECT_EQ(ReadFile(game.LevelPath(2)), levelTwo);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NextLevelFaultTable,
    ::testing::Values(
        NextLevelFault{"LevelFileRemoved",
                       [](const fs::path& media) {
                           fs::remove(media / "2.grb");
                           return std::shared_ptr<void>();
                       },
                       messages::LevelDamaged(),
                       [](const fs::path& media, const std::string& levelTwo) {
                           WriteFile(media / "2.grb", levelTwo);
                       }},
        NextLevelFault{"DiskFull", [](const fs::path&) { return std::make_shared<FullDisk>(); },
                       messages::LevelNoRoom("Media"), [](const fs::path&, const std::string&) {}},
        // The copy fits, its decoding in place, longer, does not.
        NextLevelFault{"DiskFullWhileDecoding",
                       [](const fs::path& media) {
                           return std::make_shared<FullDisk>(fs::file_size(media / "2.grb"));
                       },
                       messages::LevelNoRoom("Media"), [](const fs::path&, const std::string&) {}}),
    [](const auto& test) { return std::string(test.param.name); });

// Saving on a full disk keeps the level saved before, tells the player what to do, and leaves
// the game as it was; saving again once there is room works.
TEST_F(EnvironmentFaultsTest, SavingOnAFullDiskKeepsTheSavedLevel) {
    PlayLevelOne();
    const fs::path saved = media / "Saved.cfg";
    WriteFile(saved, "\"older\"\r\n");
    const GameSnapshot before = Snapshot(game);
    std::vector<bool> runningAtMessage;
    RecordRunningAtMessages(host, game, runningAtMessage);

    {
        const FullDisk full;
        EXPECT_TRUE(ChooseMenuItem(game, MenuItem::mnuSaveLoadedLevel));
    }

    EXPECT_EQ(host.messages,
              std::vector<std::string>{
                  "Не удалось сохранить уровень: на диске не хватает места для файла Saved.cfg. "
                  ":-( Освободите место и нажмите F2 ещё раз. Игра продолжается без изменений."});
    EXPECT_EQ(runningAtMessage, std::vector<bool>{false}) << "the game is held while it is read";
    GameSnapshot after = Snapshot(game);
    after.pauseStart = before.pauseStart;
    EXPECT_EQ(after, before);
    EXPECT_EQ(ReadFile(saved), "\"older\"\r\n");
    EXPECT_EQ(Names(media), (std::vector<std::string>{"1.grb", "2.grb", "Saved.cfg"}))
        << "no part of the new file is left beside it";

    host.messages.clear();
    EXPECT_TRUE(ChooseMenuItem(game, MenuItem::mnuSaveLoadedLevel));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_NE(ReadFile(saved), "\"older\"\r\n");
}

}  // namespace
}  // namespace grb::test
