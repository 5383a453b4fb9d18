// Damaged Saved.cfg, Levels.ini and Config.ini through the flow: message, state, nothing lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Files.h"
#include "FlowHelpers.h"
#include "FullDisk.h"
#include "LevelCommands.h"
#include "LevelFixture.h"
#include "MenuCommands.h"
#include "Messages.h"
#include "SavedProgress.h"
#include "Settings.h"

namespace grb::test {
namespace {

// The texts of SavedProgress.cpp, as the player reads them.
const std::string kNothingSaved =
    "Сохранённого уровня пока нет. Сохраните текущий уровень клавишей F2, а загрузите его "
    "клавишей F3.";
const std::string kSavedUnreadable =
    "Не удалось прочитать файл сохранённого уровня Saved.cfg. :-( Игра продолжается без "
    "изменений.";
const std::string kSavedOutOfRange =
    "Файл сохранённого уровня Saved.cfg повреждён: в нём нет допустимого номера уровня. :-( "
    "Игра продолжается без изменений.";
const std::string kSaveFailed =
    "Не удалось сохранить уровень: файл Saved.cfg недоступен для записи. :-( Игра "
    "продолжается без изменений.";
const std::string kReady(messages::Ready());
const std::string kLevelDamaged(messages::LevelDamaged());

// Bytes that are the same on every platform (mt19937's output is fixed by the standard).
std::string Noise(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

struct DamagedSave {
    const char* name;
    // Puts the damage in place; given the Media folder.
    std::function<void(const std::filesystem::path&)> make;
    std::vector<std::string> messages;
    // The level the load starts; nullopt when it refuses and the game stays exactly as it was.
    std::optional<int> level;
};

void PrintTo(const DamagedSave& c, std::ostream* out) {
    *out << c.name;
}

std::filesystem::path Saved(const std::filesystem::path& media) {
    return media / "Saved.cfg";
}

const DamagedSave kDamagedSaves[] = {
    {"Missing", [](const auto&) {}, {kNothingSaved}, std::nullopt},
    {"Empty",
     [](const auto& media) { WriteFile(Saved(media), ""); },
     {kNothingSaved},
     std::nullopt},
    {"OnlyBlanksAndLineEnds",
     [](const auto& media) { WriteFile(Saved(media), " \t\r\n\n"); },
     {kNothingSaved},
     std::nullopt},
    {"FolderInItsPlace",
     [](const auto& media) { std::filesystem::create_directory(Saved(media)); },
     {kSavedUnreadable},
     std::nullopt},
    {"ReadFailsOnTheDisk",
     [](const auto& media) { LinkToUnreadableFile(Saved(media)); },
     {kSavedUnreadable},
     std::nullopt},
    {"MediaFolderMissing",
     [](const auto& media) { std::filesystem::remove_all(media); },
     {kNothingSaved},
     std::nullopt},
    {"NumberTooLarge",
     [](const auto& media) { WriteFile(Saved(media), "\"999999\"\r\n"); },
     {kSavedOutOfRange},
     std::nullopt},
    {"Huge",
     [](const auto& media) { WriteFile(Saved(media), std::string(1 << 20, '9')); },
     {kSavedOutOfRange},
     std::nullopt},
    // Cut inside the point marker: the digits read as one enormous root.
    {"TruncatedInTheMarker",
     [](const auto& media) { WriteFile(Saved(media), "\"" + ScrambleLevel(2).substr(0, 9)); },
     {kSavedOutOfRange},
     std::nullopt},
    // Cut early, the digits left read as the root of a level there is not.
    {"TruncatedEarly",
     [](const auto& media) { WriteFile(Saved(media), "\"" + ScrambleLevel(2).substr(0, 4)); },
     {kSavedOutOfRange},
     std::nullopt},
    // No number at all reads as level 0.
    {"BinaryNoise",
     [](const auto& media) { WriteFile(Saved(media), "x" + Noise(512, 3)); },
     {kSavedOutOfRange},
     std::nullopt},
    // A well-formed number of a level the game does not have.
    {"ALevelThereIsNot",
     [](const auto& media) { WriteFile(Saved(media), "\"" + ScrambleLevel(4) + "\"\r\n"); },
     {kSavedOutOfRange},
     std::nullopt},
};

class DamagedSaveTest : public LevelFixture, public ::testing::WithParamInterface<DamagedSave> {
protected:
    // Level 2 in play, the player moved and a hole dug, with level files 1 to 3 beside it.
    void SetUp() override {
        for (int n = 1; n <= 3; ++n) {
            WriteLevel(n, {std::string(static_cast<std::size_t>(n), '.') + "P.....E"});
        }
        game.module().intLevel = 2;
        ReRun(game);
        Press(kKeyRight);
        Press(kKeyRight);
        Press(kKeySpace);
        ASSERT_EQ(game.state().intHoleCount, 1);
        host.messages.clear();
        host.clock += 10.0f;
    }
    std::map<std::string, std::optional<std::string>> MediaFiles() const {
        std::map<std::string, std::optional<std::string>> files;
        for (const char* name : {"1.grb", "2.grb", "3.grb", "Saved.cfg"}) {
            files[name] = ReadFileBytes(media / name);
        }
        return files;
    }
};

// Loading a damaged Saved.cfg never changes a file; a refusal leaves the game as it was and
// running, a number that reads as a level starts that level.
TEST_P(DamagedSaveTest, LoadReportsAndKeepsEveryFile) {
    const DamagedSave& c = GetParam();
    c.make(media);
    const auto filesBefore = MediaFiles();
    GameSnapshot before = Snapshot(game);

    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::mnuLoadSavedLevel));

