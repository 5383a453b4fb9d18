// Benchmarks of the level solver: each shipped level proven, and all of them in one go with the
// worst level and the total.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LevelSource.h"
#include "Solver.h"

namespace grb {
namespace {

namespace fs = std::filesystem;

struct ShippedLevel {
    int number;
    LevelGrid grid;
};

// The level sources shipped in assets/levels, by number.
const std::vector<ShippedLevel>& ShippedLevels() {
    static const std::vector<ShippedLevel> levels = [] {
        std::vector<ShippedLevel> found;
        for (const auto& entry : fs::directory_iterator(GRB_LEVELS_DIR)) {
            const std::string stem = entry.path().stem().string();
            if (entry.path().extension() != ".txt" || stem.empty() ||
                stem.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text(std::istreambuf_iterator<char>(in), {});
            found.push_back({std::stoi(stem), ParseLevelSource(text)});
        }
        std::sort(found.begin(), found.end(),
                  [](const ShippedLevel& a, const ShippedLevel& b) { return a.number < b.number; });
        return found;
    }();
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
}
BENCHMARK(BM_ProveLevel)->DenseRange(1, 22)->Unit(benchmark::kMillisecond);

// Every shipped level in turn: the worst level's time and the total, in seconds, both as the
// wall clock and as the processor time this process was given.
void BM_ProveAllShippedLevels(benchmark::State& state) {
    double worstWall = 0.0;
    double worstCpu = 0.0;
    double totalWall = 0.0;
    double totalCpu = 0.0;
    int worstLevel = 0;
    std::size_t unsolved = 0;
    for (auto _ : state) {
        worstWall = worstCpu = totalWall = totalCpu = 0.0;
        unsolved = 0;
        for (const ShippedLevel& level : ShippedLevels()) {
            const double cpu = CpuSeconds();
            const auto wall = std::chrono::steady_clock::now();
            const SolveResult result = SolveLevel(level.grid, SolveOptions{});
            const double wallSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
            const double cpuSeconds = CpuSeconds() - cpu;
            unsolved += result.solved ? 0 : 1;
            totalWall += wallSeconds;
            totalCpu += cpuSeconds;
            if (wallSeconds > worstWall) {
                worstWall = wallSeconds;
                worstLevel = level.number;
            }
            worstCpu = std::max(worstCpu, cpuSeconds);
        }
    }
    if (unsolved > 0) {
        state.SkipWithError("a shipped level was not solved");
    }
    state.counters["worst_s"] = worstWall;
    state.counters["worst_cpu_s"] = worstCpu;
    state.counters["worst_level"] = worstLevel;
    state.counters["total_s"] = totalWall;
    state.counters["total_cpu_s"] = totalCpu;
}
BENCHMARK(BM_ProveAllShippedLevels)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grb
