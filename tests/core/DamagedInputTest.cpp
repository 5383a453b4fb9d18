// Damaged level files through LoadLevel: the message, the state left behind, the file kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Files.h"
#include "LevelFixture.h"
#include "Messages.h"

namespace grb::test {
namespace {

// The level on the board when the damaged one is loaded: player bottom right, one enemy.
const std::vector<std::string> kPrevious = {
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "E..........P"};

// The items of a sound level in reading order: magic word, 560 tiles column by column, apple
// count, player x and y, enemy count, then x and y of each enemy.
constexpr int kApples = 561;
constexpr int kPlayerX = 562;
constexpr int kPlayerY = 563;
constexpr int kEnemyCount = 564;
constexpr int kFirstEnemyY = 566;

std::vector<std::string> SoundItems() {
    std::vector<std::string> items = {"grubbleton"};
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            items.push_back(row == kRows - 1 ? "2" : column == 3 && row == 18 ? "3" : "0");
        }
    }
    for (const char* item : {"1", "0", "360", "1", "540", "360"}) {
        items.push_back(item);
    }
    return items;
}

// Items as a level file that needs no substitution: CR LF written as its marker, the magic
// word as its tag.
std::string Packed(const std::vector<std::string>& items) {
    std::string text = items[0] == "grubbleton" ? "grb" : items[0];
    for (std::size_t i = 1; i < items.size(); ++i) {
        text += "|" + items[i];
    }
    return text + "|";
}

std::string WithItem(int index, const std::string& value) {
    std::vector<std::string> items = SoundItems();
    items[static_cast<std::size_t>(index)] = value;
    return Packed(items);
}

// n empty items: an empty item between two commas reads as 0, and runs of commas pack into
// three bytes per 256 ("," '~' 255).
std::string Zeros(int n) {
    std::string text;
    for (; n > 0; n -= 256) {
        text += ',';
        if (n > 1) {
            text += '~';
            text += static_cast<char>(std::min(n, 256) - 1);
        }
    }
    return text;
}

// A level on an empty board with `count` enemies, all in the top left cell.
std::string ManyEnemies(int count) {
    return "grb," + Zeros(kColumns * kRows) + "0,0,0," + std::to_string(count) + "," +
           Zeros(2 * count);
}

