// The player's Options.ini on a failing disk: a full disk keeps the old file and the other
// player's files, and a file whose reads fail gives the defaults.
#include <gtest/gtest.h>

#include "FullDisk.h"
#include "OptionsFolder.h"
#include "PlayerOptions.h"

namespace grb::test {
namespace {

using PlayerOptionsFaultsTest = OptionsFolder;

// The old Options.ini, written before the disk fills, must survive byte for byte, and the other
// two files must stay as they were.
TEST_F(PlayerOptionsFaultsTest, AFullDiskKeepsTheOldFile) {
    PlayerOptions before;
    before.zoom = 2;
    before.keys.Set(PlayAction::Dig, 'X');
    std::error_code error;
    // This first write, made with free space, sets the text that the failed write must leave in
    // place.
    ASSERT_TRUE(WritePlayerOptions(*folders, before, error));
    const std::string oldText = ReadFile(OptionsPath());
    // Files in other formats that share the folder; the failed write must not touch them.
    WriteFile(media / "Config.ini", "1\r\n");
    WriteFile(media / "Saved.cfg", "\"12\"\r\n");

    PlayerOptions after = before;
    after.fullScreen = FullScreenKind::Scaled;
    bool written = true;
    {
        // The block limits the FullDisk object to this one write, so the reads and checks below
        // run normally.
        const FullDisk full;
        written = WritePlayerOptions(*folders, after, error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(PlayerOptionsWriteProblem(*folders, error),
              "Не удалось сохранить настройки в файл Media/Options.ini: на диске не хватает "
              "места. :-( Настройки будут действовать только до выхода из игры.");
    EXPECT_EQ(ReadFile(OptionsPath()), oldText);
    // A null problem pointer is allowed; the read still gives the old options.
    EXPECT_EQ(ReadPlayerOptions(*folders, nullptr), before);
    EXPECT_EQ(ReadFile(media / "Config.ini"), "1\r\n");
    EXPECT_EQ(ReadFile(media / "Saved.cfg"), "\"12\"\r\n");
    // Only the three files remain, so no temporary file from the failed write is left in the
    // folder.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Config.ini", "Options.ini", "Saved.cfg"}))
        << "no part of the new file is left beside it";
}

// The path exists but reading it fails, which is a different case from a missing file (that one
// gives defaults silently).
TEST_F(PlayerOptionsFaultsTest, AFileWhoseReadsFailGivesTheDefaults) {
    LinkToUnreadableFile(OptionsPath());
    std::string problem;
    EXPECT_EQ(ReadPlayerOptions(*folders, &problem), PlayerOptions());
    // The message names the file and says the game starts with default settings.
    EXPECT_EQ(problem,
              "Не удалось прочитать файл настроек Media/Options.ini. :-( Игра запущена с "
              "настройками по умолчанию.");
}

}  // namespace
}  // namespace grb::test
