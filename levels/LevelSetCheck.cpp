// A level set's folder as the game plays it: Levels.ini with the number of levels, and the
// packed level files 1.grb up to that number, each readable as a level.
#include "LevelSetCheck.h"

#include <exception>
#include <optional>
#include <system_error>

#include "Files.h"
#include "LevelFile.h"
#include "LevelFormatError.h"
#include "LevelTexts.h"
#include "Settings.h"
#include "Texts.h"

namespace grb {

namespace fs = std::filesystem;

// Stops at the first fault that leaves nothing to check (Levels.ini or its count). After that it
// gathers one fault per faulty level, so a maintainer can see several broken levels of one set in
// one run.
std::vector<LevelSetFault> CheckLevelSetFolder(const fs::path& folder, std::size_t limit,
                                               std::vector<std::pair<int, LevelGrid>>* readable) {
    std::vector<LevelSetFault> faults;
    const fs::path ini = folder / "Levels.ini";
    std::error_code error;
    // Both checks are needed: the type check refuses a folder or other non-file named Levels.ini,
    // and the read refuses a file that exists but cannot be opened. The error_code overload keeps
    // is_regular_file from throwing on an unreachable path.
    if (!fs::is_regular_file(ini, error) || !ReadFileBytes(ini)) {
        // Level 0 and an empty reason, since this fault belongs to no level.
        faults.push_back({LevelSetFault::Kind::NoLevelsIni, 0, ini, {}});
        return faults;
    }
    // Read as the game reads it.
    const std::optional<std::int16_t> count = ReadLevelCount(folder);
    // A missing count and a count of zero or below are one fault: with no level to read there is
    // nothing further to check.
    if (!count || *count < 1) {
        faults.push_back({LevelSetFault::Kind::BadCount, 0, ini, {}});
        return faults;
    }
    // The limit is tested before each level, so no more than `limit` faults are returned. With
    // limit 1 the loop ends at the first faulty level. The count is 16-bit, so at most 32767 files
    // are looked at.
    for (int level = 1; level <= *count && faults.size() < limit; ++level) {
        const fs::path file = folder / (std::to_string(level) + ".grb");
        const std::optional<std::string> bytes = ReadFileBytes(file);
        if (!bytes) {
            faults.push_back({LevelSetFault::Kind::MissingLevel, level, file, {}});
            // A missing file does not end the check; later levels are still read.
            continue;
        }
        try {
            // The grid is handed to `readable` only after the whole file has parsed, so that list
            // holds just the good levels, in ascending number.
            LevelGrid grid = ParseLevelFile(*bytes, true).grid;
            if (readable != nullptr) {
                readable->emplace_back(level, std::move(grid));
            }
        } catch (const LevelFormatError& failure) {
            // A format error gets the reader's complaint in the game's words; any other exception
            // keeps at most 200 printable characters of its message.
            faults.push_back(
                {LevelSetFault::Kind::DamagedLevel, level, file, DescribeFormatFault(failure)});
        } catch (const std::exception& failure) {
            faults.push_back({LevelSetFault::Kind::DamagedLevel, level, file,
                              PrintableExcerpt(failure.what(), 200)});
        }
    }
    return faults;
}

std::string LevelSetFaultText(const LevelSetFault& fault) {
    // Only the file's own name, not its folder, goes into the line.
    const std::string name = fault.file.filename().string();
    switch (fault.kind) {
        case LevelSetFault::Kind::NoLevelsIni:
            return FillIn(Translate("LevelSet", "%1: файла нет или он не читается"), {name});
        case LevelSetFault::Kind::BadCount:
            return FillIn(Translate("LevelSet", "%1: нет числа уровней (от 1 и больше)"), {name});
        case LevelSetFault::Kind::MissingLevel:
            return FillIn(Translate("LevelSet", "%1: файла нет (уровень №%2)"),
                          {name, std::to_string(fault.level)});
        case LevelSetFault::Kind::DamagedLevel:
            return FillIn(Translate("LevelSet", "%1: повреждён: %2"), {name, fault.reason});
    }
    // Reached only for a kind outside the enum.
    return name;
}

std::optional<std::string> LevelSetRefusal(const std::filesystem::path& folder,
                                           const std::string& shown) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return FillIn(Translate("LevelSet", "Набор уровней не открыть: папки «%1» нет."), {shown});
    }
    // A limit of 1 is enough, since only the first fault is put into words; later levels are not
    // read at all.
    const std::vector<LevelSetFault> faults = CheckLevelSetFolder(folder, 1);
    if (faults.empty()) {
        return std::nullopt;
    }
    const LevelSetFault& fault = faults.front();
    // For the Levels.ini kinds this is "0" but goes unused.
    const std::string level = std::to_string(fault.level);
    switch (fault.kind) {
        case LevelSetFault::Kind::NoLevelsIni:
            return FillIn(Translate("LevelSet",
                                    "Набор уровней «%1» не открыть: в папке нет "
                                    "файла Levels.ini с числом уровней."),
                          {shown});
        case LevelSetFault::Kind::BadCount:
            return FillIn(Translate("LevelSet",
                                    "Набор уровней «%1» не открыть: в файле "
                                    "Levels.ini нет числа уровней (от 1 и больше)."),
                          {shown});
        case LevelSetFault::Kind::MissingLevel:
            return FillIn(Translate("LevelSet",
                                    "Набор уровней «%1» неполон: нет уровня №%2 "
                                    "(файла %2.grb)."),
                          {shown, level});
        case LevelSetFault::Kind::DamagedLevel:
            return FillIn(Translate("LevelSet",
                                    "Набор уровней «%1» не открыть: уровень №%2 "
                                    "(файл %2.grb) повреждён."),
                          {shown, level});
    }
    // Reached only for a kind outside the enum, so such a set would count as playable.
    return std::nullopt;
}

}  // namespace grb
