// A level set as one file to share: a ZIP archive of the set's folder, Levels.ini and the level
// files 1.grb up to its count, stored as they are. What an archive holds is checked before
// anything of it is used: every entry one of the set's own files, none larger than a level can
// be, no more of them than the set names.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grb {

// A file of a set: its name in the set's folder ("Levels.ini", "3.grb") and its bytes.
struct SetFile {
    std::string name;
    std::string bytes;
    bool operator==(const SetFile&) const = default;
};

// The largest level file a set may hold: the editor's are a few hundred bytes, and a level with
// thousands of enemies stays below it.
inline constexpr std::size_t kLargestLevelFile = 64 * 1024;
inline constexpr std::size_t kLargestLevelsIni = 1024;

// The archive of the files, under a folder named `folder` inside it (UTF-8), as ZIP tools and
// the desktop's file managers open it.
std::string PackLevelSetArchive(const std::string& folder, const std::vector<SetFile>& files);

struct ArchiveFault {
    enum class Kind {
        NotAnArchive,  // no ZIP archive, or one cut short or damaged
        Compressed,    // an entry packed in a way other than stored
        StrangeEntry,  // a name that is none of a set's files, or leads out of its folder
        TooLarge,      // an entry larger than a set's file can be
        NoLevelsIni,   // no Levels.ini with a level count of at least 1
        TooManyFiles,  // a file beyond the levels the set names, or one twice
        MissingLevel,  // a level up to the count is not there
    };
    Kind kind = Kind::NotAnArchive;
    std::string entry;  // the entry at fault, if any
};

// The set's files read from an archive's bytes, each checked, or the first fault found.
std::optional<ArchiveFault> ReadLevelSetArchive(std::string_view archive,
                                                std::vector<SetFile>& files);

// Why a set in an archive cannot be played, in the game's words, calling the archive `shown`.
std::string ArchiveFaultText(const ArchiveFault& fault, const std::string& shown);

// The largest archive read: a set of many levels stays far below it.
inline constexpr std::size_t kLargestArchive = 64 * 1024 * 1024;

// Reads the set's archive, checks it, and writes its files into the folder `into` (which must
// exist); then the set in `into` is checked as a folder is. The game's words for why it cannot
// be played, calling the archive `shown`, or nothing when it can.
std::optional<std::string> UnpackLevelSetArchive(const std::filesystem::path& archive,
                                                 const std::filesystem::path& into,
                                                 const std::string& shown);

}  // namespace grb
