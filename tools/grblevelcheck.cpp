// grblevelcheck: reports what keeps level files from being played through.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Files.h"
#include "LevelCheck.h"
#include "LevelFile.h"
#include "LevelSetCheck.h"
#include "Settings.h"

namespace {

constexpr const char* kUsage =
    "usage: grblevelcheck FILE|FOLDER...\n"
    "  Each FILE is a grid source, a plain level text or a packed level file (.grb), told\n"
    "  apart by what it holds. A FOLDER is a level set as the game plays it: Levels.ini and\n"
    "  the level files 1.grb up to its count, each checked as a FILE. Prints one line per\n"
    "  problem and exits with 1 when any file has one, 2 when a file cannot be read.\n";

// A level set's folder: what keeps the game from playing it, then each level's problems.
int CheckSetFolder(const std::filesystem::path& folder) {
    const std::vector<grb::LevelSetFault> faults = grb::CheckLevelSetFolder(folder);
    for (const grb::LevelSetFault& fault : faults) {
        std::cout << folder.string() << ": " << grb::LevelSetFaultText(fault) << '\n';
    }
    int status = faults.empty() ? 0 : 1;
    if (!faults.empty() && faults.front().level == 0) {
        return status;  // no count: no levels to look at
    }
    const std::optional<std::int16_t> count = grb::ReadLevelCount(folder);
    for (int level = 1; count && level <= *count; ++level) {
        const std::filesystem::path file = folder / (std::to_string(level) + ".grb");
        const std::optional<std::string> bytes = grb::ReadFileBytes(file);
        if (!bytes) {
            continue;  // told above
        }
        try {
            for (const std::string& problem :
                 grb::CheckLevel(grb::ParseLevelFile(*bytes, true).grid)) {
                std::cout << file.string() << ": " << problem << '\n';
                status = 1;
            }
        } catch (const std::exception&) {
            // told above
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::error_code folderError;
        if (std::filesystem::is_directory(path, folderError)) {
            const int folderStatus = CheckSetFolder(path);
            if (folderStatus > status) {
                status = folderStatus;
            }
            continue;
        }
        std::ifstream in(path, std::ios::binary);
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
