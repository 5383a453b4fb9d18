// The player's Options.ini: written and read back, damaged values, foreign lines, a file that is
// not a file.
#include <gtest/gtest.h>

#include "OptionsFolder.h"
#include "PlayerOptions.h"

namespace grb::test {
namespace {

PlayerOptions WithKeys(FullScreenKind kind, int zoom, std::initializer_list<int> codes) {
    PlayerOptions options;
    options.fullScreen = kind;
    options.zoom = zoom;
    auto code = codes.begin();
    for (const PlayAction action : kPlayActions) {
        options.keys.Set(action, *code++);
    }
    return options;
}

using PlayerOptionsTest = OptionsFolder;

TEST_F(PlayerOptionsTest, WhatIsWrittenIsReadBack) {
    const PlayerOptions cases[] = {
        PlayerOptions(),
        WithKeys(FullScreenKind::Scaled, 3, {'A', 'D', 'W', 'S', 115}),  // F4 digs
        // The arrows swapped, and keys of every kind of name.
        WithKeys(FullScreenKind::Switch, 4, {kKeyRight, kKeyLeft, '7', 16, 33}),
        WithKeys(FullScreenKind::Scaled, 1, {36, 35, 45, 46, kKeyLeft}),
    };
    WriteFile(media / "Config.ini", "1\r\n");
    WriteFile(media / "Saved.cfg", "\"12\"\r\n");
    for (const PlayerOptions& options : cases) {
        SCOPED_TRACE(::testing::PrintToString(options));
        std::error_code error;
        ASSERT_TRUE(WritePlayerOptions(*folders, options, error)) << error.message();
        std::string problem = "left from before";
        EXPECT_EQ(ReadPlayerOptions(*folders, &problem), options);
        EXPECT_EQ(problem, "");
    }
    EXPECT_EQ(ReadFile(media / "Config.ini"), "1\r\n") << "Config.ini keeps its own format";
    EXPECT_EQ(ReadFile(media / "Saved.cfg"), "\"12\"\r\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Config.ini", "Options.ini", "Saved.cfg"}));
}

