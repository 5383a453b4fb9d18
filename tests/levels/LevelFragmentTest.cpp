// Parts of a level taken out and put back: their text, pasting at the board's edges, mirroring
// and flood fill.
#include <gtest/gtest.h>

#include "LevelCheck.h"
#include "LevelFragment.h"

namespace grb::test {
namespace {

LevelGrid Level(std::vector<std::string> rows) {
    while (rows.size() < static_cast<std::size_t>(kRows)) {
        rows.emplace_back(kColumns, '#');
    }
    std::string text;
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return ParseLevelSource(text);
}

// The text a part is carried in reads back as the same part, figures on ladders included; a
// whole level's source is a part too; what is no part is refused.
TEST(LevelFragment, TextReadsBackAndRefusesWhatIsNoPart) {
    const LevelGrid level = Level({"^...H", "^.E.H", "^P*.e"});
    const LevelFragment part = CopyFragment(level, RectBetween(4, 2, 0, 0));
    EXPECT_EQ(FragmentText(part), "; grubbleton 5x3\n^...H\n^.E.H\n^P*.e\n");
    EXPECT_EQ(ParseFragment(FragmentText(part)), part);

    const std::optional<LevelFragment> whole = ParseFragment(
        FragmentText(CopyFragment(level, RectBetween(0, 0, kColumns - 1, kRows - 1))));
    ASSERT_TRUE(whole.has_value());
    LevelGrid pasted;
    PasteFragment(pasted, *whole, 0, 0);
    pasted.apples = level.apples;
    EXPECT_EQ(pasted, level);

    std::string tooTall;
    for (int row = 0; row <= kRows; ++row) {
        tooTall += ".\n";
    }
    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"empty", "; nothing but a comment\n\n"},
        {"a second player", "P.P\n"},
        {"a strange character", "..x\n"},
        {"too wide", std::string(kColumns + 1, '.') + "\n"},
        {"too tall", tooTall},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(ParseFragment(c.text).has_value()) << c.name;
    }
}

// Pasted over the board's edge, what falls off is left out; the part's player moves the
// level's, its enemies replace those in the cells it covers; cleared, the player is gone.
TEST(LevelFragment, PastesAtTheEdgesAndClears) {
    LevelGrid level = Level({"^....", "^..E.", "^P*.."});
    const LevelFragment part = *ParseFragment("HE\nP#\n");
    PasteFragment(level, part, kColumns - 1, kRows - 1);
    EXPECT_EQ(level.cells[kColumns - 1][kRows - 1], Ladder);
    EXPECT_EQ(level.playerX, kCellSize);  // his cell fell off the board
    PasteFragment(level, part, 2, 1);
    EXPECT_EQ(level.cells[2][1], Ladder);
    EXPECT_EQ(level.cells[3][2], Brick);
    EXPECT_EQ(level.playerX, 2 * kCellSize);
    EXPECT_EQ(level.playerY, 2 * kCellSize);
    EXPECT_EQ(level.enemies, (std::vector<std::pair<int, int>>{{3 * kCellSize, 1 * kCellSize}}));

    ClearRect(level, RectBetween(2, 2, 2, 2));
    EXPECT_FALSE(HasPlayer(level));
    EXPECT_EQ(level.enemies.size(), 1u);
}

TEST(LevelFragment, MirrorsAndFloods) {
    const LevelFragment part = *ParseFragment("P.#\n*He\n");
    EXPECT_EQ(FragmentText(MirrorFragment(part)), "; grubbleton 3x2\n#.P\neH*\n");
    EXPECT_EQ(MirrorFragment(MirrorFragment(part)), part);

    // A floor with a gap over an empty row: the fill stops at the gap and at other kinds.
    LevelGrid level = Level({"^....", "^....", "^P...", "###.#", "....."});
    EXPECT_TRUE(FloodFill(level, 0, 3, Ladder));
    EXPECT_EQ(level.cells[2][3], Ladder);
    EXPECT_EQ(level.cells[3][3], Empty);
    EXPECT_EQ(level.cells[4][3], Brick);  // beyond the gap
    EXPECT_EQ(level.cells[0][2], HiddenLadder);
    EXPECT_FALSE(FloodFill(level, 0, 3, Ladder));
}

}  // namespace
}  // namespace grb::test
