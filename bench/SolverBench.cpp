// Benchmarks of the level solver with its default budget (time and memory): each shipped level
// proven, and all of them in one go with the worst level and the total; the same for the tuning
// and the two held-out sets in bench/levels, and the shipped levels with the handicap.
// scripts/solver-figures.sh gives the same figures per level through grbsolve and grbsim.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "LevelSource.h"
#include "Solver.h"

namespace grb {
namespace {

namespace fs = std::filesystem;

struct ShippedLevel {
    int number;  // in its folder's order, from 1
    std::string name;
    LevelGrid grid;
};

// The level sources of a folder, shipped ones by number, others by name.
std::vector<ShippedLevel> LevelsIn(const fs::path& folder) {
    std::vector<ShippedLevel> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        found.push_back({0, entry.path().stem().string(), ParseLevelSource(text)});
    }
    const auto key = [](const ShippedLevel& level) {
        const bool number = level.name.find_first_not_of("0123456789") == std::string::npos;
        return std::make_pair(number ? std::stoi(level.name) : 1 << 20, level.name);
    };
    std::sort(found.begin(), found.end(),
              [&](const ShippedLevel& a, const ShippedLevel& b) { return key(a) < key(b); });
    for (std::size_t i = 0; i < found.size(); ++i) {
        found[i].number = static_cast<int>(i) + 1;
    }
    return found;
}

// The level sources shipped in assets/levels, by number.
const std::vector<ShippedLevel>& ShippedLevels() {
    static const std::vector<ShippedLevel> levels = LevelsIn(GRB_LEVELS_DIR);
    return levels;
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_ProveLevel(benchmark::State& state) {
    const ShippedLevel& level = ShippedLevels()[static_cast<std::size_t>(state.range(0) - 1)];
    SolveResult result;
    for (auto _ : state) {
        result = SolveLevel(level.grid, SolveOptions{});
        benchmark::DoNotOptimize(result.keys.data());
    }
    if (!result.solved) {
        state.SkipWithError("not solved");
    }
    state.counters["positions"] = static_cast<double>(result.statesExplored);
    state.counters["ticks"] = static_cast<double>(result.keys.size());
    state.counters["peak_MiB"] = static_cast<double>(result.peakBytes) / (1 << 20);
}
BENCHMARK(BM_ProveLevel)->DenseRange(1, 22)->Unit(benchmark::kMillisecond);

// Every level of a set in turn: the share proven (a level proven impossible counts as settled,
// not proven), the worst level's time and the total, in seconds, both as the wall clock and as
// the processor time this process was given, and the most memory one search held.
void ProveAll(benchmark::State& state, const std::vector<ShippedLevel>& levels, bool handicap) {
    double worstWall = 0.0;
    double worstCpu = 0.0;
    double totalWall = 0.0;
    double totalCpu = 0.0;
    int worstLevel = 0;
    std::size_t proven = 0;
    std::size_t impossible = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        worstWall = worstCpu = totalWall = totalCpu = 0.0;
        proven = impossible = peak = 0;
        for (const ShippedLevel& level : levels) {
            SolveOptions options;
            options.handicap = handicap;
            const double cpu = CpuSeconds();
            const auto wall = std::chrono::steady_clock::now();
            const SolveResult result = SolveLevel(level.grid, options);
            const double wallSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
            const double cpuSeconds = CpuSeconds() - cpu;
            proven += result.solved ? 1 : 0;
            impossible += result.impossible ? 1 : 0;
            peak = std::max(peak, result.peakBytes);
            totalWall += wallSeconds;
            totalCpu += cpuSeconds;
            if (wallSeconds > worstWall) {
                worstWall = wallSeconds;
                worstLevel = level.number;
            }
            worstCpu = std::max(worstCpu, cpuSeconds);
        }
    }
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["proven"] = static_cast<double>(proven);
    state.counters["impossible"] = static_cast<double>(impossible);
    state.counters["worst_s"] = worstWall;
    state.counters["worst_cpu_s"] = worstCpu;
    state.counters["worst_level"] = worstLevel;
    state.counters["total_s"] = totalWall;
    state.counters["total_cpu_s"] = totalCpu;
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
}

void BM_ProveAllShippedLevels(benchmark::State& state) {
    ProveAll(state, ShippedLevels(), false);
    if (state.counters["proven"] < static_cast<double>(ShippedLevels().size())) {
        state.SkipWithError("a shipped level was not solved");
    }
}
BENCHMARK(BM_ProveAllShippedLevels)->Iterations(1)->Unit(benchmark::kMillisecond);

// The margin for people: the shipped levels won with every fifth key not heard.
void BM_ShippedLevelsMargin(benchmark::State& state) {
    ProveAll(state, ShippedLevels(), true);
}
BENCHMARK(BM_ShippedLevelsMargin)->Iterations(1)->Unit(benchmark::kMillisecond);

// The set the solver was tuned on, and the two kept apart from its tuning; worst_level counts
// the set's levels in name order from 1.
void BM_ProveTuningSet(benchmark::State& state) {
    static const std::vector<ShippedLevel> levels = LevelsIn(GRB_SETS_DIR "/tuning");
    ProveAll(state, levels, false);
}
BENCHMARK(BM_ProveTuningSet)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProveHeldOutSet(benchmark::State& state) {
    static const std::vector<ShippedLevel> levels = LevelsIn(GRB_SETS_DIR "/heldout");
    ProveAll(state, levels, false);
}
BENCHMARK(BM_ProveHeldOutSet)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProveSecondHeldOutSet(benchmark::State& state) {
    static const std::vector<ShippedLevel> levels = LevelsIn(GRB_SETS_DIR "/heldout2");
    ProveAll(state, levels, false);
}
BENCHMARK(BM_ProveSecondHeldOutSet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grb
