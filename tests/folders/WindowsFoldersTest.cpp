// The game's folders on Windows: where an unpacked and an installed game keep the player's
// files, and the system's own answers for folders named in Russian.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "Files.h"
#include "FolderChoice.h"

namespace grb {
namespace {

namespace fs = std::filesystem;

// Builds the path from a UTF-8 literal; the char8_t constructor reads it as UTF-8, so Cyrillic
// names become the matching wide native string on Windows.
fs::path Path(const char8_t* text) {
    return fs::path(text);
}

// A made-up Windows: which folders exist and are writable, and the variables (UTF-8).
struct FakeWindows {
    // Native wide paths compared as exact strings: a path spelled with other case or separators is
    // not a folder here unless inserted in that spelling.
    std::set<std::wstring> folders;
    std::set<std::wstring> writable;
    // Environment variable names mapped to UTF-8 values; a test may replace the whole map to drop
    // variables or make them relative.
    std::map<std::string, std::string> variables = {
        {"ProgramFiles", "C:\\Program Files"},
        {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
        {"APPDATA", "C:\\users\\\xd0\x90\xd0\xbd\xd1\x8f\\AppData\\Roaming"},  // Аня
        {"TEMP", "C:\\users\\\xd0\x90\xd0\xbd\xd1\x8f\\Temp"},
    };

    // The lambdas capture `this`, so this FakeWindows must outlive the FolderFacts it returns. The
    // home folder is fixed, and no folder ever counts as private.
    FolderFacts Facts(const fs::path& program) const {
        FolderFacts facts;
        facts.programFolder = program;
        // A name absent from the map answers nullopt, as an unset variable does.
        facts.environment = [this](const char* name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            if (found == variables.end()) {
                return std::nullopt;
            }
            return found->second;
        };
        facts.home = L"C:\\users\\Anna";
        facts.isFolder = [this](const fs::path& p) { return folders.count(p.native()) > 0; };
        facts.isWritable = [this](const fs::path& p) { return writable.count(p.native()) > 0; };
        facts.isPrivateFolder = [](const fs::path&) { return false; };
        return facts;
    }
};

// One layout case: the program folder, whether its Media folder is writable, and the layout
// PlanFolders must choose.
struct WindowsPlanCase {
    const char* name;
    fs::path program;
    bool mediaWritable;
    FolderLayout layout;
};

// The last case shows that Program Files must match a whole folder name: a folder that merely
// starts with the same letters stays Portable.
TEST(WindowsFolderPlan, KeepsAnInstalledGamesMediaAsShipped) {
    using enum FolderLayout;
    const WindowsPlanCase cases[] = {
        {"an unpacked zip on the desktop", Path(u8"C:\\users\\Аня\\Desktop\\Игра Grubbleton"), true,
         Portable},
        {"an unpacked copy on a read-only disc", L"D:\\Grubbleton", false, PerUser},
        // Installed: the Media folder stays as shipped even where the player may write there.
        {"installed in Program Files", L"C:\\Program Files\\Grubbleton", true, PerUser},
        {"installed, the folder spelled in other case", L"c:\\PROGRAM FILES\\Grubbleton", true,
         PerUser},
        {"installed in a Russian folder under Program Files",
         Path(u8"C:\\Program Files\\Игры и забавы\\Grubbleton"), true, PerUser},
        {"installed as a 32-bit program", L"C:\\Program Files (x86)\\Grubbleton", true, PerUser},
        {"a folder whose name only begins like Program Files", L"C:\\Program Files Old\\Game", true,
         Portable},
    };
    // Each case gets a fresh FakeWindows in which only the program's Media folder exists, writable
    // just when the case says so.
    for (const WindowsPlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindows system;
        const fs::path media = c.program / "Media";
        system.folders.insert(media.native());
        if (c.mediaWritable) {
            system.writable.insert(media.native());
        }
        const FolderPlan plan = PlanFolders(system.Facts(c.program));
        EXPECT_EQ(plan.layout, c.layout);
        EXPECT_EQ(plan.data, media);
        // Portable keeps the player's files in Media itself; PerUser puts them under APPDATA, with
        // working copies tried first in TEMP and then in the player folder.
        if (c.layout == Portable) {
            EXPECT_EQ(plan.player, media);
        } else {
            EXPECT_EQ(plan.player, Path(u8"C:\\users\\Аня\\AppData\\Roaming\\Grubbleton"));
            // Asserted rather than expected, so the two indexings below never run past the end.
            ASSERT_EQ(plan.workingCopyFolders.size(), 2u);
            EXPECT_EQ(plan.workingCopyFolders[0], Path(u8"C:\\users\\Аня\\Temp\\Grubbleton"));
            EXPECT_EQ(plan.workingCopyFolders[1], plan.player);
        }
    }
}

// APPDATA is relative here, so the plan falls back to the home folder's AppData\Roaming. TEMP is
// unset, which leaves the player folder as the only working-copy folder.
TEST(WindowsFolderPlan, FallsBackWhereTheVariablesAreMissingOrRelative) {
    FakeWindows system;
    system.variables = {{"ProgramFiles", "C:\\Program Files"}, {"APPDATA", "Roaming"}};
    const fs::path program = L"C:\\Program Files\\Grubbleton";
    system.folders.insert((program / "Media").native());
    const FolderPlan plan = PlanFolders(system.Facts(program));
    EXPECT_EQ(plan.player, fs::path(L"C:\\users\\Anna\\AppData\\Roaming\\Grubbleton"));
    ASSERT_EQ(plan.workingCopyFolders.size(), 1u);
    EXPECT_EQ(plan.workingCopyFolders[0], plan.player);
}

// An explicit media folder is used for both data and player files and is Portable when writable,
// even though the program sits under Program Files.
TEST(WindowsFolderPlan, NamedMediaFolderIsUsedAsItIs) {
    FakeWindows system;
    FolderFacts facts = system.Facts(L"C:\\Program Files\\Grubbleton");
    facts.media = L"D:\\levels\\Media";
    system.folders.insert(L"D:\\levels\\Media");
    system.writable.insert(L"D:\\levels\\Media");
    const FolderPlan plan = PlanFolders(facts);
    EXPECT_EQ(plan.layout, FolderLayout::Portable);
    EXPECT_EQ(plan.player, fs::path(L"D:\\levels\\Media"));
}

// The system's own answers, in a folder named in Russian with a space.
class WindowsSystemFolders : public ::testing::Test {
protected:
    // The random seed keeps runs with different seeds apart; remove_all first clears anything left
    // by an earlier run with the same seed.
    void SetUp() override {
        folder_ = fs::temp_directory_path() / Path(u8"Грабблтон тест") /
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Media");
    }
    // Removes the Cyrillic-named parent and every seed's folder in it; the error_code overload
    // keeps a failed removal from throwing.
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_.parent_path(), error);
    }
    fs::path folder_;
};

TEST_F(WindowsSystemFolders, AnswerInWideCharacters) {
    const FolderFacts facts = SystemFolderFacts();
    EXPECT_TRUE(facts.programFolder.is_absolute());
    EXPECT_TRUE(fs::exists(facts.programFolder));
    const std::optional<std::string> appData = facts.environment("APPDATA");
    ASSERT_TRUE(appData.has_value());
    // The value is UTF-8, so it is turned into a u8string before becoming a path; a plain
    // std::string would be read in the system's narrow code page instead.
    EXPECT_TRUE(fs::path(std::u8string(appData->begin(), appData->end())).is_absolute());
    EXPECT_TRUE(facts.isFolder(folder_ / "Media"));
    EXPECT_TRUE(facts.isWritable(folder_ / "Media"));
    EXPECT_FALSE(facts.isWritable(folder_ / "missing"));
    // The probe leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(folder_ / "Media"));
    // The helper is expected beside the program, with the .exe suffix added.
    EXPECT_EQ(HelperProgram("grbmodeguard"), facts.programFolder / "grbmodeguard.exe");
}

TEST_F(WindowsSystemFolders, WriteAndReadThePlayersFilesInARussianFolder) {
    FolderPlan plan;
    plan.data = folder_ / "Media";
    plan.player = folder_ / Path(u8"Игрок") / "Grubbleton";
    plan.layout = FolderLayout::PerUser;
    plan.workingCopyFolders = {folder_ / Path(u8"Временные файлы")};
    const std::unique_ptr<GameFolders> folders = MakeSystemFolders(plan);
    ASSERT_TRUE(folders->MakePlayerFolder());
    // Writing the same file twice checks that a replacement fully overwrites the old contents; the
    // directory count below shows that no temporary file is left next to it.
    ASSERT_TRUE(folders->WritePlayerFile("Saved.cfg", "12\r\n"));
    EXPECT_EQ(ReadFileBytes(plan.player / "Saved.cfg"), std::optional<std::string>("12\r\n"));
    ASSERT_TRUE(folders->WritePlayerFile("Saved.cfg", "13\r\n"));
    EXPECT_EQ(ReadFileBytes(plan.player / "Saved.cfg"), std::optional<std::string>("13\r\n"));
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(plan.player), fs::directory_iterator()), 1);

    // Each load gets a new private file; the one a failed load left is removed by the next.
    const std::unique_ptr<WorkingCopy> first = folders->MakeWorkingCopy();
    // A working copy goes in the first working-copy folder of the plan.
    EXPECT_EQ(first->path().parent_path(), plan.workingCopyFolders[0]);
    EXPECT_TRUE(fs::exists(first->path()));
    // Making the second copy deletes the first one's file even while `first` is still held, as the
    // next load does with a file a failed load left.
    const std::unique_ptr<WorkingCopy> second = folders->MakeWorkingCopy();
    EXPECT_NE(first->path(), second->path());
    EXPECT_FALSE(fs::exists(first->path()));
    EXPECT_TRUE(fs::exists(second->path()));
}

