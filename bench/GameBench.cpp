// Benchmarks of loading levels, the three game ticks and headless play.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "Files.h"
#include "Game.h"
#include "Random.h"
#include "Settings.h"
#include "Simulator.h"
#include "modCrypto.h"

namespace grb {
namespace {

namespace fs = std::filesystem;

// A host that answers at once and counts nothing: the rules alone are measured.
class QuietHost : public WithOwnGenerator<Host> {
public:
    float Clock() override { return clock; }
    void PlaySound(std::string_view) override {}
    void ShowMessage(const std::string&) override {}
    std::string InputText(const std::string&) override { return {}; }
    void Wait(float) override {}
    void PlaceOnTop(GameWindow, bool) override {}
    bool IsMenuEnabled(MenuItem) const override { return true; }
    void SetMenuEnabled(MenuItem, bool) override {}

    float clock = 36000.0f;
};

// A copy of the built Media folder in a temporary place, so that loading writes nowhere else.
const fs::path& MediaCopy() {
    static const fs::path copy = [] {
        fs::path folder = fs::temp_directory_path() / "grb-bench-media";
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(GRB_MEDIA_DIR)) {
            if (entry.path().extension() == ".grb" || entry.path().extension() == ".ini") {
                fs::copy_file(entry.path(), folder / entry.path().filename());
            }
        }
        return folder;
    }();
    return copy;
}

int LevelCount() {
    return ReadLevelCount(MediaCopy()).value_or(0);
}

void LevelArguments(benchmark::internal::Benchmark* b) {
    for (int level = 1; level <= LevelCount(); ++level) {
        b->Arg(level);
    }
}

// LoadLevel end to end: copy to the working copy, decode it, read the items, draw the board.
void BM_LoadLevel(benchmark::State& state) {
    QuietHost host;
    Game game(host, MediaCopy());
    const fs::path path = game.LevelPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        game.LoadLevel(path);
        benchmark::DoNotOptimize(game.state().intApplesLeft);
    }
}
BENCHMARK(BM_LoadLevel)->Apply(LevelArguments)->Unit(benchmark::kMicrosecond);

// The baseline: only the file work of a load, the copy and reading it back.
void BM_CopyAndReadBack(benchmark::State& state) {
    const fs::path path = MediaCopy() / (std::to_string(state.range(0)) + ".grb");
    const fs::path copy = MediaCopy() / "_ItLevel.grb";
    for (auto _ : state) {
        fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
        benchmark::DoNotOptimize(ReadFileBytes(copy));
        fs::remove(copy);
    }
}
BENCHMARK(BM_CopyAndReadBack)->Apply(LevelArguments)->Unit(benchmark::kMicrosecond);

void BM_DecodeText(benchmark::State& state) {
    const std::string packed = *ReadFileBytes(MediaCopy() / "1.grb");
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeText(packed));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(packed.size()));
}
BENCHMARK(BM_DecodeText)->Unit(benchmark::kMicrosecond);

// A board with a brick floor, the player on it and `count` enemies scattered above; the
// enemies are put back after every tick so that each tick does the same work.
struct TickBoard {
    explicit TickBoard(int count) : game(host, MediaCopy()) {
        GameState& s = game.state();
        for (auto& column : s.intBoard) {
            column.fill(Empty);
            column[kRows - 1] = Brick;
        }
        for (int column = 0; column < kColumns; column += 3) {
            for (int row = 4; row < kRows - 1; ++row) {
                s.intBoard[column][row] = Ladder;
            }
        }
        s.intPlayerX = 280;
        s.intPlayerY = 360;
        std::mt19937 random(7);
        s.intEnemyCount = static_cast<std::int16_t>(count);
        s.Enemies.assign(static_cast<std::size_t>(count) + 1, EnemyRec{});
        for (int i = 1; i <= count; ++i) {
            s.Enemies[i].intX = static_cast<std::int16_t>(random() % kColumns * kCellSize);
            s.Enemies[i].intY = static_cast<std::int16_t>(random() % (kRows - 2) * kCellSize);
        }
        start = s.Enemies;
        game.ResumeGame();
    }
    QuietHost host;
    Game game;
    std::vector<EnemyRec> start;
};

void BM_EnemyTick(benchmark::State& state) {
    TickBoard board(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        board.game.EnemyTick();
        state.PauseTiming();
        board.game.state().Enemies = board.start;
        if (!board.game.IsRunning()) {
            board.game.ResumeGame();  // an enemy caught the player: play on all the same
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnemyTick)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond);

void BM_PlayerTick(benchmark::State& state) {
    TickBoard board(static_cast<int>(state.range(0)));
    const int keys[] = {kKeyLeft, kKeyLeft, kKeyRight, kKeyRight, kKeyUp, kKeyDown};
    std::size_t next = 0;
    for (auto _ : state) {
        board.game.state().intKeyCode = static_cast<std::int16_t>(keys[next++ % 6]);
        board.game.PlayerTick();
    }
}
BENCHMARK(BM_PlayerTick)->Arg(1)->Arg(10)->Arg(100);

// The hole tick with five open holes, none old enough: the common case while holes are open.
void BM_HoleTick(benchmark::State& state) {
    TickBoard board(static_cast<int>(state.range(0)));
    GameState& s = board.game.state();
    for (int i = 0; i < 5; ++i) {
        s.Holes.push_back(HoleRec{static_cast<std::int16_t>(i * 40), 380, board.host.clock});
        ++s.intHoleCount;
    }
    for (auto _ : state) {
        board.game.HoleTick();
    }
}
BENCHMARK(BM_HoleTick)->Arg(1)->Arg(10)->Arg(100);

// Headless play as grbsim plays it: ticks of all three timers per second of real time (the
// game's clock runs a hole tick only where it refills a hole).
void BM_SimulationTicks(benchmark::State& state) {
    Simulator sim(SimOptions{MediaCopy(), 1, 36000.0f});
    sim.Level(static_cast<int>(state.range(0)));
    const std::int64_t before = sim.ticksRun();
    for (auto _ : state) {
        sim.Wait(60'000);  // a minute of play: 300 player ticks, 200 enemy ticks, refills
        if (!sim.game().IsRunning()) {
            state.PauseTiming();
            sim.Level(static_cast<int>(state.range(0)));
            state.ResumeTiming();
        }
    }
    state.counters["ticks_per_second"] = benchmark::Counter(
        static_cast<double>(sim.ticksRun() - before), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulationTicks)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// Headless play of a real game: a shipped level's winning script, with its keys, digging and
// enemies, replayed from the start each time. Ticks of all three timers per second.
void BM_PlayWinningScript(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const std::optional<std::string> script =
        ReadFileBytes(fs::path(GRB_SOLUTIONS_DIR) / (std::to_string(level) + ".txt"));
    if (!script) {
        state.SkipWithError("no winning script for this level");
        return;
    }
    const std::vector<ScriptCommand> commands = ParseScript(*script);
    std::int64_t ticks = 0;
    for (auto _ : state) {
        Simulator sim(SimOptions{MediaCopy(), 1, 36000.0f});
        RunScript(sim, commands, [](const std::string&) {});
        ticks += sim.ticksRun();
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayWinningScript)->Arg(6)->Arg(14)->Arg(22)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grb

BENCHMARK_MAIN();
