// The level solver: searches for key presses that win a level, playing through the same rules
// as the game in virtual time, and writes them as a grbsim script.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace grb {

struct SolveOptions {
    std::filesystem::path media;
    int level = 1;
    std::uint64_t seed = 1;  // as grbsim's --seed
    float clock = 36000.0f;  // as grbsim's --clock
    std::size_t maxStates = 3'000'000;
    double weight = 3.0;         // how much the distance left counts against the steps taken
    int maxSteps = 5000;         // player ticks
    std::FILE* trace = nullptr;  // where to tell each better position found, if anywhere
};

struct SolveResult {
    bool solved = false;
    std::vector<int> keys;  // the key pressed before each player tick, 0 for none
    std::size_t statesExplored = 0;
    double seconds = 0.0;
};

SolveResult SolveLevel(const SolveOptions& options);

// The grbsim script for the key presses: "level N", then each press and the waits between.
std::string SolutionScript(int level, const std::vector<int>& keys);

}  // namespace grb
