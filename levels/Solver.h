// The level solver: searches for key presses that win a level, playing through the game's own
// rules in virtual time, and writes them as a grbsim script.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "LevelSource.h"
#include "VirtualPlay.h"

namespace grb {

// The search's budget is the time it may take, the positions it may play, or both: it ends
// undecided when the first of them runs out. Its rounds share it in passes of growing length
// (Solver.cpp), and a round that ends early leaves the rest of its share to the later ones.
// Time suits a person waiting for an answer, whatever the machine; a count of positions gives
// the same answer on every machine and in every run (PositionBudget), which tests and figures
// that are compared over time need.
struct SolveOptions {
    float clock = kDefaultStartClock;  // as grbsim's --clock
    double maxSeconds = 5.0;           // wall-clock seconds from the call; 0 for no limit
    std::size_t maxStates = 0;         // positions played at most; 0 for no limit
    double weight = 1.5;               // how much the distance left counts against the steps taken
    int maxSteps = 5000;               // player ticks
    // The memory the search may hold at once: the positions, the list of them, the set of
    // those seen and the queue still to play. The editor runs the solver beside the game.
    std::size_t maxBytes = std::size_t{256} << 20;
    // Play as a hesitating player: the key of every fifth player tick (the 5th, 10th, 15th and
    // so on, the first tick of the level counting as 1) is not heard. A level won this way has
    // room for a player's mistakes; one won only without it needs every key on its tick.
    bool handicap = false;
    std::FILE* trace = nullptr;  // where to tell each better position found, if anywhere
    // Set from another thread to stop the search early.
    const std::atomic<bool>* cancel = nullptr;
    // Told now and then, on the solving thread, the share of the budget spent so far (0 to 1:
    // of the time, the positions or whichever is further spent) and the positions played.
    std::function<void(double spent, std::size_t statesExplored)> progress;
};

// The default options with a budget of `positions` and no time limit.
SolveOptions PositionBudget(std::size_t positions);

struct SolveResult {
    bool solved = false;
    bool cancelled = false;
    // No win exists: the level checks rule one out (ruledOut), or the search that tells every
    // position apart and keeps every dig played out every position there is, with none left
    // out for the step limit or for memory.
    bool impossible = false;
    // The check's problem that rules a win out (ProblemRulingOutAWin), found before any search.
    std::optional<LevelProblem> ruledOut;
    bool outOfMemory = false;  // stopped at maxBytes, not decided
    bool outOfTime = false;    // stopped at maxSeconds, not decided
    std::vector<int> keys;     // the key pressed before each player tick, 0 for none
    std::size_t statesExplored = 0;
    double seconds = 0.0;
    std::size_t peakBytes = 0;  // the most the search held at once, as counted against maxBytes
};

// Searches for a win of `level` as grbsim plays it after "level N" (any N), unless the level
// checks already prove there is none. A level whose player or enemies are off the cells is not
// solved (nor proven impossible).
SolveResult SolveLevel(const LevelGrid& level, const SolveOptions& options);

// The grbsim script for the key presses: "level N", then each press and the waits between.
std::string SolutionScript(int level, const std::vector<int>& keys);

}  // namespace grb
