// Tests of the level solver: it wins every shipped level within a bounded search, the script it
// writes wins again when played from the start, and a hopeless level is given up quickly.
#include <gtest/gtest.h>

#include <algorithm>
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

// Positions one level may cost; the hardest shipped level takes about a third of it.
constexpr std::size_t kBudget = 3'000'000;

// The messages shown while the script plays, from a fresh start.
std::vector<std::string> Replay(const fs::path& media, const std::string& script) {
    Simulator sim(SimOptions{media});
    std::vector<std::string> shown;
    sim.host().onMessage = [&shown](const std::string& text) { shown.push_back(text); };
    RunScript(sim, ParseScript(script), [](const std::string&) {});
    return shown;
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

TEST_P(SolveShippedLevel, WinsAndItsScriptWinsAgain) {
    const int level = GetParam();
    SolveOptions options;
    options.media = media_;
    options.level = level;
    options.maxStates = kBudget;
    const SolveResult result = SolveLevel(options);
    ASSERT_TRUE(result.solved) << "no win after " << result.statesExplored << " positions";

    const int count = ReadLevelCount(media_).value_or(0);
    const std::string victory =
        level < count ? std::string(messages::kNextLevelAllowed) + std::to_string(level + 1) + "."
                      : std::string(messages::kAllLevelsWon);
    const std::vector<std::string> shown = Replay(media_, SolutionScript(level, result.keys));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), victory);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string(messages::kLevelLost)), 0);
}

INSTANTIATE_TEST_SUITE_P(Built, SolveShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

class SolverOnAGrid : public LevelFixture {};

// An apple walled in where no walk or dig gets: every first move is a dead end, so the search
// stops at once instead of spending its budget.
TEST_F(SolverOnAGrid, GivesUpAtOnceOnAHopelessLevel) {
    WriteLevel(1, {"^.......", "^.......", "^P..#*#."});
    SolveOptions options;
    options.media = media;
    options.maxStates = kBudget;
    const SolveResult result = SolveLevel(options);
    EXPECT_FALSE(result.solved);
    EXPECT_LT(result.statesExplored, 1000u);
}

}  // namespace
}  // namespace grb::test
