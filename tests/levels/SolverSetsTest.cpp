// The solver on the sets of levels kept for measuring it (bench/levels): on the tuning set and
// the first held-out set every level known to be winnable is won within a budget of positions
// and grbsim agrees, and every level known to have no win is proven impossible; on all three,
// the level checks rule out no level known to be winnable. The sets' figures (time, memory) are
// scripts/solver-figures.sh's; here only the verdicts count.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "LevelFixture.h"
#include "LevelPacker.h"
#include "Messages.h"
#include "Simulator.h"
#include "Solver.h"
#include "TestPaths.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSets = Utf8Path(GRB_LEVELS_DIR) / ".." / ".." / "bench" / "levels";

// Positions each level may cost: a count, not a time, so that the verdicts are the same on a
// slow machine or build.
constexpr std::size_t kBudget = 3'000'000;

struct SetLevel {
    std::string set;
    std::string name;
    bool winnable;
};

// The levels of `sets` as their outcomes.list lists them: "NAME winnable" or
// "NAME impossible"; '#' starts a comment line, and a level whose outcome is not known
// ("NAME unknown") is left out.
std::vector<SetLevel> SetLevels(const std::vector<std::string>& sets) {
    std::vector<SetLevel> levels;
    for (const std::string& set : sets) {
        std::istringstream lines(ReadFile(kSets / set / "outcomes.list"));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string name;
            std::string outcome;
            if (!(words >> name >> outcome) || name[0] == '#' ||
                (outcome != "winnable" && outcome != "impossible")) {
                continue;
            }
            levels.push_back({set, name, outcome == "winnable"});
        }
    }
    return levels;
}

class SolveSetLevel : public ::testing::TestWithParam<SetLevel> {
protected:
    SolveSetLevel() : media_(MakeTempFolder()) {
        fs::copy(Utf8Path(GRB_BIN_DIR) / "Media", media_, fs::copy_options::recursive);
    }
    ~SolveSetLevel() override {
        std::error_code error;
        fs::remove_all(media_, error);
    }

    fs::path media_;
};

TEST_P(SolveSetLevel, VerdictAsKnown) {
    const SetLevel& level = GetParam();
    const LevelGrid grid = ParseLevelSource(ReadFile(kSets / level.set / (level.name + ".txt")));
    const SolveResult result = SolveLevel(grid, PositionBudget(kBudget));
    if (!level.winnable) {
        EXPECT_TRUE(result.impossible)
            << "not settled after " << result.statesExplored << " positions";
        EXPECT_FALSE(result.solved);
        return;
    }
    ASSERT_TRUE(result.solved) << "no win after " << result.statesExplored << " positions";

    // grbsim plays the script on the level put in as level 1 of a copy of the built Media.
    WriteFile(media_ / "1.grb", PackText(ToPlainText(grid)));
    Simulator sim(SimOptions{media_});
    std::vector<LevelOutcome> ended;
    sim.host().onOutcome = [&ended](LevelOutcome outcome) { ended.push_back(outcome); };
    RunScript(sim, ParseScript(SolutionScript(1, result.keys)), [](const std::string&) {});
    EXPECT_EQ(ended, std::vector<LevelOutcome>{LevelOutcome::Won});
}

// The second held-out set has winnable levels that take more than this budget, and one won
// only at another weight: it is measured by the figures alone.
INSTANTIATE_TEST_SUITE_P(Sets, SolveSetLevel, ::testing::ValuesIn(SetLevels({"tuning", "heldout"})),
                         [](const auto& test) {
                             std::string name = test.param.set + "_" + test.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The checks' proof that no win exists must never be wrong: no level known to be winnable is
// ruled out, whatever the set.
TEST(SetLevels, NoWinnableLevelIsRuledOut) {
    const std::vector<SetLevel> levels = SetLevels({"tuning", "heldout", "heldout2"});
    ASSERT_FALSE(levels.empty());
    for (const SetLevel& level : levels) {
        const LevelGrid grid =
            ParseLevelSource(ReadFile(kSets / level.set / (level.name + ".txt")));
        if (level.winnable) {
            EXPECT_EQ(ProblemRulingOutAWin(grid), std::nullopt) << level.set << "/" << level.name;
        }
    }
}

}  // namespace
}  // namespace grb::test
