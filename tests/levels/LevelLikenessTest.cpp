// Tests of the likeness of two levels: the count of matching cells, the mirror image, the
// figures, the pairs found among many levels, and no near-duplicates among the shipped ones.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "LevelFixture.h"
#include "LevelLikeness.h"
#include "LevelSource.h"
#include "ShippedLevels.h"
#include "TestPaths.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

constexpr int kCells = kColumns * kRows;

LevelGrid Grid(const std::vector<std::string>& rows) {
    return ParseLevelSource(GridSource(rows));
}

// Not symmetric left to right, so its mirror image differs from it cell by cell.
const std::vector<std::string> kLevel = {
    "^...........................", "^.....*........E............", "H######H#######....H########",
    "H......H...........H.......*", "H.P..*.H.....*.....H..E.....",
};

std::vector<std::string> Mirrored(std::vector<std::string> rows) {
    for (std::string& row : rows) {
        row.resize(kColumns, '.');
        row.assign(row.rbegin(), row.rend());
    }
    return rows;
}

std::vector<std::string> With(std::vector<std::string> rows, int row, int column, char cell) {
    rows[row][column] = cell;
    return rows;
}

struct Compared {
    const char* name;
    std::vector<std::string> other;
    int differing;  // cells that differ after the better of straight and mirrored
    bool mirrored;
};

class CompareWithLevel : public ::testing::TestWithParam<Compared> {};

TEST_P(CompareWithLevel, CountsTheCellsThatDiffer) {
    const Compared& c = GetParam();
    const Likeness likeness = CompareLevels(Grid(kLevel), Grid(c.other));
    EXPECT_EQ(kCells - likeness.sameCells, c.differing);
    EXPECT_EQ(likeness.mirrored, c.mirrored);
    // The other way round it is the same count.
    EXPECT_EQ(CompareLevels(Grid(c.other), Grid(kLevel)).sameCells, likeness.sameCells);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareWithLevel,
    ::testing::Values(Compared{"Identical", kLevel, 0, false},
                      Compared{"Mirrored", Mirrored(kLevel), 0, true},
                      Compared{"OneBrickTaken", With(kLevel, 2, 3, '.'), 1, false},
                      Compared{"OneBrickTakenFromTheMirrorImage", With(Mirrored(kLevel), 2, 3, '.'),
                               1, true},
                      // A figure is a cell of its own: moving an enemy changes the cell he left and
                      // the one he stands on.
                      Compared{"EnemyMoved", With(With(kLevel, 1, 15, '.'), 1, 16, 'E'), 2, false},
                      Compared{"AppleTaken", With(kLevel, 4, 5, '.'), 1, false},
                      // The way out shows only at the end, but it is a way up all the same.
                      Compared{"HiddenLadderShown", With(kLevel, 0, 0, 'H'), 0, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Two levels drawn apart are far from the threshold, even though both are mostly sky.
TEST(CompareLevels, DifferentLevelsAreNotNearDuplicates) {
    const std::vector<std::string> other = {
        "..............^.............", "..............^.............",
        ".*............^..........*..", "####H######H#######H####H###",
        "....H......H...E...H....H...", "..*.H..*...H.......H..*.H.P.",
    };
    const Likeness likeness = CompareLevels(Grid(kLevel), Grid(other));
    EXPECT_LT(likeness.Share(), kNearDuplicateShare);
    EXPECT_GT(kCells - likeness.sameCells, 20);
}

// The pairs at or over the threshold, the most alike first; the rest left out.
TEST(FindAlikePairs, ListsTheNearDuplicatesMostAlikeFirst) {
    const std::vector<LevelGrid> levels = {
        Grid(kLevel),
        Grid(With(With(kLevel, 3, 27, '.'), 4, 5, '.')),  // two apples fewer
        Grid({"..^", "P.^", ".*^"}),                      // a different level
        Grid(Mirrored(kLevel)),
    };
    const std::vector<AlikePair> pairs = FindAlikePairs(levels);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(std::make_pair(pairs[0].first, pairs[0].second),
              std::make_pair(std::size_t{0}, std::size_t{3}));
    EXPECT_EQ(pairs[0].likeness.sameCells, kCells);
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        EXPECT_EQ(pairs[i].likeness.sameCells, kCells - 2) << i;
        EXPECT_EQ(pairs[i].second == 3, pairs[i].likeness.mirrored) << i;
        EXPECT_EQ(pairs[i].first, 0u + (pairs[i].second == 3)) << i;
    }
    EXPECT_EQ(FindAlikePairs(levels, 1.0).size(), 1u);
    // A pair exactly at the threshold is in.
    EXPECT_EQ(FindAlikePairs(levels, (kCells - 2) / static_cast<double>(kCells)).size(), 3u);
    EXPECT_EQ(FindAlikePairs(levels, (kCells - 1) / static_cast<double>(kCells)).size(), 1u);
}

// A new level that is an old one changed here and there is caught here.
TEST(ShippedLevels, HaveNoNearDuplicates) {
    const std::vector<int> numbers = ShippedLevels();
    std::vector<LevelGrid> levels;
    for (const int number : numbers) {
        levels.push_back(ParseLevelSource(
            ReadFile(Utf8Path(GRB_LEVELS_DIR) / (std::to_string(number) + ".txt"))));
    }
    for (const AlikePair& pair : FindAlikePairs(levels)) {
        ADD_FAILURE() << "levels " << numbers[pair.first] << " and " << numbers[pair.second]
                      << " differ in " << kCells - pair.likeness.sameCells << " cells only";
    }
}

}  // namespace
}  // namespace grb::test
