// Tests of grbsolve's budget on its command line: a time by default, a count of positions that
// replaces it, both together, and the arguments it refuses; and a level the checks rule out,
// answered without a search. Each shows in the exit status and the summary's verdict.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "LevelFixture.h"
#include "TestPaths.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

// Runs grbsolve in `folder` with `arguments`: its exit status and what it wrote to standard
// error.
std::pair<int, std::string> RunGrbsolve(const fs::path& folder, const std::string& arguments) {
    const std::string command = "cd '" + folder.string() + "' && '" +
                                (Utf8Path(GRB_BIN_DIR) / "grbsolve").string() + "' " + arguments +
                                " > script.txt 2> summary.txt";
    const int status = std::system(command.c_str());
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                          ReadFile(folder / "summary.txt"));
}

TEST(Grbsolve, BudgetFromTheCommandLine) {
    const fs::path folder = MakeTempFolder();
    WriteFile(folder / "walk.txt", GridSource({"....^", "....^", "P.*.^"}));
    WriteFile(folder / "walled.txt", GridSource({"^.......", "^.......", "^P..#*#."}));
    // No win, and more positions than any budget here plays out: the apple hangs over a gap
    // only an enemy could bridge, and the enemy is shut in a box.
    WriteFile(folder / "undecided.txt",
              GridSource({"^", "^.......................###", "^P........*.............#E#",
                          "#########..#"}));
    const struct {
        const char* arguments;
        int status;
        const char* verdict;  // a part of the summary
    } cases[] = {
        {"walk.txt", 0, "walk.txt solved"},
        // The checks rule a win out: no search, whatever the budget.
        {"walled.txt", 3,
         "walled.txt: До яблока не добраться (столбец 6, строка 3).\n"
         "grbsolve: walled.txt proven impossible in "},
        {"--seconds 0.05 undecided.txt", 1, "not decided (time limit reached)"},
        // A count alone: no time limit, the same positions in every run.
        {"--max-states 20000 undecided.txt", 1, "not decided (position budget spent)"},
        {"--max-states 100000000 --seconds 0.05 undecided.txt", 1,
         "not decided (time limit reached)"},
        {"--seconds 0 walk.txt", 2, "--seconds takes a time above 0"},
        {"--seconds 5s walk.txt", 2, "--seconds takes a time above 0"},
        {"--max-states 0 walk.txt", 2, "--max-states takes a count above 0"},
        {"--max-states abc walk.txt", 2, "--max-states takes a count above 0"},
        {"--weight heavy walk.txt", 2, "--weight takes a number above 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto [status, summary] = RunGrbsolve(folder, c.arguments);
        EXPECT_EQ(status, c.status);
        EXPECT_NE(summary.find(c.verdict), std::string::npos) << summary;
    }
    std::error_code error;
    fs::remove_all(folder, error);
}

}  // namespace
}  // namespace grb::test
