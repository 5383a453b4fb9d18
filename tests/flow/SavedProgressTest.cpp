// Tests of saved progress: the scrambled level number, Saved.cfg written and read back, and
// every way the file can fail leaving the game as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "FlowHelpers.h"
#include "LevelCommands.h"
#include "LevelFixture.h"
#include "MenuCommands.h"
#include "Messages.h"
#include "SavedProgress.h"

namespace grb::test {
namespace {

const std::string kReady(messages::Ready());

// Walks every positive int16 level and gathers failures into three lists instead of stopping at
// the first. One run then reports how many levels break each rule and shows up to ten of them.
TEST(ScrambleLevelTest, EveryLevelComesBack) {
    std::vector<int> wrong;
    std::vector<int> badCharacters;
    std::vector<int> badPrefix;
    // INT16_MAX bounds the loop because UnscrambleLevel yields std::int16_t, so no larger level
    // could come back.
    for (int level = 1; level <= INT16_MAX; ++level) {
        const std::string text = ScrambleLevel(level);
        const std::optional<std::int16_t> back = UnscrambleLevel(text);
        // A refusal (nullopt) and a different number both count as a level that does not come
        // back.
        if (!back || *back != level) {
            wrong.push_back(level);
        }
        // An empty text is counted too, since it holds no digits at all.
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
            badCharacters.push_back(level);
        }
        // The whole part of the root comes first, then the marker, when there is a fraction.
        const double root = std::sqrt(static_cast<double>(level) * kScaleFactor);
        // A root without a fraction marks a perfect square. For level 4 * kScaleFactor the product
        // is (2 * kScaleFactor) squared, so the root is exactly 2 * kScaleFactor and the text must
        // be those digits with no marker.
        const bool square = root == std::floor(root);
        // Casting the floored root to long long keeps std::to_string from adding the decimals it
        // gives a double, so the whole part is plain digits.
        const std::string whole = std::to_string(static_cast<long long>(std::floor(root)));
        const std::string expectedStart = square ? whole : whole + std::string(kPointMarker);
        // rfind from position 0 can only match at the very start, so this is a starts-with test. A
        // square must also equal the whole text, with nothing after the root.
        if (text.rfind(expectedStart, 0) != 0 || (square && text != whole)) {
            badPrefix.push_back(level);
        }
    }
    // Lists at most ten failing levels with their scrambled text, so the failure message stays
    // short even when thousands fail.
    auto firstFew = [](const std::vector<int>& levels) {
        std::string list;
        for (std::size_t i = 0; i < levels.size() && i < 10; ++i) {
            list += " " + std::to_string(levels[i]) + "=" + ScrambleLevel(levels[i]);
        }
        return list;
    };
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " levels do not come back:" << firstFew(wrong);
    EXPECT_TRUE(badCharacters.empty())
        << badCharacters.size() << " texts hold more than digits:" << firstFew(badCharacters);
    EXPECT_TRUE(badPrefix.empty())
        << badPrefix.size() << " texts do not start with root and marker:" << firstFew(badPrefix);
}

// Level kScaleFactor times kScaleFactor is kScaleFactor squared, so the root is kScaleFactor
// itself and the text is its digits alone. Four times that level doubles the root to 2 *
// kScaleFactor.
TEST(ScrambleLevelTest, PerfectSquaresStoreNoMarker) {
    EXPECT_EQ(ScrambleLevel(kScaleFactor), std::to_string(kScaleFactor));
    EXPECT_EQ(ScrambleLevel(4 * kScaleFactor), std::to_string(2 * kScaleFactor));
    EXPECT_EQ(UnscrambleLevel(std::to_string(kScaleFactor)), kScaleFactor);
}

// Checks that no proper prefix of the marker equals the suffix of the same length. Two occurrences
// of the marker in a text can then never overlap, so where one starts is never ambiguous.
TEST(ScrambleLevelTest, MarkerCannotOverlapItself) {
    const std::string_view marker = kPointMarker;
    // Lengths run from 1 to size - 1, since the full length would always match itself.
    for (std::size_t length = 1; length < marker.size(); ++length) {
        EXPECT_NE(marker.substr(0, length), marker.substr(marker.size() - length))
            << "prefix and suffix of length " << length;
    }
}

// This digit string is refused with nullopt. Text with no digits, the empty string included, reads
// as level 0 rather than as a refusal, so callers must reject 0 as well.
TEST(ScrambleLevelTest, UnscrambleRefusesWhatIsNoLevel) {
    EXPECT_EQ(UnscrambleLevel("999999"), std::nullopt);
    EXPECT_EQ(UnscrambleLevel("abc"), 0);
    EXPECT_EQ(UnscrambleLevel(""), 0);
}

// The three states a test can put the game in before saving or loading; Enter builds each one.
enum class Situation { NotStarted, InPlay, AfterLoss };

// Names each situation for SCOPED_TRACE and for generated test names, which must be plain
// identifiers. The return after the switch is reached only by a value outside the enum.
std::string Name(Situation s) {
    switch (s) {
        case Situation::NotStarted:
            return "NotStarted";
        case Situation::InPlay:
            return "InPlay";
        case Situation::AfterLoss:
            return "AfterLoss";
    }
    return "";
}

// Uses the game, host and media folder that LevelFixture provides, and adds the Saved.cfg path,
// numbered levels and the situations.
class SavedProgressTest : public LevelFixture {
protected:
    // Saved progress is kept in the fixture's media folder, where these tests expect the game to
    // read and write it.
    std::filesystem::path SavedFile() const { return media / "Saved.cfg"; }

