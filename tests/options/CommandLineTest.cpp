// The game's command line: its own options for one run, the faults it tells, and the arguments
// it leaves for Qt.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "OptionsFolder.h"
#include "Version.h"

namespace grb::test {
namespace {

// Builds argv the way main receives it, so ReadCommandLine sees real C strings. The pointers stay
// valid only while the arguments vector lives, which covers the call.
CommandLine Read(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    // A null entry closes argv as it does in main; argc below does not count it.
    argv.push_back(nullptr);
    // With no arguments, argc is 0 and argv holds only the null; the last table case expects
    // "grubbleton" to be given to Qt then.
    return ReadCommandLine(static_cast<int>(arguments.size()), argv.data());
}

TEST(CommandLineTest, TheGamesOptionsAreTakenAndTheRestLeftForQt) {
    // An empty optional means the option was not on the line. forQt is what stays for Qt, with the
    // program name first.
    const struct {
        std::vector<std::string> arguments;
        std::optional<int> zoom;
        std::optional<FullScreenKind> fullScreen;
        bool help;
        std::vector<std::string> forQt;
    } cases[] = {
        {{"grubbleton"}, {}, {}, false, {"grubbleton"}},
        {{"grubbleton", "--zoom", "3"}, 3, {}, false, {"grubbleton"}},
        {{"g", "--zoom=2", "--full-screen=scaled"}, 2, FullScreenKind::Scaled, false, {"g"}},
        {{"g", "--full-screen", "switch"}, {}, FullScreenKind::Switch, false, {"g"}},
        {{"g", "--full-screen", "Scaled"}, {}, FullScreenKind::Scaled, false, {"g"}},
        {{"g", "-platform", "offscreen", "--zoom", "4", "-style", "fusion"},
         4,
         {},
         false,
         {"g", "-platform", "offscreen", "-style", "fusion"}},
        // The last word counts.
        {{"g", "--zoom", "1", "--zoom=3"}, 3, {}, false, {"g"}},
        // Qt's own options with two dashes are Qt's.
        {{"g", "--platform=xcb", "--style", "fusion", "--reverse"},
         {},
         {},
         false,
         {"g", "--platform=xcb", "--style", "fusion", "--reverse"}},
        {{"g", "--help", "-style", "fusion"}, {}, {}, true, {"g", "-style", "fusion"}},
        {{}, {}, {}, false, {"grubbleton"}},
    };
    for (const auto& c : cases) {
        // The trace prints each case's arguments, so a failure shows which line broke.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine read = Read(c.arguments);
        // gtest streams the message only when the check fails, so fault->Text() is called only
        // when a fault is set.
        EXPECT_FALSE(read.fault) << read.fault->Text();
        EXPECT_EQ(read.zoom, c.zoom);
        EXPECT_EQ(read.fullScreen, c.fullScreen);
        EXPECT_EQ(read.help, c.help);
        // No table case passes --skip-intro, so it must stay off.
        EXPECT_FALSE(read.skipIntro);
        EXPECT_EQ(read.qtArguments, c.forQt);
    }
    // --skip-intro and --zoom 2 are taken from among Qt's options; Qt keeps "-style fusion" in its
    // order.
    const CommandLine skipping = Read({"g", "-style", "fusion", "--skip-intro", "--zoom", "2"});
    EXPECT_TRUE(skipping.skipIntro);
    EXPECT_EQ(skipping.zoom, 2);
    EXPECT_EQ(skipping.qtArguments, (std::vector<std::string>{"g", "-style", "fusion"}));
    // A flag given with "=value" is a fault rather than being read as off.
    EXPECT_TRUE(Read({"g", "--skip-intro=no"}).fault) << "no value is taken";
    EXPECT_TRUE(Read({"g", "--version"}).version);
    // The version line is the game's name and kVersion's three parts joined by dots; for parts 1,
    // 2 and 3 it reads "Grubbleton 1.2.3".
    EXPECT_EQ(VersionLine(), "Grubbleton " + std::to_string(kVersion.major) + "." +
                                 std::to_string(kVersion.minor) + "." +
                                 std::to_string(kVersion.revision));
}

// A level set's folder is taken as written, spaces and Cyrillic letters included; the rest
// stays Qt's.
TEST(CommandLineTest, TheLevelSetFolderIsTakenAsWritten) {
    // In the third case the word after --levels is taken as the folder even though it looks like a
    // Qt option, so only the first "-style fusion" goes to Qt.
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> levels;
        std::vector<std::string> forQt;
    } cases[] = {
        {{"g", "--levels", "Мои уровни"}, "Мои уровни", {"g"}},
        {{"g", "--levels=/home/игрок/Набор 1", "--zoom", "2"}, "/home/игрок/Набор 1", {"g"}},
        {{"g", "-style", "fusion", "--levels", "-style"}, "-style", {"g", "-style", "fusion"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine read = Read(c.arguments);
        EXPECT_FALSE(read.fault) << read.fault->Text();
        EXPECT_EQ(read.levels, c.levels);
        EXPECT_EQ(read.qtArguments, c.forQt);
    }
    // --levels as the last word has no value, so reading fails and the fault names the option.
    const CommandLine missing = Read({"g", "--levels"});
    ASSERT_TRUE(missing.fault);
    EXPECT_EQ(missing.fault->Text(), "Для параметра --levels не указано значение.");
}

// An empty value after "=", or a next word that starts with two dashes, counts as missing. A next
// word with one dash, such as "-platform", is taken as the value and then fails the range check of
// 1 to 4. This is why 0, 7 and 12 fail.
TEST(CommandLineTest, ABadOrMissingValueIsToldPlainly) {
    const struct {
        std::vector<std::string> arguments;
        std::string text;
    } cases[] = {
        {{"g", "--zoom"}, "Для параметра --zoom не указано значение."},
        {{"g", "--zoom="}, "Для параметра --zoom не указано значение."},
        {{"g", "--zoom", "--full-screen", "scaled"}, "Для параметра --zoom не указано значение."},
        {{"g", "-platform", "offscreen", "--full-screen"},
         "Для параметра --full-screen не указано значение."},
        {{"g", "--zoom", "7"},
         "Неверное значение параметра --zoom: «7». Размер окна — число от 1 до 4."},
        {{"g", "--zoom", "0"},
         "Неверное значение параметра --zoom: «0». Размер окна — число от 1 до 4."},
        {{"g", "--zoom=12"},
         "Неверное значение параметра --zoom: «12». Размер окна — число от 1 до 4."},
        {{"g", "--zoom", "-platform"},
         "Неверное значение параметра --zoom: «-platform». Размер окна — число от 1 до 4."},
        {{"g", "--zoom", "2", "--full-screen=stretch"},
         "Неверное значение параметра --full-screen: «stretch». Допустимы scaled (масштабировать "
         "картинку) и switch (переключать режим экрана)."},
        // Options that only begin like the game's, or like Qt's, are mistyped.
        {{"g", "--bogus"}, "Неизвестный параметр: --bogus."},
        {{"g", "--zoomed", "2"}, "Неизвестный параметр: --zoomed."},
        {{"g", "--levelset", "a"}, "Неизвестный параметр: --levelset."},
        {{"g", "-style", "fusion", "--styles=fusion"}, "Неизвестный параметр: --styles=fusion."},
        {{"g", "--"}, "Неизвестный параметр: --."},
    };
    // ASSERT stops the case at once when no fault is set, so Text() is never called on an empty
    // fault.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine read = Read(c.arguments);
        ASSERT_TRUE(read.fault);
        EXPECT_EQ(read.fault->Text(), c.text);
    }
    // The exit status for a command-line fault is pinned at 2.
    EXPECT_EQ(kCommandLineFaultStatus, 2);
}

TEST(CommandLineTest, TheUsageNamesTheProgramAndEveryOption) {
    const std::string usage = CommandLineUsage("grubbleton");
    // The usage must be one line, and the help must begin with it followed by a newline.
    EXPECT_EQ(usage.find('\n'), std::string::npos) << "one line";
    EXPECT_TRUE(usage.starts_with("Использование: grubbleton ")) << usage;
    const std::string help = CommandLineHelp("grubbleton");
    EXPECT_TRUE(help.starts_with(usage + "\n")) << help;
    // Every game option and the full-screen choices must appear in both texts.
    for (const char* option : {"--zoom", "--full-screen", "scaled|switch", "--levels",
                               "--skip-intro", "--version", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

// The command line counts for the run, never for the file: a value it gave that the player did
// not change in the settings window is not written, and one he changed is.
TEST(CommandLineTest, OnlyTheRunTakesTheCommandLine) {
    PlayerOptions fromFile;
    fromFile.zoom = 1;
    // The key set in the file must come through the run unchanged.
    fromFile.keys.Set(PlayAction::Dig, 'X');
    const PlayerOptions forRun =
        OptionsForThisRun(fromFile, Read({"g", "--zoom", "3", "--full-screen", "scaled"}));
    EXPECT_EQ(forRun.zoom, 3);
    EXPECT_EQ(forRun.fullScreen, FullScreenKind::Scaled);
    EXPECT_EQ(forRun.keys, fromFile.keys);
    // When no option is given, the run uses the file's options as they are.
    EXPECT_EQ(OptionsForThisRun(fromFile, Read({"g"})), fromFile);

    // Here only a key is changed in the window. The zoom of 3 from the command line equals the
    // run's zoom, so the saved options keep the file's zoom of 1 along with the new keys.
    PlayerOptions chosen = forRun;
    chosen.keys.Set(PlayAction::Left, 'A');
    PlayerOptions expected = fromFile;
    expected.keys = chosen.keys;
    EXPECT_EQ(OptionsToSave(fromFile, forRun, chosen), expected);

    // A zoom of 2 differs from the run's 3, so the player's change is saved.
    chosen.zoom = 2;
    expected.zoom = 2;
    EXPECT_EQ(OptionsToSave(fromFile, forRun, chosen), expected);
}

TEST(CommandLineTest, QtGetsItsArgumentsAsItTakesThem) {
    // After "--zoom 2" is taken, three words are left for Qt.
    ArgumentsForQt arguments(Read({"g", "--zoom", "2", "-platform", "offscreen"}).qtArguments);
    ASSERT_EQ(arguments.argc(), 3);
    EXPECT_STREQ(arguments.argv()[0], "g");
    EXPECT_STREQ(arguments.argv()[1], "-platform");
    EXPECT_STREQ(arguments.argv()[2], "offscreen");
    // As in main, argv[argc] is null.
    EXPECT_EQ(arguments.argv()[3], nullptr);
}

}  // namespace
}  // namespace grb::test
