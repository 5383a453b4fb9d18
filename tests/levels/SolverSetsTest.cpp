// The solver on the two sets of levels kept for measuring it (bench/levels): every level known
// to be winnable is won with the default options and grbsim agrees, and every level known to
// have no win is proven impossible. The sets' figures (time, memory) are
// scripts/solver-figures.sh's; here only the verdicts count.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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

// The levels of both sets as their outcomes.list lists them: "NAME winnable" or
// "NAME impossible"; '#' starts a comment line, and a level whose outcome is not known
// ("NAME unknown") is left out.
std::vector<SetLevel> SetLevels() {
    std::vector<SetLevel> levels;
    for (const char* set : {"tuning", "heldout"}) {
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

INSTANTIATE_TEST_SUITE_P(Sets, SolveSetLevel, ::testing::ValuesIn(SetLevels()),
                         [](const auto& test) {
                             std::string name = test.param.set + "_" + test.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace grb::test