    // Level n: the player in column n of the top row over a brick floor, an enemy further on.
    void WriteNumberedLevel(int n) { WriteLevel(n, {std::string(n, '.') + "P.....E"}); }

    // Brings the game into a situation with level 2 as the current level: in play it has
    // moved the player and dug a hole, after a loss it is frozen.
    void Enter(Situation situation) {
        // All three levels are written even for NotStarted, so a load of level 3 or a return to
        // level 1 finds its file.
        for (int n = 1; n <= 3; ++n) {
            WriteNumberedLevel(n);
        }
        if (situation == Situation::NotStarted) {
            return;
        }
        // Sets the level directly and reruns it, so play starts on level 2 without passing through
        // level 1.
        game.module().intLevel = 2;
        ReRun(game);
        // Two steps right and then space leave the player two columns on with one hole dug. A
        // later snapshot would show any save or load that reset the board.
        Press(kKeyRight);
        Press(kKeyRight);
        Press(kKeySpace);
        ASSERT_EQ(game.state().intHoleCount, 1);
        if (situation == Situation::AfterLoss) {
            game.PlayerLost();
        }
        // Clears what the setup produced, so each test sees only the messages and sounds of the
        // step it checks.
        host.messages.clear();
        host.sounds.clear();
        // Moves the clock on by ten, so the pause start recorded by the step under test can be
        // told apart from anything earlier.
        host.clock += 10.0f;
    }
};

// Saving writes the quoted item and a line end, over whatever the file held, and neither
// speaks nor touches the game.
TEST_F(SavedProgressTest, SaveWritesTheQuotedItemOnly) {
    // NotStarted is left out, so a level is always loaded when saving here.
    for (Situation situation : {Situation::InPlay, Situation::AfterLoss}) {
        SCOPED_TRACE(Name(situation));
        Enter(situation);
        // Two hundred x's are longer than the saved line, so any leftover tail would show the file
        // was not replaced in full.
        WriteFile(SavedFile(), std::string(200, 'x'));
        const GameSnapshot before = Snapshot(game);
        const MenuSnapshot menuBefore = Menu(host);

        ASSERT_TRUE(ChooseMenuItem(game, MenuItem::mnuSaveLoadedLevel));

        // Expected: the scrambled level 2 in double quotes, then CR LF, and nothing else.
        EXPECT_EQ(ReadFile(SavedFile()), "\"" + ScrambleLevel(2) + "\"\r\n");
        EXPECT_TRUE(host.messages.empty());
        // Equal snapshots show that saving left the level, the player and the dug hole as they
        // were.
        EXPECT_EQ(Snapshot(game), before);
        EXPECT_EQ(Menu(host), menuBefore);
    }
}

// Loads level 3 over a game in play on level 2 that has a hole dug.
TEST_F(SavedProgressTest, LoadStartsTheSavedLevel) {
    Enter(Situation::InPlay);
    WriteFile(SavedFile(), "\"" + ScrambleLevel(3) + "\"\r\n");
    const float clock = host.clock;
    std::vector<int> columnAtMessage;
    std::vector<bool> runningAtMessage;
    // Records the player's column and whether the game runs at each message. This shows the ready
    // message comes after the new level is placed and while play is held.
    host.onMessage = [&](const std::string&) {
        columnAtMessage.push_back(PlayerColumn());
        runningAtMessage.push_back(game.IsRunning());
    };

    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::mnuLoadSavedLevel));

    EXPECT_EQ(host.messages, std::vector<std::string>{kReady});
    // Column 3 is where WriteNumberedLevel puts the player on level 3, so the level was already
    // loaded when the message appeared.
    EXPECT_EQ(columnAtMessage, std::vector<int>{3});
    EXPECT_EQ(runningAtMessage, std::vector<bool>{false});
    EXPECT_EQ(game.module().intLevel, 3);
    // No holes means the level 2 board, with its dug hole, was replaced.
    EXPECT_EQ(game.state().intHoleCount, 0);
    EXPECT_EQ(game.state().sngPauseStart, clock) << "frozen before the load";
    // Play runs again once the message is done.
    EXPECT_TRUE(game.IsRunning());
}

