// Tests of the level solver: it wins every shipped level within a bounded search, the script it
// writes wins when grbsim plays it from the start, a level with no win is proven impossible
// only when it is, the memory limit stops a search, and the handicap drops every fifth key.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "LevelPacker.h"
#include "Messages.h"
#include "Settings.h"
#include "ShippedLevels.h"
#include "Simulator.h"
#include "Solver.h"
#include "TestPaths.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

// Positions one level may cost; the hardest shipped level takes well under half of it. The
// tests count positions, not time, so that a verdict is the same on a slow machine or build.
constexpr std::size_t kBudget = 3'000'000;

// How each level ended while the script played, from a fresh start.
std::vector<LevelOutcome> Replay(const fs::path& media, const std::string& script) {
    Simulator sim(SimOptions{media});
    std::vector<LevelOutcome> outcomes;
    sim.host().onOutcome = [&outcomes](LevelOutcome outcome) { outcomes.push_back(outcome); };
    RunScript(sim, ParseScript(script), [](const std::string&) {});
    return outcomes;
}

LevelGrid ShippedGrid(int level) {
    return ParseLevelSource(ReadFile(Utf8Path(GRB_LEVELS_DIR) / (std::to_string(level) + ".txt")));
}

LevelGrid Grid(const std::vector<std::string>& rows) {
    return ParseLevelSource(GridSource(rows));
}

// Each test on a copy of the built Media folder: loading a level writes a working file into
// it, the levels run side by side, and a test may put a level of its own in place of one.
class SolverWithMedia : public ::testing::Test {
protected:
    SolverWithMedia() : media_(MakeTempFolder()) {
        fs::copy(Utf8Path(GRB_BIN_DIR) / "Media", media_, fs::copy_options::recursive);
    }
    ~SolverWithMedia() override {
        std::error_code error;
        fs::remove_all(media_, error);
    }

    // Makes `grid` level 1 of the copy.
    void PutAsLevelOne(const LevelGrid& grid) {
        WriteFile(media_ / "1.grb", PackText(ToPlainText(grid)));
    }

    // The proof: grbsim, not the solver's own play, says the keys win level `level`.
    ::testing::AssertionResult GrbsimWins(int level, const std::vector<int>& keys) const {
        const int count = ReadLevelCount(media_).value_or(0);
        const LevelOutcome victory = level < count ? LevelOutcome::Won : LevelOutcome::AllWon;
        const std::vector<LevelOutcome> ended = Replay(media_, SolutionScript(level, keys));
        if (std::count(ended.begin(), ended.end(), LevelOutcome::Lost) > 0) {
            return ::testing::AssertionFailure() << "grbsim shows the level lost";
        }
        if (ended.empty() || ended.back() != victory) {
            return ::testing::AssertionFailure()
                   << "grbsim ends "
                   << (ended.empty()
                           ? std::string("with the level unfinished")
                           : "with \"" + std::string(LevelOutcomeName(ended.back())) + "\"");
        }
        return ::testing::AssertionSuccess();
    }

    fs::path media_;
};

class SolveShippedLevel : public SolverWithMedia, public ::testing::WithParamInterface<int> {};

TEST_P(SolveShippedLevel, WinsAndGrbsimAgrees) {
    const int level = GetParam();
    const SolveOptions options = PositionBudget(kBudget);
    const SolveResult result = SolveLevel(ShippedGrid(level), options);
    ASSERT_TRUE(result.solved) << "no win after " << result.statesExplored << " positions";
    EXPECT_FALSE(result.impossible);
    EXPECT_LE(result.peakBytes, options.maxBytes);
    EXPECT_TRUE(GrbsimWins(level, result.keys));
}

