// grblevelcheck: reports what keeps level files from being played through.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LevelCheck.h"
#include "LevelFile.h"
#include "LevelLikeness.h"
#include "LevelSetCheck.h"
#include "ProgramArguments.h"

namespace {

constexpr const char* kUsage =
    "usage: grblevelcheck FILE|FOLDER...\n"
    "       grblevelcheck --alike[=SHARE] FILE...\n"
    "  Each FILE is a grid source, a plain level text or a packed level file (.grb), told\n"
    "  apart by what it holds. A FOLDER is a level set as the game plays it: Levels.ini and\n"
    "  the level files 1.grb up to its count, each checked as a FILE. Prints one line per\n"
    "  problem and exits with 1 when any file has one, 2 when a file cannot be read.\n"
    "  --alike  instead lists the pairs of FILEs that are near-duplicates: at least SHARE\n"
    "           (default 0.90) of the cells, figures included, the same, one of the two\n"
    "           mirrored if that matches better; the most alike first. Exits with 1 when\n"
    "           there is such a pair.\n";

// A level set's folder: what keeps the game from playing it, then each level's problems.
int CheckSetFolder(const std::filesystem::path& folder) {
    std::vector<std::pair<int, grb::LevelGrid>> levels;
    const std::vector<grb::LevelSetFault> faults =
        grb::CheckLevelSetFolder(folder, std::size_t{50}, &levels);
    for (const grb::LevelSetFault& fault : faults) {
        std::cout << grb::Utf8FromPath(folder) << ": " << grb::LevelSetFaultText(fault) << '\n';
    }
    int status = faults.empty() ? 0 : 1;
    for (const auto& [number, grid] : levels) {
        const std::filesystem::path file = folder / (std::to_string(number) + ".grb");
        for (const std::string& problem : grb::CheckLevel(grid)) {
            std::cout << grb::Utf8FromPath(file) << ": " << problem << '\n';
            status = 1;
        }
    }
    return status;
}

// The level in a file, or nothing after saying why it cannot be had.
std::optional<grb::LevelGrid> ReadLevel(const std::string& path) {
    std::ifstream in(grb::PathFromUtf8(path), std::ios::binary);
    if (!in) {
        std::cerr << "grblevelcheck: " << path << ": cannot open\n";
        return std::nullopt;
    }
    const std::string text(std::istreambuf_iterator<char>(in), {});
    try {
        return grb::ParseAnyLevelFile(text).grid;
    } catch (const std::exception& error) {
        std::cerr << "grblevelcheck: " << path << ": unreadable: " << error.what() << '\n';
        return std::nullopt;
    }
}

// --alike: the near-duplicate pairs among the files, one line each.
int ReportAlikePairs(const std::vector<std::string>& paths, double threshold) {
    std::vector<grb::LevelGrid> levels;
    for (const std::string& path : paths) {
        std::optional<grb::LevelGrid> level = ReadLevel(path);
        if (!level) {
            return 2;
        }
        levels.push_back(std::move(*level));
    }
    const std::vector<grb::AlikePair> pairs = grb::FindAlikePairs(levels, threshold);
    constexpr int kCells = grb::kColumns * grb::kRows;
    for (const grb::AlikePair& pair : pairs) {
        std::cout << paths[pair.first] << " and " << paths[pair.second] << ": "
                  << kCells - pair.likeness.sameCells << " of " << kCells << " cells differ"
                  << (pair.likeness.mirrored ? ", one mirrored" : "") << '\n';
    }
    return pairs.empty() ? 0 : 1;
}

// The share of --alike or --alike=SHARE; nothing for any other argument or a bad share.
std::optional<double> AlikeOption(const std::string& argument) {
    const std::string option = "--alike";
    if (argument == option) {
        return grb::kNearDuplicateShare;
    }
    if (argument.rfind(option + "=", 0) != 0) {
        return std::nullopt;
    }
    try {
        std::size_t end = 0;
        const std::string text = argument.substr(option.size() + 1);
        const double share = std::stod(text, &end);
        if (end == text.size() && share >= 0.0 && share <= 1.0) {
            return share;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = grb::ProgramArguments(argc, argv);
    if (args.size() < 2) {
        std::cerr << kUsage;
        return 2;
    }
    if (const std::string& first = args[1]; first.rfind("--alike", 0) == 0) {
        const std::optional<double> threshold = AlikeOption(first);
        if (!threshold || args.size() < 3) {
            std::cerr << kUsage;
            return 2;
        }
        return ReportAlikePairs(std::vector<std::string>(args.begin() + 2, args.end()), *threshold);
    }
    int status = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& path = args[i];
        std::error_code folderError;
        if (std::filesystem::is_directory(grb::PathFromUtf8(path), folderError)) {
            const int folderStatus = CheckSetFolder(grb::PathFromUtf8(path));
            if (folderStatus > status) {
                status = folderStatus;
            }
            continue;
        }
        std::ifstream in(grb::PathFromUtf8(path), std::ios::binary);
        if (!in) {
            std::cerr << "grblevelcheck: " << path << ": cannot open\n";
            status = 2;
            continue;
        }
        const std::string text(std::istreambuf_iterator<char>(in), {});
        std::vector<std::string> problems;
        try {
            problems = grb::CheckLevel(grb::ParseAnyLevelFile(text).grid);
        } catch (const std::exception& error) {
            problems.push_back(std::string("unreadable: ") + error.what());
        }
        for (const std::string& problem : problems) {
            std::cout << path << ": " << problem << '\n';
        }
        if (!problems.empty() && status == 0) {
            status = 1;
        }
    }
    return status;
}