// Saves level 2, moves to level 1, then loads, expecting level 2 back at its start column 2.
TEST_F(SavedProgressTest, SaveThenLoadRoundTrip) {
    Enter(Situation::InPlay);
    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::mnuSaveLoadedLevel));
    game.module().intLevel = 1;
    ReRun(game);
    // Column 1 confirms level 1 is in play before the load, so the later column 2 comes from the
    // load.
    ASSERT_EQ(PlayerColumn(), 1);
    host.messages.clear();

    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::mnuLoadSavedLevel));

    EXPECT_EQ(host.messages, std::vector<std::string>{kReady});
    EXPECT_EQ(game.module().intLevel, 2);
    EXPECT_EQ(PlayerColumn(), 2);
}

// The parameter is whether the next-level menu item is checked before the load.
class LoadBeforeAnyGame : public SavedProgressTest, public ::testing::WithParamInterface<bool> {};

// Loading needs no game started first, and leaves the next level item as it was.
TEST_P(LoadBeforeAnyGame, StartsPlayAndKeepsTheNextLevelItem) {
    const bool jump = GetParam();
    // Sets the item directly in the host menu. The expected snapshot repeats the same value, so
    // the load must leave it untouched.
    host.menu[static_cast<int>(MenuItem::mnuJumpToNextLevel)] = jump;
    Enter(Situation::NotStarted);
    WriteFile(SavedFile(), "\"" + ScrambleLevel(3) + "\"\r\n");

    ASSERT_TRUE(ChooseMenuItem(game, MenuItem::mnuLoadSavedLevel));

    EXPECT_EQ(host.messages, std::vector<std::string>{kReady});
    EXPECT_EQ(game.module().intLevel, 3);
    EXPECT_EQ(PlayerColumn(), 3);
    EXPECT_TRUE(game.IsRunning());
    // After a load with no earlier game, the run, load, save, rerun and pause items are all on,
    // and jump is whatever it was.
    const MenuSnapshot expected{.run = true,
                                .jump = jump,
                                .loadSaved = true,
                                .saveLoaded = true,
                                .reRun = true,
                                .pause = true};
    EXPECT_EQ(Menu(host), expected);
}

// Names the two instances On and Off after the parameter.
INSTANTIATE_TEST_SUITE_P(NextLevelItem, LoadBeforeAnyGame, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "On" : "Off"; });

// A file written by hand holds its item without quotes: it runs to the first comma or line end.
TEST_F(SavedProgressTest, UnquotedItemEndsAtCommaOrLineEnd) {
    const std::string item = ScrambleLevel(3);
    // Each content holds level 3 unquoted: bare, with CR LF, before a quoted level 1 on the next
    // line, before a comma and level 1, and after leading blanks. In every case only the first
    // item is read, so level 1 never loads.
    const std::string contents[] = {
        item,
        item + "\r\n",
        item + "\n\"" + ScrambleLevel(1) + "\"",
        item + "," + ScrambleLevel(1),
        "  " + item + "\r\n",
    };
    Enter(Situation::NotStarted);
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        WriteFile(SavedFile(), content);
        // Resets the level to 1 each round, so a load that did nothing would be caught.
        game.module().intLevel = 1;
        host.messages.clear();
        // Calls LoadSavedLevel directly rather than through the menu.
        LoadSavedLevel(game);
        EXPECT_EQ(game.module().intLevel, 3);
        EXPECT_EQ(host.messages, std::vector<std::string>{kReady});
    }
}

// A number that names no level of the game (none at all reads as 0) is damage: the load is
// refused and play goes on; the last level loads.
TEST_F(SavedProgressTest, ANumberThatNamesNoLevelIsRefused) {
    Enter(Situation::InPlay);
    const std::int16_t playing = game.module().intLevel;
    // With three levels, scrambled level 4 lies above the count and "abc", which reads as 0, lies
    // below it.
    game.module().intLevelCount = 3;
    for (const std::string& item : {std::string("abc"), ScrambleLevel(4)}) {
        SCOPED_TRACE(item);
        host.messages.clear();
        WriteFile(SavedFile(), "\"" + item + "\"\r\n");
        LoadSavedLevel(game);
        EXPECT_EQ(game.module().intLevel, playing);
        ASSERT_EQ(host.messages.size(), 1u);
        // Finds the message by its Russian text naming the damaged Saved.cfg.
        EXPECT_NE(host.messages[0].find("Saved.cfg повреждён"), std::string::npos);
        EXPECT_TRUE(game.IsRunning());
    }
    // Level 3, the last one, is still accepted, so the upper bound is inclusive.
    WriteFile(SavedFile(), "\"" + ScrambleLevel(3) + "\"\r\n");
    LoadSavedLevel(game);
    EXPECT_EQ(game.module().intLevel, 3);
}