INSTANTIATE_TEST_SUITE_P(Built, SolveShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

// A floor of ladders under the walk: nothing can be dug, so a level on it has few positions.
const std::string kLadderFloor(kColumns, 'H');

// No win, and more positions than a budget here plays: the apple hangs over a gap two cells
// wide, which only an enemy below could bridge, and the enemy is shut in a box of brick.
const std::vector<std::string> kUndecidedLevel = {"^", "^.......................###",
                                                  "^P........*.............#E#", "#########..#"};

// Proven impossible only where no win exists: at once where the level checks rule a win out,
// else where every position was played out. The fixtures below are settled by the checks, or
// have a handful of positions, or a win the checks' board without enemies and holes calls a
// dead end, or more positions than the budget plays. grbsim plays each win found.
TEST_F(SolverWithMedia, ProvesImpossibleOnlyWhereNoWinExists) {
    enum class Verdict { Won, ByTheChecks, ByTheSearch, Undecided };
    const struct {
        const char* name;
        std::vector<std::string> rows;
        std::size_t maxStates;
        Verdict verdict;
    } cases[] = {
        {"apple on a ledge no ladder reaches",
         {"^.......", "^....*..", "^P...#..", kLadderFloor},
         kBudget,
         Verdict::ByTheChecks},
        {"player walled in",
         {"^.......", "^.###...", "^.#P#...", "^.###.*."},
         kBudget,
         Verdict::ByTheChecks},
        // Digging into the brick below would open more positions than any budget plays.
        {"apple walled in over brick",
         {"^.......", "^.......", "^P..#*#."},
         kBudget,
         Verdict::ByTheChecks},
        // The enemy reaches the ladder a step before the player: the checks cannot tell, since a
        // player may stand on an enemy's head.
        {"a race lost by a step",
         {"....^", "....^", "P*..^.E", kLadderFloor},
         kBudget,
         Verdict::ByTheSearch},
        // The only way to the apple and back is over the head of the enemy caught in the gap;
        // on the board without enemies the gap is a pit, and every position a dead end.
        {"a win over an enemy's head",
         {"^###########################", "^###########################",
          "^###########################", "^###########################",
          "^###########################", "^###########################",
          "^###########################", "^###########################",
          "^###########################", "^###########################",
          "^###########################", "^###########################",
          "^###########################", "^###########################",
          "^###########################", "^###########################",
          "^###########################", "^P...E....*#################",
          "#HHH#.#HHHH#################"},
         kBudget,
         Verdict::Won},
        // The room under the floor two bricks thick is reached by a hole dug from inside
        // another: the checks' moves, which never leave one hole for another, miss it.
        {"a win through a floor two bricks thick",
         {"......#^#", "P.*...#^#", "#######^#", "#######^#", "###.*..^#"},
         kBudget,
         Verdict::Won},
        {"no win, too many positions", kUndecidedLevel, 200'000, Verdict::Undecided},
        {"winnable, budget too small", {}, 20'000, Verdict::Undecided},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelGrid grid = c.rows.empty() ? ShippedGrid(22) : Grid(c.rows);
        const SolveResult result = SolveLevel(grid, PositionBudget(c.maxStates));
        EXPECT_EQ(result.solved, c.verdict == Verdict::Won);
        EXPECT_EQ(result.impossible,
                  c.verdict == Verdict::ByTheChecks || c.verdict == Verdict::ByTheSearch);
        EXPECT_EQ(result.ruledOut.has_value(), c.verdict == Verdict::ByTheChecks);
        if (c.verdict == Verdict::ByTheChecks) {
            EXPECT_EQ(result.statesExplored, 0u);
        }
        if (c.verdict == Verdict::ByTheSearch) {
            EXPECT_LT(result.statesExplored, c.maxStates / 10) << "settled with budget to spare";
        }
        if (result.solved) {
            PutAsLevelOne(grid);
            EXPECT_TRUE(GrbsimWins(1, result.keys));
        }
        EXPECT_FALSE(result.outOfMemory);
    }
}

// The search stops as not decided when it would hold more than maxBytes, whether the limit
// comes before the first position or partway through.
TEST(Solver, StopsAtTheMemoryLimit) {
    for (const std::size_t limit : {std::size_t{64} << 10, std::size_t{4} << 20}) {
        SCOPED_TRACE(limit);
        SolveOptions options = PositionBudget(kBudget);
        options.maxBytes = limit;
        const SolveResult result = SolveLevel(ShippedGrid(22), options);
        EXPECT_TRUE(result.outOfMemory);
        EXPECT_FALSE(result.solved);
        EXPECT_FALSE(result.impossible);
        EXPECT_TRUE(result.keys.empty());
        EXPECT_LE(result.peakBytes, limit);
        EXPECT_LT(result.statesExplored, options.maxStates);
    }
}

// The handicapped win: no key on every fifth player tick, and grbsim, playing the script as it
// is, sees the win.
TEST_F(SolverWithMedia, HandicappedWinLeavesEveryFifthTickWithoutAKey) {
    for (const int level : {1, 12, 22}) {
        SCOPED_TRACE(level);
        SolveOptions options = PositionBudget(kBudget);
        options.handicap = true;
        const SolveResult result = SolveLevel(ShippedGrid(level), options);
        ASSERT_TRUE(result.solved);
        for (std::size_t tick = 5; tick <= result.keys.size(); tick += 5) {
            EXPECT_EQ(result.keys[tick - 1], 0) << "a key on tick " << tick;
        }
        EXPECT_TRUE(GrbsimWins(level, result.keys));
    }
}

// A race to the ladder against an enemy coming the other way, won only with a key on every
// tick: the handicap has no win, and the exact search shows it.
TEST_F(SolverWithMedia, ARaceWonOnlyWithoutAMistakeFailsTheHandicap) {
    const LevelGrid grid = Grid({"....^", "....^", "P*..^...E", kLadderFloor});
    SolveOptions options = PositionBudget(kBudget);
    const SolveResult plain = SolveLevel(grid, options);
    ASSERT_TRUE(plain.solved);
    PutAsLevelOne(grid);
    EXPECT_TRUE(GrbsimWins(1, plain.keys));

    options.handicap = true;
    const SolveResult handicapped = SolveLevel(grid, options);
    EXPECT_FALSE(handicapped.solved);
    EXPECT_TRUE(handicapped.impossible);
}

// A level the checker passes with the wrong apple count or an exit showing from the start is
// still played by the rules: the count decides when the ladder shows.
TEST(Solver, FollowsTheLevelsOwnAppleCount) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int apples;  // -1: as the board
        bool winnable;
    } cases[] = {
        {"as the board", {"^.......", "^.......", "^P..*.*."}, -1, true},
        // One of two apples reveals the ladder: the way out opens before the second.
        {"count below the board", {"^.......", "^.......", "^P..*..#*"}, 1, true},
        // Three apples never come: the ladder stays hidden.
        {"count above the board", {"^.......", "^.......", "^P..*.*."}, 3, false},
        {"exit showing from the start", {"H.......", "H.......", "HP......"}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelGrid grid = Grid(c.rows);
        if (c.apples >= 0) {
            grid.apples = c.apples;
        }
        EXPECT_EQ(SolveLevel(grid, PositionBudget(200'000)).solved, c.winnable);
    }
}

// More budget does not make a level slower to win: the rounds run in passes, the first one the
// same whatever the budget beyond it. Shipped level 50 is won by the second round in a few
// thousand positions, after the first round has spent its share of the first pass.
TEST(Solver, MoreBudgetDoesNotDelayAWin) {
    const LevelGrid grid = ShippedGrid(50);
    const SolveResult some = SolveLevel(grid, PositionBudget(10'000'000));
    const SolveResult more = SolveLevel(grid, PositionBudget(40'000'000));
    ASSERT_TRUE(some.solved);
    ASSERT_TRUE(more.solved);
    EXPECT_EQ(more.statesExplored, some.statesExplored);
    EXPECT_EQ(more.keys, some.keys);
}

// A time limit stops the search undecided, telling on the way the share of the time spent.
TEST(Solver, StopsAtTheTimeLimit) {
    SolveOptions options;
    options.maxSeconds = 0.05;
    std::vector<double> told;
    options.progress = [&](double spent, std::size_t) { told.push_back(spent); };
    const SolveResult result = SolveLevel(Grid(kUndecidedLevel), options);
    EXPECT_TRUE(result.outOfTime);
    EXPECT_FALSE(result.solved);
    EXPECT_FALSE(result.impossible);
    EXPECT_FALSE(result.outOfMemory);
    EXPECT_TRUE(result.keys.empty());
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GE(told.front(), 0.0);
    EXPECT_LE(told.back(), 1.0);
}

// Under the default time limit the rounds before the exact one end as soon as they have played
// out what they keep, and leave it their time: it still proves a small level impossible.
TEST(Solver, ProvesImpossibleWithinTheTimeLimit) {
    SolveOptions options;
    options.handicap = true;
    const SolveResult result =
        SolveLevel(Grid({"....^", "....^", "P*..^...E", kLadderFloor}), options);
    EXPECT_TRUE(result.impossible);
    EXPECT_FALSE(result.outOfTime);
}

// A search stopped from outside says so and has no keys.
TEST(Solver, StopsWhenCancelled) {
    std::atomic<bool> cancel{false};
    std::size_t told = 0;
    SolveOptions options;
    options.cancel = &cancel;
    options.progress = [&](double, std::size_t) {
        ++told;
        cancel = true;
    };
    const SolveResult result = SolveLevel(ShippedGrid(22), options);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.solved);
    EXPECT_TRUE(result.keys.empty());
    EXPECT_EQ(told, 1u);
    EXPECT_LT(result.statesExplored, 10'000u);
}

}  // namespace
}  // namespace grb::test
