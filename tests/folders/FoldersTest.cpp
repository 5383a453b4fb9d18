// Tests of the game's folders: which layout a place gets, the player's files, and the working
// copies of level loads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "Files.h"
#include "FolderChoice.h"
#include "FullDisk.h"
#include "GameFolders.h"
#include "LevelFixture.h"
#include "Messages.h"
#include "Settings.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Returns only the permission bits. A failing stat is reported, and the zeroed struct then gives
// 0.
unsigned Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// A made-up system: which folders exist, which are writable, which are private, the variables.
struct FakeSystem {
    std::set<std::string> folders;
    std::set<std::string> writable;
    std::set<std::string> privateFolders;
    std::map<std::string, std::string> variables;

    // Builds folder facts whose lookups match a path's exact string against the sets, so "/a/" and
    // "/a" differ. The lambdas capture this, so the facts must not outlive the FakeSystem.
    FolderFacts Facts(const char* programFolder) const {
        FolderFacts facts;
        facts.programFolder = programFolder;
        // A relative path, looked up from the program folder: from /usr/games or /usr/bin it leads
        // to the /usr/share path the installed cases expect.
        facts.installedMedia = {"../share/games/grubbleton/Media"};
        // An unset variable gives nullopt, while one set to empty gives an empty string, which
        // PlanFolders is expected to ignore.
        facts.environment = [this](const char* name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            if (found == variables.end()) {
                return std::nullopt;
            }
            return found->second;
        };
        facts.home = "/home/ann";
        facts.isFolder = [this](const fs::path& p) { return folders.count(p.string()) > 0; };
        facts.isWritable = [this](const fs::path& p) { return writable.count(p.string()) > 0; };
        facts.isPrivateFolder = [this](const fs::path& p) {
            return privateFolders.count(p.string()) > 0;
        };
        return facts;
    }
};

struct PlanCase {
    const char* name;
    FakeSystem system;
    const char* program;
    std::optional<fs::path> named;  // --media
    FolderPlan expected;
};

// With no XDG variables, working copies go first to the cache folder under home, then to the data
// folder under home.
const std::vector<fs::path> kDefaultWorkingCopies = {"/home/ann/.cache/grubbleton",
                                                     "/home/ann/.local/share/grubbleton"};