// A named way to spoil Saved.cfg before a load; make builds it on the path it is given.
struct FileFault {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;  // given the Saved.cfg path
};

// Missing does nothing, so no Saved.cfg exists. Directory puts a folder where the file belongs.
// OutOfRange and Negative hold digit strings the test expects to be refused.
const FileFault kLoadFaults[] = {
    {"Missing", [](const auto&) {}},
    {"Empty", [](const auto& path) { WriteFile(path, ""); }},
    {"OnlyBlanks", [](const auto& path) { WriteFile(path, "  \r\n\t\r\n\n"); }},
    {"Directory", [](const auto& path) { std::filesystem::create_directory(path); }},
    {"OutOfRange", [](const auto& path) { WriteFile(path, "\"999999\"\r\n"); }},
    {"Negative", [](const auto& path) { WriteFile(path, "\"-999999\"\r\n"); }},
};

// Each of the six spoiled files is crossed with each of the three situations, giving eighteen
// cases.
class LoadFaultTable : public SavedProgressTest,
                       public ::testing::WithParamInterface<std::tuple<FileFault, Situation>> {};

// A saved level that cannot be used is reported in Russian and changes nothing: the level,
// the board and the menu stay, a running game is held for the message and runs on.
TEST_P(LoadFaultTable, ReportsAndLeavesTheGameAsItWas) {
    const auto& [fault, situation] = GetParam();
    Enter(situation);
    fault.make(SavedFile());
    GameSnapshot before = Snapshot(game);
    const MenuSnapshot menuBefore = Menu(host);
    std::vector<bool> runningAtMessage;
    RecordRunningAtMessages(host, game, runningAtMessage);

    // The menu item still counts as handled even though the load fails.
    EXPECT_TRUE(ChooseMenuItem(game, MenuItem::mnuLoadSavedLevel));

    ASSERT_EQ(host.messages.size(), 1u);
    // The message must be Russian and must differ from both the ready message and the
    // level-damaged message, so a spoiled Saved.cfg is told apart from a bad level.
    EXPECT_TRUE(HasCyrillic(host.messages[0])) << host.messages[0];
    EXPECT_NE(host.messages[0], kReady);
    EXPECT_NE(host.messages[0], messages::LevelDamaged());
    EXPECT_EQ(runningAtMessage, std::vector<bool>{false});
    GameSnapshot after = Snapshot(game);
    // The hold for the message records its own start time, so that is the one field allowed to
    // change.
    after.pauseStart = before.pauseStart;  // bookkeeping of the hold
    EXPECT_EQ(after, before);
    EXPECT_EQ(Menu(host), menuBefore);
    EXPECT_TRUE(host.sounds.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, LoadFaultTable,
                         ::testing::Combine(::testing::ValuesIn(kLoadFaults),
                                            ::testing::Values(Situation::NotStarted,
                                                              Situation::InPlay,
                                                              Situation::AfterLoss)),
                         [](const auto& test) {
                             // Joins the two names, such as DirectoryInPlay, into each generated
                             // test name.
                             return std::string(std::get<0>(test.param).name) +
                                    Name(std::get<1>(test.param));
                         });

class SaveFaultTable : public SavedProgressTest, public ::testing::WithParamInterface<Situation> {};

// Saving where no file can be written is reported and changes nothing.
TEST_P(SaveFaultTable, ReportsAndLeavesTheGameAsItWas) {
    Enter(GetParam());
    // A folder at the path of Saved.cfg makes the write fail.
    std::filesystem::create_directory(SavedFile());
    GameSnapshot before = Snapshot(game);
    const MenuSnapshot menuBefore = Menu(host);
    std::vector<bool> runningAtMessage;
    RecordRunningAtMessages(host, game, runningAtMessage);

    EXPECT_TRUE(ChooseMenuItem(game, MenuItem::mnuSaveLoadedLevel));

    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(HasCyrillic(host.messages[0])) << host.messages[0];
    EXPECT_EQ(runningAtMessage, std::vector<bool>{false});
    GameSnapshot after = Snapshot(game);
    after.pauseStart = before.pauseStart;
    EXPECT_EQ(after, before);
    EXPECT_EQ(Menu(host), menuBefore);
    // The folder is still there afterwards, so a failed save leaves what stood at the path.
    EXPECT_TRUE(std::filesystem::is_directory(SavedFile()));
}

// NotStarted is not included.
INSTANTIATE_TEST_SUITE_P(Situations, SaveFaultTable,
                         ::testing::Values(Situation::InPlay, Situation::AfterLoss),
                         [](const auto& test) { return Name(test.param); });

}  // namespace
}  // namespace grb::test