TEST_F(PlayerOptionsTest, TheFileIsReadableText) {
    std::error_code error;
    ASSERT_TRUE(WritePlayerOptions(
        *folders, WithKeys(FullScreenKind::Scaled, 2, {'A', 'D', 'W', 'S', kKeySpace}), error));
    const std::string text = ReadFile(OptionsPath());
    EXPECT_TRUE(text.starts_with("; ")) << text;
    for (const char* line :
         {"\r\nFullScreen=Scaled\r\n", "\r\nZoom=2\r\n", "\r\nLeft=A\r\n", "\r\nRight=D\r\n",
          "\r\nUp=W\r\n", "\r\nDown=S\r\n", "\r\nDig=Space\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
}

// The sound and music switches: on unless the file says Off, in any case; written back as they are.
TEST_F(PlayerOptionsTest, TheSoundAndMusicSwitchesAreKept) {
    WriteFile(OptionsPath(), "sounds = off\r\nMUSIC=Off\r\n");
    std::string problem;
    PlayerOptions read = ReadPlayerOptions(*folders, &problem);
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(read.sounds);
    EXPECT_FALSE(read.music);
    read.music = true;
    std::error_code error;
    ASSERT_TRUE(WritePlayerOptions(*folders, read, error));
    const std::string text = ReadFile(OptionsPath());
    EXPECT_NE(text.find("\r\nSounds=Off\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nMusic=On\r\n"), std::string::npos) << text;
    EXPECT_EQ(ReadPlayerOptions(*folders, nullptr), read);
    EXPECT_TRUE(PlayerOptions().sounds && PlayerOptions().music);
}

TEST_F(PlayerOptionsTest, AMissingFileGivesTheDefaultsSilently) {
    std::string problem = "left from before";
    EXPECT_EQ(ReadPlayerOptions(*folders, &problem), PlayerOptions());
    EXPECT_EQ(problem, "");
    EXPECT_EQ(ReadPlayerOptions(*folders, nullptr), PlayerOptions());
}

// Written by hand: any case, blanks, comments, LF or CR LF, a byte order mark, settings left out,
// and lines the game does not know (a later version's) are all fine.
TEST_F(PlayerOptionsTest, AHandWrittenFileIsTakenAsItIs) {
    WriteFile(OptionsPath(),
              "\xEF\xBB\xBF# my keys\n"
              "  fullscreen =  scaled  \n"
              "\n"
              "LEFT=a\r\n"
              "Right = d\n"
              "Gamepad=Xbox\n"
              "just a note\n"
              "dig=f4\n");
    std::string problem;
    PlayerOptions expected = WithKeys(FullScreenKind::Scaled, 0, {'A', 'D', kKeyUp, kKeyDown, 115});
    EXPECT_EQ(ReadPlayerOptions(*folders, &problem), expected);
    EXPECT_EQ(problem, "");

    // Rewritten, the foreign lines stay once each, and the game's own are not repeated.
    expected.zoom = 2;
    std::error_code error;
    ASSERT_TRUE(WritePlayerOptions(*folders, expected, error));
    ASSERT_TRUE(WritePlayerOptions(*folders, expected, error));
    const std::string text = ReadFile(OptionsPath());
    EXPECT_TRUE(text.ends_with("Dig=F4\r\nGamepad=Xbox\r\njust a note\r\n")) << text;
    EXPECT_EQ(text.find("my keys"), std::string::npos);
    EXPECT_EQ(ReadPlayerOptions(*folders, &problem), expected);
}

// The window's place: where it stood, also left of or above the first screen; none until then.
TEST_F(PlayerOptionsTest, TheWindowsPlaceIsKept) {
    std::error_code error;
    PlayerOptions options;
    ASSERT_TRUE(WritePlayerOptions(*folders, options, error));
    EXPECT_EQ(ReadFile(OptionsPath()).find("Place="), std::string::npos);
    for (const WindowPlace place : {WindowPlace{120, 80}, WindowPlace{-1280, -4}}) {
        options.place = place;
        ASSERT_TRUE(WritePlayerOptions(*folders, options, error));
        std::string problem;
        EXPECT_EQ(ReadPlayerOptions(*folders, &problem), options);
        EXPECT_EQ(problem, "");
    }
    EXPECT_NE(ReadFile(OptionsPath()).find("\r\nPlace=-1280,-4\r\n"), std::string::npos);
    WriteFile(OptionsPath(), "Place = 3 , 4\r\n");
    EXPECT_EQ(ReadPlayerOptions(*folders, nullptr).place, (WindowPlace{3, 4}));
}

// A damaged value gives its default and the player is told which file and what was wrong; a fault
// in any key gives all five default keys, as one key alone could clash with the others.
TEST_F(PlayerOptionsTest, DamagedValuesGiveDefaultsAndAreNamed) {
    const PlayerOptions defaults;
    const struct {
        const char* content;
        PlayerOptions expected;
        std::vector<std::string> named;
    } cases[] = {
        {"FullScreen=Scaled\r\nZoom=7\r\nLeft=A\r\n",
         WithKeys(FullScreenKind::Scaled, 0, {'A', kKeyRight, kKeyUp, kKeyDown, kKeySpace}),
         {"Zoom=7", "от 0 до 4"}},
        {"Zoom=2x\r\n", defaults, {"Zoom=2x"}},
        {"Zoom=-1\r\n", defaults, {"Zoom=-1"}},
        {"Zoom\r\n", defaults, {"Zoom="}},
        {"FullScreen=Maybe\r\nZoom=3\r\n",
         WithKeys(FullScreenKind::Switch, 3, {37, 39, 38, 40, 32}),
         {"FullScreen=Maybe", "Switch и Scaled"}},
        {"Zoom=2\r\nLeft=A\r\nRight=A\r\n",
         WithKeys(FullScreenKind::Switch, 2, {37, 39, 38, 40, 32}),
         {"клавиша A выбрана и для «Влево», и для «Вправо»"}},
        // A key left at its default may be the one taken.
        {"Left=Space\r\n", defaults, {"клавиша Space выбрана и для «Влево», и для «Копать»"}},
        {"Left=W\r\nUp=Foo\r\n", defaults, {"Up=Foo", "такой клавиши игра не знает"}},
        {"Dig=F2\r\n", defaults, {"Dig=F2", "эту клавишу выбрать нельзя"}},
        {"Down=Tab\r\nZoom=9\r\n", defaults, {"Down=Tab", "Zoom=9"}},
        {"Sounds=Quiet\r\n", defaults, {"Sounds=Quiet", "On и Off"}},
        {"Place=120\r\n", defaults, {"Place=120", "два целых числа через запятую"}},
        {"Place=1,2,3\r\n", defaults, {"Place=1,2,3"}},
        {"Place=x,5\r\n", defaults, {"Place=x,5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        WriteFile(OptionsPath(), c.content);
        std::string problem;
        EXPECT_EQ(ReadPlayerOptions(*folders, &problem), c.expected);
        EXPECT_TRUE(problem.starts_with("Файл настроек Media/Options.ini повреждён: ")) << problem;
        EXPECT_TRUE(problem.ends_with("Для этих настроек взяты значения по умолчанию.")) << problem;
        for (const std::string& part : c.named) {
            EXPECT_NE(problem.find(part), std::string::npos) << part << " in " << problem;
        }
    }
}

TEST_F(PlayerOptionsTest, AFileThatCannotBeReadGivesTheDefaults) {
    std::filesystem::create_directory(OptionsPath());
    std::string problem;
    EXPECT_EQ(ReadPlayerOptions(*folders, &problem), PlayerOptions());
    EXPECT_EQ(problem,
              "Не удалось прочитать файл настроек Media/Options.ini. :-( Игра запущена с "
              "настройками по умолчанию.");

    // Nor can it be replaced: the folder in its place stays, and the player is told.
    std::error_code error;
    EXPECT_FALSE(WritePlayerOptions(*folders, PlayerOptions(), error));
    EXPECT_TRUE(std::filesystem::is_directory(OptionsPath()));
    EXPECT_EQ(PlayerOptionsWriteProblem(*folders, error),
              "Не удалось сохранить настройки в файл Media/Options.ini: он недоступен для записи. "
              ":-( Настройки будут действовать только до выхода из игры.");
}

// Per user, the file lives in the player's folder; where that cannot be made, nothing is written
// and the message names the file where it would have gone.
TEST_F(PlayerOptionsTest, PerUserAPlayerFolderThatCannotBeMadeFailsTheWrite) {
    WriteFile(media / "a file", "");
    FolderPlan plan;
    plan.layout = FolderLayout::PerUser;
    plan.data = media;
    plan.player = media / "a file" / "grubbleton";
    const GameFolders perUser(plan);

    std::string problem;
    EXPECT_EQ(ReadPlayerOptions(perUser, &problem), PlayerOptions());
    EXPECT_EQ(problem, "");
    std::error_code error;
    EXPECT_FALSE(WritePlayerOptions(
        perUser, WithKeys(FullScreenKind::Scaled, 2, {'A', 'D', 'W', 'S', kKeySpace}), error));
    EXPECT_TRUE(error);
    const std::string told = PlayerOptionsWriteProblem(perUser, error);
    EXPECT_NE(told.find((plan.player / "Options.ini").string()), std::string::npos) << told;
    EXPECT_NE(told.find("он недоступен для записи"), std::string::npos) << told;
}

}  // namespace
}  // namespace grb::test