// Portable plan with no working-copy folders, so the working copy has the fixed name
// kWorkingCopyName inside Media.
TEST_F(WindowsSystemFolders, PortableWorkingCopyIsLockedWhileALoadHoldsIt) {
    FolderPlan plan;
    plan.data = folder_ / "Media";
    plan.player = plan.data;
    const std::unique_ptr<GameFolders> folders = MakeSystemFolders(plan);
    const fs::path leftover = plan.data / std::string(kWorkingCopyName);
    // A leftover file at that name is written first; MakeWorkingCopy then takes over that same
    // path.
    ASSERT_TRUE(folders->WritePlayerFile(kWorkingCopyName, "left"));
    {
        const std::unique_ptr<WorkingCopy> held = folders->MakeWorkingCopy();
        EXPECT_EQ(held->path(), leftover);
        // Another load owns the working copy: the clean-up at start leaves it alone.
        const std::unique_ptr<GameFolders> other = MakeSystemFolders(plan);
        // While `held` lives, a second GameFolders' clean-up must not delete the file it holds.
        other->RemoveLeftoverWorkingCopy();
        EXPECT_TRUE(fs::exists(leftover));
    }
    // `held` went out of scope at the closing brace, so the clean-up may now remove the file.
    folders->RemoveLeftoverWorkingCopy();
    EXPECT_FALSE(fs::exists(leftover));
}

}  // namespace
}  // namespace grb

#endif  // _WIN32