    EXPECT_EQ(host.messages, c.messages);
    EXPECT_EQ(MediaFiles(), filesBefore);
    EXPECT_TRUE(game.IsRunning());
    if (c.level) {
        EXPECT_EQ(game.module().intLevel, *c.level);
    } else {
        GameSnapshot after = Snapshot(game);
        after.pauseStart = before.pauseStart;  // bookkeeping of the hold
        EXPECT_EQ(after, before);
    }
}

// Saving over any damage writes a clean item that loads back; where nothing can be written the
// save is refused, the folder in the way stays and the game runs on as it was.
TEST_P(DamagedSaveTest, SaveRepairsOrIsRefused) {
    const DamagedSave& c = GetParam();
    c.make(media);
    const bool folderInTheWay = std::filesystem::is_directory(Saved(media));
    const bool mediaMissing = !std::filesystem::exists(media);
    GameSnapshot before = Snapshot(game);

    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::mnuSaveLoadedLevel));

    GameSnapshot after = Snapshot(game);
    after.pauseStart = before.pauseStart;
    EXPECT_EQ(after, before);
    if (folderInTheWay || mediaMissing) {
        EXPECT_EQ(host.messages, std::vector<std::string>{kSaveFailed});
        EXPECT_EQ(std::filesystem::is_directory(Saved(media)), folderInTheWay);
        EXPECT_EQ(std::filesystem::exists(media), !mediaMissing);
        return;
    }
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(ReadFile(Saved(media)), "\"" + ScrambleLevel(2) + "\"\r\n");
    game.module().intLevel = 1;
    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::mnuLoadSavedLevel));
    EXPECT_EQ(game.module().intLevel, 2);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedSaveTest, ::testing::ValuesIn(kDamagedSaves),
                         [](const auto& test) { return std::string(test.param.name); });

struct DamagedSetting {
    const char* name;
    // Puts the same damage in place of Levels.ini and of Config.ini; given the Media folder.
    std::function<void(const std::filesystem::path&)> make;
    std::optional<std::int16_t> levelCount;
    bool fullScreen;
};

void PrintTo(const DamagedSetting& c, std::ostream* out) {
    *out << c.name;
}

void WriteBoth(const std::filesystem::path& media, const std::string& bytes) {
    WriteFile(media / "Levels.ini", bytes);
    WriteFile(media / "Config.ini", bytes);
}