// Bytes that are the same on every platform (mt19937's output is fixed by the standard).
std::string Noise(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

enum class Outcome { Loaded, Damaged, Unreadable };

struct DamagedLevel {
    const char* name;
    // Puts the damage in place; given the path of the level file that is then loaded.
    std::function<void(const std::filesystem::path&)> make;
    Outcome outcome;
    // The state is exactly the previous level's: the failure came before any item was read.
    bool stateKept;
};

const DamagedLevel kDamagedLevels[] = {
    {"Missing", [](const auto&) {}, Outcome::Damaged, true},
    {"Empty", [](const auto& path) { WriteFile(path, ""); }, Outcome::Damaged, true},
    {"TruncatedInTheMagicWord", [](const auto& path) { WriteFile(path, "gr"); },
     Outcome::Unreadable, true},
    {"TruncatedAfterTheMagicWord", [](const auto& path) { WriteFile(path, "grb|"); },
     Outcome::Damaged, true},
    {"TruncatedInTheTiles",
     [](const auto& path) { WriteFile(path, Packed(SoundItems()).substr(0, 400)); },
     Outcome::Damaged, false},
    {"TruncatedInTheEnemies",
     [](const auto& path) {
         const std::string whole = Packed(SoundItems());
         WriteFile(path, whole.substr(0, whole.size() - 5));
     },
     Outcome::Damaged, false},
    {"RunMarkerAtTheEnd", [](const auto& path) { WriteFile(path, Packed(SoundItems()) + "~"); },
     Outcome::Damaged, true},
    // Over 32767 characters before the runs expand: refused whole, sound items or not.
    {"Huge",
     [](const auto& path) { WriteFile(path, Packed(SoundItems()) + std::string(1 << 20, '0')); },
     Outcome::Damaged, true},
    {"BinaryNoise", [](const auto& path) { WriteFile(path, Noise(1024, 7)); }, Outcome::Unreadable,
     true},
    {"NoiseAfterTheMagicWord", [](const auto& path) { WriteFile(path, "grb|" + Noise(1024, 8)); },
     Outcome::Damaged, false},
    {"WrongMagicWord", [](const auto& path) { WriteFile(path, WithItem(0, "grubbleton2")); },
     Outcome::Unreadable, true},
    {"PlainTextNotPacked",
     [](const auto& path) {
         std::string plain;
         for (const std::string& item : SoundItems()) {
             plain += item + "\r\n";
         }
         WriteFile(path, plain);
     },
     Outcome::Loaded, false},
    {"TileCode5", [](const auto& path) { WriteFile(path, WithItem(45, "5")); }, Outcome::Damaged,
     false},
    {"TileCodeNegative", [](const auto& path) { WriteFile(path, WithItem(45, "-1")); },
     Outcome::Damaged, false},
    {"AppleCount40000", [](const auto& path) { WriteFile(path, WithItem(kApples, "40000")); },
     Outcome::Damaged, false},
    {"AppleCountNegative", [](const auto& path) { WriteFile(path, WithItem(kApples, "-3")); },
     Outcome::Loaded, false},
    {"EnemyCountNegative", [](const auto& path) { WriteFile(path, WithItem(kEnemyCount, "-1")); },
     Outcome::Damaged, false},
    {"EnemyCount40000", [](const auto& path) { WriteFile(path, WithItem(kEnemyCount, "40000")); },
     Outcome::Damaged, false},
    {"EnemyCountBeyondTheItems",
     [](const auto& path) { WriteFile(path, WithItem(kEnemyCount, "3")); }, Outcome::Damaged,
     false},
    {"EnemyCount30000", [](const auto& path) { WriteFile(path, ManyEnemies(30000)); },
     Outcome::Loaded, false},
    {"PlayerBetweenCells", [](const auto& path) { WriteFile(path, WithItem(kPlayerX, "15")); },
     Outcome::Damaged, false},
    {"PlayerRightOfTheBoard", [](const auto& path) { WriteFile(path, WithItem(kPlayerX, "560")); },
     Outcome::Damaged, false},
    {"PlayerBelowTheBoard", [](const auto& path) { WriteFile(path, WithItem(kPlayerY, "400")); },
     Outcome::Damaged, false},
    {"EnemyAboveTheBoard", [](const auto& path) { WriteFile(path, WithItem(kFirstEnemyY, "-20")); },
     Outcome::Damaged, false},
    {"FileIsAFolder", [](const auto& path) { std::filesystem::create_directory(path); },
     Outcome::Damaged, true},
    // The working copy cannot be written where a folder has its name.
    {"WorkingCopyCannotBeWritten",
     [](const auto& path) {
         WriteFile(path, Packed(SoundItems()));
         std::filesystem::create_directory(path.parent_path() / "_ItLevel.grb");
     },
     Outcome::Damaged, true},
    {"MediaFolderMissing",
     [](const auto& path) { std::filesystem::remove_all(path.parent_path()); }, Outcome::Damaged,
     true},
};

// The rules index the board and the lists with these: they hold after any load.
void PrintTo(const DamagedLevel& c, std::ostream* out) {
    *out << c.name;
}

void ExpectPlayable(const GameState& s) {
    for (const auto& column : s.intBoard) {
        for (std::int16_t cell : column) {
            ASSERT_TRUE(cell >= Empty && cell <= HiddenLadder) << cell;
        }
    }
    ASSERT_TRUE(IsOnGrid(s.intPlayerX, s.intPlayerY)) << s.intPlayerX << "," << s.intPlayerY;
    ASSERT_EQ(s.Enemies.size(), static_cast<std::size_t>(s.intEnemyCount) + 1);
    for (int i = 1; i <= s.intEnemyCount; ++i) {
        ASSERT_TRUE(IsOnGrid(s.Enemies[i].intX, s.Enemies[i].intY)) << "enemy " << i;
    }
    ASSERT_EQ(s.Holes.size(), static_cast<std::size_t>(s.intHoleCount) + 1);
}

class DamagedLevelTest : public LevelFixture, public ::testing::WithParamInterface<DamagedLevel> {
protected:
    void SetUp() override {
        WriteLevel(1, kPrevious);
        game.LoadLevel(game.LevelPath(1));
        ASSERT_TRUE(host.messages.empty());
        previous = game.state();
    }

    GameState previous;
};

// Every damage gives one message at most, keeps the level file as it was, and leaves a state
// the rules can play on: a level command resumes play after a failed load.
TEST_P(DamagedLevelTest, ReportsKeepsTheFileAndPlaysOn) {
    const DamagedLevel& c = GetParam();
    const std::filesystem::path level = game.LevelPath(2);
    c.make(level);
    const std::optional<std::string> bytesBefore = ReadFileBytes(level);

    game.LoadLevel(level);

    switch (c.outcome) {
        case Outcome::Loaded:
            EXPECT_TRUE(host.messages.empty());
            break;
        case Outcome::Damaged:
            EXPECT_EQ(host.messages, std::vector<std::string>{messages::LevelDamaged()});
            break;
        case Outcome::Unreadable:
            EXPECT_EQ(host.messages, std::vector<std::string>{messages::LevelUnreadable()});
            break;
    }
    EXPECT_EQ(ReadFileBytes(level), bytesBefore) << "the level file itself was changed";
    for (MenuItem item : {MenuItem::ReRun, MenuItem::mnuSaveLoadedLevel, MenuItem::Pause}) {
        EXPECT_TRUE(host.IsMenuEnabled(item)) << MenuItemName(item);
    }
    const GameState& s = game.state();
    ExpectPlayable(s);
    if (c.stateKept) {
        EXPECT_EQ(s.intBoard, previous.intBoard);
        EXPECT_EQ(s.intPlayerX, previous.intPlayerX);
        EXPECT_EQ(s.intPlayerY, previous.intPlayerY);
        EXPECT_EQ(s.intEnemyCount, previous.intEnemyCount);
    }

    // The enemy tick is quadratic in the enemy count; thousands are loaded but not played.
    const bool enemiesPlay = s.intEnemyCount <= 200;
    game.ResumeGame();
    const int keys[] = {kKeyLeft, kKeySpace, kKeyUp, kKeyRight, kKeySpace, kKeyDown};
    for (int step = 0; step < 120 && game.IsRunning(); ++step) {
        host.clock += 0.1f;
        if (step % 2 == 0) {
            Press(keys[(step / 2) % std::size(keys)]);
        }
        game.HoleTick();
        if (step % 3 == 0 && enemiesPlay) {
            game.EnemyTick();
        }
        ExpectPlayable(game.state());
    }
}

// The same bytes loaded without files end the same way as the load from the file: message,
// menu, state and board picture alike, and no working copy is made.
TEST_P(DamagedLevelTest, LoadsFromBytesAsFromTheFile) {
    const DamagedLevel& c = GetParam();
    const std::filesystem::path level = game.LevelPath(2);
    const std::filesystem::path workingCopy = level.parent_path() / "_ItLevel.grb";
    FakeHost bytesHost;
    Game fromBytes(bytesHost, media);
    fromBytes.LoadLevelBytes(ReadFile(game.LevelPath(1)));
    ASSERT_TRUE(bytesHost.messages.empty());
    c.make(level);
    const std::optional<std::string> bytes = ReadFileBytes(level);
    if (!bytes || std::filesystem::is_directory(workingCopy)) {
        GTEST_SKIP() << "the damage is in the files, not in the bytes";
    }

    fromBytes.LoadLevelBytes(*bytes);
    EXPECT_FALSE(std::filesystem::exists(workingCopy));
    game.LoadLevel(level);

    EXPECT_EQ(bytesHost.messages, host.messages);
    for (MenuItem item : {MenuItem::ReRun, MenuItem::mnuSaveLoadedLevel, MenuItem::Pause}) {
        EXPECT_EQ(bytesHost.IsMenuEnabled(item), host.IsMenuEnabled(item)) << MenuItemName(item);
    }
    const GameState& a = fromBytes.state();
    const GameState& b = game.state();
    EXPECT_EQ(a.intBoard, b.intBoard);
    EXPECT_EQ(a.intApplesLeft, b.intApplesLeft);
    EXPECT_EQ(a.intPlayerX, b.intPlayerX);
    EXPECT_EQ(a.intPlayerY, b.intPlayerY);
    ASSERT_EQ(a.intEnemyCount, b.intEnemyCount);
    ASSERT_EQ(a.Enemies.size(), b.Enemies.size());
    for (std::size_t i = 1; i < a.Enemies.size(); ++i) {
        ASSERT_EQ(a.Enemies[i].intX, b.Enemies[i].intX) << "enemy " << i;
        ASSERT_EQ(a.Enemies[i].intY, b.Enemies[i].intY) << "enemy " << i;
    }
    EXPECT_EQ(a.intHoleCount, b.intHoleCount);
    EXPECT_TRUE(fromBytes.Picture1().Image().pixels == game.Picture1().Image().pixels);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedLevelTest, ::testing::ValuesIn(kDamagedLevels),
                         [](const auto& test) { return std::string(test.param.name); });

using OutlandishCountTest = LevelFixture;

// Counts outside what a level needs are taken as they stand when they fit in 16 bits.
TEST_F(OutlandishCountTest, AreTakenAsTheyStand) {
    WriteFile(game.LevelPath(2), ManyEnemies(30000));
    game.LoadLevel(game.LevelPath(2));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(game.state().intEnemyCount, 30000);
    EXPECT_EQ(game.state().Enemies.size(), 30001u);

    WriteFile(game.LevelPath(3), WithItem(kApples, "-3"));
    game.LoadLevel(game.LevelPath(3));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(game.state().intApplesLeft, -3);
    EXPECT_EQ(game.state().intEnemyCount, 1);
}

}  // namespace
}  // namespace grb::test
