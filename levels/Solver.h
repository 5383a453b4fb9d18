// The level solver: searches for key presses that win a level, playing through the game's own
// rules in virtual time, and writes them as a grbsim script.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "LevelSource.h"
#include "VirtualPlay.h"

namespace grb {

struct SolveOptions {
    float clock = kDefaultStartClock;   // as grbsim's --clock
    std::size_t maxStates = 3'000'000;  // positions played at most
    double weight = 1.5;                // how much the distance left counts against the steps taken
    int maxSteps = 5000;                // player ticks
    std::FILE* trace = nullptr;         // where to tell each better position found, if anywhere
    // Set from another thread to stop the search early.
    const std::atomic<bool>* cancel = nullptr;
    // Told the positions played so far, now and then, on the solving thread.
    std::function<void(std::size_t statesExplored)> progress;
};

struct SolveResult {
    bool solved = false;
    bool cancelled = false;
    std::vector<int> keys;  // the key pressed before each player tick, 0 for none
    std::size_t statesExplored = 0;
    double seconds = 0.0;
};

// Searches for a win of `level` as grbsim plays it after "level N" (any N). A level whose
// player or enemies are off the cells is not solved.
SolveResult SolveLevel(const LevelGrid& level, const SolveOptions& options);

// The grbsim script for the key presses: "level N", then each press and the waits between.
std::string SolutionScript(int level, const std::vector<int>& keys);

}  // namespace grb