TEST(PlanFolders, ChoosesByThePlaceOfTheDataAndWhoMayWriteIt) {
    using enum FolderLayout;
    // Each FakeSystem lists, in order, existing folders, writable folders, private folders and
    // variables. Each expected plan lists layout, data, player folder and working-copy folders.
    const PlanCase cases[] = {
        {"a build folder: everything in its Media folder, as it always was",
         {{"/src/build/bin/Media"}, {"/src/build/bin/Media"}, {}, {}},
         "/src/build/bin",
         {},
         {Portable, "/src/build/bin/Media", "/src/build/bin/Media", {}}},
        {"a Media folder beside the program that is not the player's to write",
         {{"/opt/g/Media"}, {}, {}, {}},
         "/opt/g",
         {},
         {PerUser, "/opt/g/Media", "/home/ann/.local/share/grubbleton", kDefaultWorkingCopies}},
        {"installed: the data found from the program's place, per user even where writable",
         {{"/usr/share/games/grubbleton/Media"}, {"/usr/share/games/grubbleton/Media"}, {}, {}},
         "/usr/games",
         {},
         {PerUser, "/usr/share/games/grubbleton/Media", "/home/ann/.local/share/grubbleton",
          kDefaultWorkingCopies}},
        {"the XDG folders, a private runtime folder first for working copies",
         {{"/usr/share/games/grubbleton/Media"},
          {},
          {"/run/user/7"},
          {{"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c"}, {"XDG_RUNTIME_DIR", "/run/user/7"}}},
         "/usr/bin",
         {},
         {PerUser,
          "/usr/share/games/grubbleton/Media",
          "/d/grubbleton",
          {"/run/user/7/grubbleton", "/c/grubbleton", "/d/grubbleton"}}},
        {"relative and empty XDG paths are ignored, so is a runtime folder others may enter",
         {{"/usr/share/games/grubbleton/Media"},
          {},
          {},
          {{"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", ""}, {"XDG_RUNTIME_DIR", "/tmp"}}},
         "/usr/games",
         {},
         {PerUser, "/usr/share/games/grubbleton/Media", "/home/ann/.local/share/grubbleton",
          kDefaultWorkingCopies}},
        {"a Media folder named by the user, writable",
         {{"/w/Media", "/opt/g/Media"}, {"/w/Media"}, {}, {}},
         "/opt/g",
         fs::path("/w/Media"),
         {Portable, "/w/Media", "/w/Media", {}}},
        {"a Media folder named by the user, read only",
         {{"/r/Media", "/opt/g/Media"}, {"/opt/g/Media"}, {}, {}},
         "/opt/g",
         fs::path("/r/Media"),
         {PerUser, "/r/Media", "/home/ann/.local/share/grubbleton", kDefaultWorkingCopies}},
        {"no Media folder anywhere: the files are missing as they always were",
         {{}, {}, {}, {}},
         "/opt/g",
         {},
         {Portable, "/opt/g/Media", "/opt/g/Media", {}}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        FolderFacts facts = c.system.Facts(c.program);
        // Sets the case's --media path, or none, before planning.
        facts.media = c.named;
        const FolderPlan plan = PlanFolders(facts);
        EXPECT_EQ(plan.layout, c.expected.layout);
        EXPECT_EQ(plan.data, c.expected.data);
        EXPECT_EQ(plan.player, c.expected.player);
        EXPECT_EQ(plan.workingCopyFolders, c.expected.workingCopyFolders);
    }
}

// Per-user folders over a temporary Media folder and a temporary home.
class PerUserFoldersTest : public ::testing::Test {
protected:
    // Builds a per-user plan under a temporary root. The runtime folder comes first for working
    // copies, with the player folder as fallback, and folders is made from that plan.
    PerUserFoldersTest() : root(MakeTempFolder()) {
        fs::create_directories(root / "Media");
        plan.layout = FolderLayout::PerUser;
        plan.data = root / "Media";
        plan.player = root / "home" / "data" / "grubbleton";
        plan.workingCopyFolders = {root / "run" / "grubbleton", plan.player};
        folders = MakeSystemFolders(plan);
    }
    // Resets folders before removing root, so its own cleanup, which removes the last working
    // copy, runs while its files still exist.
    ~PerUserFoldersTest() override {
        folders.reset();
        std::error_code error;
        fs::remove_all(root, error);
    }
    // A plan whose every folder lies under a file, so that none can be made.
    FolderPlan Nowhere() const {
        // A regular file here means no folder beneath it can be created.
        WriteFile(root / "a file", "");
        FolderPlan nowhere = plan;
        nowhere.player = root / "a file" / "data";
        nowhere.workingCopyFolders = {root / "a file" / "run", nowhere.player};
        return nowhere;
    }
    // Sorted so lists compare regardless of directory order. The error_code overload makes a
    // missing folder give an empty list.
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
    FolderPlan plan;
    std::unique_ptr<GameFolders> folders;
};

// The shipped Config.ini in Media is read until the player writes his own, which then wins.
// Reading alone creates no player folder.
TEST_F(PerUserFoldersTest, TheShippedConfigCountsUntilThePlayerHasHisOwn) {
    WriteFile(root / "Media" / "Config.ini", "1\r\n");
    EXPECT_TRUE(ConfigSaysFullScreen(*folders));
    EXPECT_FALSE(fs::exists(plan.player)) << "reading makes nothing";

    ASSERT_TRUE(WriteFullScreenSetting(*folders, false));
    EXPECT_FALSE(ConfigSaysFullScreen(*folders));
    EXPECT_EQ(ReadFile(plan.player / "Config.ini"), "0\r\n");
    EXPECT_EQ(ReadFile(root / "Media" / "Config.ini"), "1\r\n") << "the shipped file stays";
    // The folders made for the player are his alone, and no written-aside file stays behind.
    EXPECT_EQ(Mode(plan.player), 0700u);
    // The parent made along the way also gets mode 0700.
    EXPECT_EQ(Mode(plan.player.parent_path()), 0700u);
    // Only Config.ini remains, so nothing written aside is left next to it.
    EXPECT_EQ(Names(plan.player), std::vector<std::string>{"Config.ini"});
}

// A level set is played from its own folder; its progress is kept apart from the game's and
// from every other set's, the same set finding its own again however its folder is written.
TEST_F(PerUserFoldersTest, ALevelSetPlaysFromItsFolderWithProgressOfItsOwn) {
    // Cyrillic names with spaces test non-ASCII set paths; sameName shares its last part with set
    // but lies elsewhere.
    const fs::path set = root / "Мои наборы" / "Набор 1";
    const fs::path sameName = root / "Другие" / "Набор 1";
    const std::unique_ptr<GameFolders> playing = MakeSystemFolders(plan);
    playing->PlayLevelSet(set);
    EXPECT_EQ(playing->LevelFile(3), set / "3.grb");
    EXPECT_EQ(playing->LevelsFolder(), set);
    EXPECT_EQ(folders->LevelFile(3), plan.data / "3.grb") << "the game's own levels stay";
    EXPECT_EQ(folders->ProgressFile(), plan.player / "Saved.cfg");

    const fs::path progress = playing->ProgressFile();
    EXPECT_EQ(progress.filename(), "Saved.cfg");
    // Set progress goes under Sets in the player folder. Its folder name holds the set name with
    // the space as an underscore, followed by a dash.
    EXPECT_EQ(progress.parent_path().parent_path(), plan.player / "Sets");
    EXPECT_NE(progress.parent_path().filename().string().find("Набор_1-"), std::string::npos)
        << progress;
    // Makes a fresh folders object each time, so nothing carries over between calls.
    const auto progressOf = [&](const fs::path& folder) {
        const std::unique_ptr<GameFolders> other = MakeSystemFolders(plan);
        other->PlayLevelSet(folder);
        return other->ProgressFile();
    };
    // A trailing separator or a detour through .. must give the same progress file. A set of the
    // same name in another folder must not.
    EXPECT_EQ(progressOf(set / ""), progress);
    EXPECT_EQ(progressOf(set / ".." / "Набор 1"), progress);
    EXPECT_NE(progressOf(sameName), progress);

    std::error_code error;
    ASSERT_TRUE(playing->WriteProgress("\"saved\"\r\n", error)) << error.message();
    EXPECT_EQ(ReadFile(progress), "\"saved\"\r\n");
    // Writing a set's progress does not create the game's own Saved.cfg.
    EXPECT_FALSE(fs::exists(plan.player / "Saved.cfg"));
    EXPECT_EQ(Mode(progress.parent_path()), 0700u);
}

// With the player folder under a file, making it and writing fail. Reading then gives windowed,
// since no Config.ini exists in Media here.
TEST_F(PerUserFoldersTest, APlayerFolderThatCannotBeMadeFailsTheWrite) {
    const std::unique_ptr<GameFolders> nowhere = MakeSystemFolders(Nowhere());
    EXPECT_FALSE(nowhere->MakePlayerFolder());
    EXPECT_FALSE(WriteFullScreenSetting(*nowhere, true));
    EXPECT_FALSE(ConfigSaysFullScreen(*nowhere));
}

// Each call gives a new path in the runtime folder, with the file at 0600 and the folder at 0700.
// Making the second removes the first, and destroying folders removes the second.
TEST_F(PerUserFoldersTest, EachLoadGetsAPrivateWorkingCopyOfItsOwn) {
    const std::unique_ptr<WorkingCopy> first = folders->MakeWorkingCopy();
    const std::unique_ptr<WorkingCopy> second = folders->MakeWorkingCopy();
    EXPECT_NE(first->path(), second->path());
    EXPECT_EQ(second->path().parent_path(), root / "run" / "grubbleton");
    EXPECT_EQ(Mode(second->path()), 0600u);
    EXPECT_EQ(Mode(second->path().parent_path()), 0700u);
    EXPECT_FALSE(fs::exists(first->path())) << "the copy a failed load left is gone";
    folders.reset();
    EXPECT_FALSE(fs::exists(second->path())) << "and the last one goes with the program";
}

TEST_F(PerUserFoldersTest, AWorkingCopyGoesWhereAFolderTakesIt) {
    // A file where the runtime folder should be sends the copy to the next folder on the list, the
    // player folder.
    WriteFile(root / "run", "not a folder");
    const std::unique_ptr<WorkingCopy> copy = folders->MakeWorkingCopy();
    EXPECT_EQ(copy->path().parent_path(), plan.player);

    const std::unique_ptr<GameFolders> nowhere = MakeSystemFolders(Nowhere());
    // When no folder on the list can hold it, MakeWorkingCopy throws filesystem_error.
    EXPECT_THROW(nowhere->MakeWorkingCopy(), fs::filesystem_error);
}

TEST_F(PerUserFoldersTest, ALevelLoadsFromTheInstalledDataAndLeavesNothingBehind) {
    FakeHost host;
    Game game(host, *folders);
    // Writes level 1 from a one-row grid whose single '*' the test counts as one apple.
    WriteFile(game.LevelPath(1), PackText(ToPlainText(ParseLevelSource(GridSource({"P...*"})))));
    game.LoadLevel(game.LevelPath(1));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(game.state().intApplesLeft, 1);
    // After loading, Media holds only the level file and the runtime folder is empty, so the
    // working copy is gone.
    EXPECT_EQ(Names(root / "Media"), std::vector<std::string>{"1.grb"});
    EXPECT_TRUE(Names(root / "run" / "grubbleton").empty());

    // With nowhere to make a working copy the load fails, and the player is told which folder
    // to mend rather than that the level is damaged.
    const FolderPlan blocked = Nowhere();
    const std::unique_ptr<GameFolders> nowhere = MakeSystemFolders(blocked);
    Game stuck(host, *nowhere);
    stuck.LoadLevel(stuck.LevelPath(1));
    // The message names the first working-copy folder of the blocked plan.
    EXPECT_EQ(host.messages, std::vector<std::string>{messages::LevelNoWorkingCopy(
                                 blocked.workingCopyFolders.front().string())});
}

// On a full disk the player's files keep what they held and a level is not opened; both say
// it is for want of room, and neither leaves a part of a file behind.
TEST_F(PerUserFoldersTest, AFullDiskKeepsThePlayersFilesAndOpensNoLevel) {
    FakeHost host;
    Game game(host, *folders);
    WriteFile(game.LevelPath(1), PackText(ToPlainText(ParseLevelSource(GridSource({"P...*"})))));
    ASSERT_TRUE(folders->WritePlayerFile("Saved.cfg", "\"old\"\r\n"));
    {
        // Within this block, writes are expected to find no room, as IsNoRoom checks below.
        const FullDisk full;
        std::error_code error;
        EXPECT_FALSE(folders->WritePlayerFile("Saved.cfg", "\"new\"\r\n", error));
        EXPECT_TRUE(IsNoRoom(error)) << error.message();
        game.LoadLevel(game.LevelPath(1));
    }
    // The old contents survive and no partial file sits beside them.
    EXPECT_EQ(ReadFile(plan.player / "Saved.cfg"), "\"old\"\r\n");
    EXPECT_EQ(Names(plan.player), std::vector<std::string>{"Saved.cfg"});
    EXPECT_EQ(host.messages, std::vector<std::string>{
                                 messages::LevelNoRoom((root / "run" / "grubbleton").string())});
    EXPECT_TRUE(Names(root / "run" / "grubbleton").empty());
    // No apples means the level was not read at all.
    EXPECT_EQ(game.state().intApplesLeft, 0) << "nothing of the level was read";
}

TEST_F(PerUserFoldersTest, TheStartRemovesOnlyWorkingCopiesLeftLongAgo) {
    fs::create_directories(root / "run" / "grubbleton");
    const fs::path old = root / "run" / "grubbleton" / "_ItLevel-old.grb";
    const fs::path recent = root / "run" / "grubbleton" / "_ItLevel-recent.grb";
    const fs::path other = root / "run" / "grubbleton" / "notes.txt";
    for (const fs::path& file : {old, recent, other}) {
        WriteFile(file, "x");
        // All three files are made two hours old, then recent is moved to a minute ago. Age alone
        // then separates old from recent, and notes.txt shows a file not named like a working copy
        // is kept whatever its age.
        fs::last_write_time(file, fs::file_time_type::clock::now() - 2h);
    }
    fs::last_write_time(recent, fs::file_time_type::clock::now() - 1min);
    folders->RemoveLeftoverWorkingCopy();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(recent)) << "another copy of the game may be loading it";
    EXPECT_TRUE(fs::exists(other));
}

