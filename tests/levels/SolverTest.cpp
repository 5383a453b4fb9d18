// Tests of the level solver: it wins every shipped level within a bounded search, the script it
// writes wins when grbsim plays it from the start, and a hopeless level is given up quickly.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "Messages.h"
#include "Settings.h"
#include "ShippedLevels.h"
#include "Simulator.h"
#include "Solver.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

// Positions one level may cost; the hardest shipped level takes well under half of it.
constexpr std::size_t kBudget = 3'000'000;

// The messages shown while the script plays, from a fresh start.
std::vector<std::string> Replay(const fs::path& media, const std::string& script) {
    Simulator sim(SimOptions{media});
    std::vector<std::string> shown;
    sim.host().onMessage = [&shown](const std::string& text) { shown.push_back(text); };
    RunScript(sim, ParseScript(script), [](const std::string&) {});
    return shown;
}

LevelGrid ShippedGrid(int level) {
    return ParseLevelSource(ReadFile(fs::path(GRB_LEVELS_DIR) / (std::to_string(level) + ".txt")));
}

class SolveShippedLevel : public ::testing::TestWithParam<int> {
protected:
    // A copy of the built Media folder: loading a level writes a working file into it, and
    // the levels run side by side.
    SolveShippedLevel() : media_(MakeTempFolder()) {
        fs::copy(fs::path(GRB_BIN_DIR) / "Media", media_, fs::copy_options::recursive);
    }
    ~SolveShippedLevel() override {
        std::error_code error;
        fs::remove_all(media_, error);
    }

    fs::path media_;
};

// The proof: grbsim, not the solver's own play, says the script wins.
TEST_P(SolveShippedLevel, WinsAndGrbsimAgrees) {
    const int level = GetParam();
    SolveOptions options;
    options.maxStates = kBudget;
    const SolveResult result = SolveLevel(ShippedGrid(level), options);
    ASSERT_TRUE(result.solved) << "no win after " << result.statesExplored << " positions";

    const int count = ReadLevelCount(media_).value_or(0);
    const std::string victory = level < count
                                    ? messages::NextLevelAllowed() + std::to_string(level + 1) + "."
                                    : messages::AllLevelsWon();
    const std::vector<std::string> shown = Replay(media_, SolutionScript(level, result.keys));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), victory);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), messages::LevelLost()), 0);
}

INSTANTIATE_TEST_SUITE_P(Built, SolveShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

LevelGrid Grid(const std::vector<std::string>& rows) {
    return ParseLevelSource(GridSource(rows));
}

// An apple walled in where no walk or dig gets: every first move is a dead end, so the search
// stops at once instead of spending its budget.
TEST(Solver, GivesUpAtOnceOnAHopelessLevel) {
    SolveOptions options;
    options.maxStates = kBudget;
    const SolveResult result = SolveLevel(Grid({"^.......", "^.......", "^P..#*#."}), options);
    EXPECT_FALSE(result.solved);
    EXPECT_LT(result.statesExplored, 1000u);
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
        SolveOptions options;
        options.maxStates = 200'000;
        EXPECT_EQ(SolveLevel(grid, options).solved, c.winnable);
    }
}

// A search stopped from outside says so and has no keys.
TEST(Solver, StopsWhenCancelled) {
    std::atomic<bool> cancel{false};
    std::size_t told = 0;
    SolveOptions options;
    options.cancel = &cancel;
    options.progress = [&](std::size_t) {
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