const DamagedSetting kDamagedSettings[] = {
    {"Missing", [](const auto&) {}, std::nullopt, false},
    {"MediaFolderMissing", [](const auto& media) { std::filesystem::remove_all(media); },
     std::nullopt, false},
    {"Empty", [](const auto& media) { WriteBoth(media, ""); }, std::nullopt, false},
    {"OnlyBlanks", [](const auto& media) { WriteBoth(media, " \t "); }, std::nullopt, false},
    {"FolderInItsPlace",
     [](const auto& media) {
         std::filesystem::create_directory(media / "Levels.ini");
         std::filesystem::create_directory(media / "Config.ini");
     },
     std::nullopt, false},
    {"ReadFailsOnTheDisk",
     [](const auto& media) {
         LinkToUnreadableFile(media / "Levels.ini");
         LinkToUnreadableFile(media / "Config.ini");
     },
     std::nullopt, false},
    {"LineEndCutOff", [](const auto& media) { WriteBoth(media, "1"); }, 1, true},
    {"ClosingQuoteCutOff", [](const auto& media) { WriteBoth(media, "\"1"); }, 1, true},
    {"Huge", [](const auto& media) { WriteBoth(media, std::string(1 << 20, '7')); }, std::nullopt,
     false},
    {"HugeAfterTheFirstLine",
     [](const auto& media) { WriteBoth(media, "1\r\n" + Noise(1 << 20, 5)); }, 1, true},
    {"BinaryNoise", [](const auto& media) { WriteBoth(media, "x" + Noise(512, 4)); }, 0, false},
    {"NotANumber", [](const auto& media) { WriteBoth(media, "three\r\n"); }, 0, false},
    {"Negative", [](const auto& media) { WriteBoth(media, "-3\r\n"); }, -3, false},
    {"Beyond16Bits", [](const auto& media) { WriteBoth(media, "40000\r\n"); }, std::nullopt, false},
};

class DamagedSettingsTest : public ::testing::TestWithParam<DamagedSetting> {
protected:
    DamagedSettingsTest() : media(MakeTempFolder()) {}
    ~DamagedSettingsTest() override {
        std::error_code error;
        std::filesystem::remove_all(media, error);
    }
    std::filesystem::path media;
};

// Reading never changes either file; a damaged Config.ini reads as windowed, so that damage
// never switches the display, and switching writes a clean Config.ini over it.
TEST_P(DamagedSettingsTest, ReadKeepsTheFilesAndSwitchingRepairs) {
    const DamagedSetting& c = GetParam();
    c.make(media);
    const std::optional<std::string> levelsBefore = ReadFileBytes(media / "Levels.ini");
    const std::optional<std::string> configBefore = ReadFileBytes(media / "Config.ini");

    EXPECT_EQ(ReadLevelCount(media), c.levelCount);
    EXPECT_EQ(ConfigSaysFullScreen(media), c.fullScreen);
    EXPECT_EQ(ReadFileBytes(media / "Levels.ini"), levelsBefore);
    EXPECT_EQ(ReadFileBytes(media / "Config.ini"), configBefore);

    const bool writable = std::filesystem::is_directory(media) &&
                          !std::filesystem::is_directory(media / "Config.ini");
    EXPECT_EQ(WriteFullScreenSetting(media, !c.fullScreen), writable);
    if (writable) {
        EXPECT_EQ(ReadFile(media / "Config.ini"), c.fullScreen ? "0\r\n" : "1\r\n");
        EXPECT_EQ(ConfigSaysFullScreen(media), !c.fullScreen);
    } else {
        EXPECT_EQ(ReadFileBytes(media / "Config.ini"), configBefore);
        EXPECT_FALSE(ConfigSaysFullScreen(media));
    }
    EXPECT_EQ(ReadFileBytes(media / "Levels.ini"), levelsBefore);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedSettingsTest, ::testing::ValuesIn(kDamagedSettings),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace grb::test