// ReplaceFile over an existing file succeeds. Over a folder, or inside a missing folder, it fails,
// and the count of two entries shows no temporary file was left beside.
TEST(ReplaceFile, AFailedWriteKeepsTheOldFileAndLeavesNothingBeside) {
    const fs::path folder = MakeTempFolder();
    WriteFile(folder / "Saved.cfg", "old");
    ASSERT_TRUE(ReplaceFile(folder / "Saved.cfg", "new"));
    EXPECT_EQ(ReadFile(folder / "Saved.cfg"), "new");
    fs::create_directory(folder / "Config.ini");
    EXPECT_FALSE(ReplaceFile(folder / "Config.ini", "1\r\n"));
    EXPECT_FALSE(ReplaceFile(folder / "missing" / "Config.ini", "1\r\n"));
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    EXPECT_EQ(count, 2u) << "Saved.cfg and the Config.ini folder only";
    fs::remove_all(folder);
}

// ENOSPC, EDQUOT and EFBIG count as no room in both the generic and the system category. The same
// ENOSPC number in iostream_category does not, so the category matters as well as the value.
TEST(ReplaceFile, TellsAWriteThatFoundNoRoomFromOtherFailures) {
    const struct {
        std::error_code error;
        bool noRoom;
    } cases[] = {
        {{ENOSPC, std::generic_category()}, true},  // the disk full
        {{EDQUOT, std::generic_category()}, true},  // the user's quota used up
        {{EFBIG, std::system_category()}, true},    // the file size limit reached
        {{EACCES, std::generic_category()}, false},
        {{EISDIR, std::generic_category()}, false},
        {{}, false},
        {{ENOSPC, std::iostream_category()}, false},  // the same number, not the system's
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNoRoom(c.error), c.noRoom) << c.error.message();
    }
}

