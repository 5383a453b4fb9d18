// A level set's folder as the game plays it: Levels.ini with the number of levels, and the
// packed level files 1.grb up to that number, each readable as a level.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LevelSource.h"

namespace grb {

struct LevelSetFault {
    enum class Kind {
        NoLevelsIni,   // no Levels.ini, or it cannot be read
        BadCount,      // Levels.ini holds no level count of at least one
        MissingLevel,  // a level file up to the count is not there
        DamagedLevel,  // a level file cannot be read as a level
    };
    Kind kind = Kind::NoLevelsIni;
    int level = 0;               // the level's number, for the level kinds
    std::filesystem::path file;  // the file at fault
    std::string reason;          // for a damaged level: the reader's complaint, in words
};

// The set's faults in level order, at most `limit` of them; none when the game can play every
// level of it. The levels that could be read, with their numbers, go to `readable` if given.
std::vector<LevelSetFault> CheckLevelSetFolder(
    const std::filesystem::path& folder, std::size_t limit = 50,
    std::vector<std::pair<int, LevelGrid>>* readable = nullptr);

// The fault in a line, for the tools: "3.grb: файла нет (уровень №3)".
std::string LevelSetFaultText(const LevelSetFault& fault);

// Why the game cannot play the set in `folder`, in the game's words, naming the first faulty
// level and calling the set `shown`; nullopt when it can.
std::optional<std::string> LevelSetRefusal(const std::filesystem::path& folder,
                                           const std::string& shown);

}  // namespace grb
