// grbsolve: finds a winning key script for a level and prints it in grbsim's script format.
#include <cstdio>
#include <iostream>
#include <string>

#include "FolderChoice.h"
#include "Solver.h"

int main(int argc, char** argv) {
    grb::SolveOptions options;
    options.media = grb::ChooseGameFolders()->DataFolder();
    int level = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--media" && i + 1 < argc) {
            options.media = argv[++i];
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
            std::cerr
                << "usage: grbsolve [--media DIR] [--max-states N] [--weight W] [--trace] LEVEL\n";
            return 2;
        }
    }
    if (level <= 0) {
        std::cerr
            << "usage: grbsolve [--media DIR] [--max-states N] [--weight W] [--trace] LEVEL\n";
        return 2;
    }
    options.level = level;
    const grb::SolveResult result = grb::SolveLevel(options);
    std::fprintf(stderr, "grbsolve: level %d %s in %.2f s, %zu states, %zu key ticks\n", level,
                 result.solved ? "solved" : "NOT solved", result.seconds, result.statesExplored,
                 result.keys.size());
    if (!result.solved) {
        return 1;
    }
    std::cout << grb::SolutionScript(level, result.keys);
    return 0;
}