TEST(SystemFolders, TheRuntimeFolderMustBeTheUsersAlone) {
    const fs::path folder = MakeTempFolder();
    const FolderFacts facts = SystemFolderFacts();
    // With owner-only permissions the folder counts as private. Adding group read and execute
    // makes it not, and a missing path is never private.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_TRUE(facts.isPrivateFolder(folder));
    fs::permissions(folder, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
    EXPECT_FALSE(facts.isPrivateFolder(folder));
    EXPECT_FALSE(facts.isPrivateFolder(folder / "missing"));
    fs::remove_all(folder);
}

// In the portable layout the one working copy is shared: a second load waits for the first.
TEST(SystemFolders, PortableLoadsTakeTheWorkingCopyInTurn) {
    const fs::path media = MakeTempFolder();
    FolderPlan plan;
    plan.data = plan.player = media;
    const std::unique_ptr<GameFolders> folders = MakeSystemFolders(plan);
    std::atomic<bool> secondHasIt = false;
    std::thread second;
    {
        const std::unique_ptr<WorkingCopy> first = folders->MakeWorkingCopy();
        // The portable layout uses one fixed working-copy name in the media folder.
        EXPECT_EQ(first->path(), media / "_ItLevel.grb");
        second = std::thread([&] {
            const std::unique_ptr<GameFolders> other = MakeSystemFolders(plan);
            const std::unique_ptr<WorkingCopy> copy = other->MakeWorkingCopy();
            secondHasIt = true;
        });
        // Gives the second thread 300 ms; had it not waited, secondHasIt would already be true.
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(secondHasIt) << "the second load did not wait";
    }
    second.join();
    EXPECT_TRUE(secondHasIt);
    fs::remove_all(media);
}

}  // namespace
}  // namespace grb::test
