// A level set shared as one file: what the editor writes reads back the same, and an archive
// that could hurt or mislead is refused before anything of it is written: entries outside the
// set's folder, files a set does not have, files larger than a level, more levels than the set
// names, compressed or damaged entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "LevelSetArchive.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;
using Kind = ArchiveFault::Kind;

const std::vector<SetFile> kTwoLevels = {
    {"Levels.ini", "2\r\n"}, {"1.grb", "первый уровень"}, {"2.grb", "второй уровень"}};

// An archive written as the editor writes it, then changed by `spoil`.
std::string Spoiled(const std::vector<SetFile>& files,
                    const std::function<void(std::string&)>& spoil = {}) {
    std::string archive = PackLevelSetArchive("Набор", files);
    if (spoil) {
        spoil(archive);
    }
    return archive;
}

// Renames an entry in both of its headers, keeping the length.
void Rename(std::string& archive, const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    for (std::size_t at = 0; (at = archive.find(from, at)) != std::string::npos; at += to.size()) {
        archive.replace(at, from.size(), to);
    }
}

TEST(LevelSetArchive, ReadsBackWhatItWrites) {
    std::vector<SetFile> files;
    EXPECT_EQ(ReadLevelSetArchive(PackLevelSetArchive("Мой набор", kTwoLevels), files),
              std::nullopt);
    EXPECT_EQ(files, kTwoLevels);
}

TEST(LevelSetArchive, RefusesWhatNoSetHolds) {
    std::vector<SetFile> threeNamedTwo = kTwoLevels;
    threeNamedTwo.push_back({"3.grb", "лишний"});
    std::vector<SetFile> oneMissing = kTwoLevels;
    oneMissing.pop_back();
    std::vector<SetFile> tooLarge = kTwoLevels;
    tooLarge[1].bytes.assign(kLargestLevelFile + 1, 'x');
    std::vector<SetFile> noCount = kTwoLevels;
    noCount[0].bytes = "уровни";
    const struct {
        const char* name;
        std::string archive;
        Kind kind;
        std::string entry;
    } cases[] = {
        {"a way out of the folder",
         Spoiled(kTwoLevels, [](std::string& a) { Rename(a, "Набор/1.grb", "../../../..1.grb"); }),
         Kind::StrangeEntry, "../../../..1.grb"},
        {"a file a set has not",
         Spoiled(kTwoLevels, [](std::string& a) { Rename(a, "2.grb", "2.exe"); }),
         Kind::StrangeEntry, "Набор/2.exe"},
        {"an absolute name",
         Spoiled(kTwoLevels, [](std::string& a) { Rename(a, "Набор/1.grb", "/etc/passwd.grb1"); }),
         Kind::StrangeEntry, "/etc/passwd.grb1"},
        {"a level beyond the count", Spoiled(threeNamedTwo), Kind::TooManyFiles, "Набор/3.grb"},
        {"a level missing", Spoiled(oneMissing), Kind::MissingLevel, "2.grb"},
        {"a level larger than one can be", Spoiled(tooLarge), Kind::TooLarge, "Набор/1.grb"},
        {"no count", Spoiled(noCount), Kind::NoLevelsIni, ""},
        {"a compressed entry",
         Spoiled(kTwoLevels,
                 [](std::string& a) {
                     // The method of the central directory's first file entry (after the folder's).
                     const std::size_t directory = a.find("PK\x01\x02");
                     const std::size_t second = a.find("PK\x01\x02", directory + 4);
                     a[second + 10] = 8;
                 }),
         Kind::Compressed, "Набор/Levels.ini"},
        {"a damaged entry", Spoiled(kTwoLevels, [](std::string& a) { a[a.find("первый")] ^= 1; }),
         Kind::NotAnArchive, "Набор/1.grb"},
        {"cut short", Spoiled(kTwoLevels, [](std::string& a) { a.resize(a.size() - 30); }),
         Kind::NotAnArchive, ""},
        {"not an archive at all", "Levels.ini\r\n2\r\n", Kind::NotAnArchive, ""},
    };
    for (const auto& c : cases) {
        std::vector<SetFile> files;
        const std::optional<ArchiveFault> fault = ReadLevelSetArchive(c.archive, files);
        ASSERT_TRUE(fault.has_value()) << c.name;
        EXPECT_EQ(fault->kind, c.kind) << c.name;
        EXPECT_EQ(fault->entry, c.entry) << c.name;
        EXPECT_TRUE(files.empty() || fault->kind == Kind::StrangeEntry ||
                    fault->kind == Kind::Compressed || fault->kind == Kind::TooLarge ||
                    fault->kind == Kind::NotAnArchive)
            << c.name;
        EXPECT_FALSE(ArchiveFaultText(*fault, "набор.zip").empty()) << c.name;
    }
}

// Unpacking writes the set's own files into the folder and nothing else anywhere, and then
// checks the set as a folder is checked.
TEST(LevelSetArchive, UnpacksOnlyIntoItsFolder) {
    const fs::path folder = MakeTempFolder();
    const fs::path into = folder / "распаковано";
    fs::create_directories(into);
    WriteFile(folder / "набор.zip", PackLevelSetArchive("Набор", kTwoLevels));
    // The levels are no levels: written, then refused as the game refuses a damaged level.
    const std::optional<std::string> refusal =
        UnpackLevelSetArchive(folder / "набор.zip", into, "набор.zip");
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("уровень №1"), std::string::npos) << *refusal;
    EXPECT_EQ(ReadFile(into / "2.grb"), "второй уровень");

    WriteFile(folder / "плохой.zip", Spoiled(kTwoLevels, [](std::string& a) {
                  Rename(a, "Набор/1.grb", "../../../..1.grb");
              }));
    fs::remove_all(into);
    fs::create_directories(into);
    const std::optional<std::string> bad =
        UnpackLevelSetArchive(folder / "плохой.zip", into, "плохой.zip");
    ASSERT_TRUE(bad.has_value());
    EXPECT_NE(bad->find("«../../../..1.grb»"), std::string::npos) << *bad;
    EXPECT_TRUE(fs::is_empty(into));
    EXPECT_FALSE(fs::exists(folder / "1"));
    std::error_code error;
    fs::remove_all(folder, error);
}

}  // namespace
}  // namespace grb::test
