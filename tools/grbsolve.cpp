// grbsolve: finds a winning key script for a level and prints it in grbsim's script format.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "Files.h"
#include "FolderChoice.h"
#include "LevelFile.h"
#include "Solver.h"

namespace {

constexpr const char* kUsage =
    "usage: grbsolve [--media DIR] [--max-states N] [--weight W] [--trace] LEVEL\n";

}  // namespace

int main(int argc, char** argv) {
    grb::SolveOptions options;
    // The data the game reads, found from the program's own place unless named.
    std::filesystem::path media = grb::ChooseGameFolders()->DataFolder();
    int level = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--media" && i + 1 < argc) {
            media = argv[++i];
        } else if (arg == "--max-states" && i + 1 < argc) {
            options.maxStates = std::stoul(argv[++i]);
        } else if (arg == "--weight" && i + 1 < argc) {
            options.weight = std::stod(argv[++i]);
        } else if (arg == "--trace") {
            options.trace = stderr;
        } else if (level == 0 && !arg.empty() &&
                   arg.find_first_not_of("0123456789") == std::string::npos) {
            level = std::stoi(arg);
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (level <= 0) {
        std::cerr << kUsage;
        return 2;
    }
    // The level as the game reads it from its Media folder.
    const std::filesystem::path path = media / (std::to_string(level) + ".grb");
    grb::LevelGrid grid;
    try {
        const std::optional<std::string> bytes = grb::ReadFileBytes(path);
        if (!bytes) {
            throw std::invalid_argument("cannot read the level file");
        }
        grid = grb::ParseLevelFile(*bytes, true).grid;
    } catch (const std::invalid_argument& error) {
        std::cerr << "grbsolve: " << path.string() << ": " << error.what() << "\n";
        return 2;
    }
    const grb::SolveResult result = grb::SolveLevel(grid, options);
    std::fprintf(stderr, "grbsolve: level %d %s in %.2f s, %zu states, %zu key ticks\n", level,
                 result.solved ? "solved" : "NOT solved", result.seconds, result.statesExplored,
                 result.keys.size());
    if (!result.solved) {
        return 1;
    }
    std::cout << grb::SolutionScript(level, result.keys);
    return 0;
}
