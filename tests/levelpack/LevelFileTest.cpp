// Tests of level files as the editor opens and saves them: grid sources written back byte for
// byte, packed files as grblevel packs them, what a grid source cannot say, and the faults a
// damaged file is refused with.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LevelFile.h"
#include "LevelFormatError.h"
#include "LevelPacker.h"
#include "LevelSource.h"
#include "TestPaths.h"

namespace grb {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> ShippedSources() {
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(test::Utf8Path(GRB_LEVELS_DIR))) {
        if (entry.path().extension() == ".txt") {
            sources.push_back(entry.path());
        }
    }
    return sources;
}

// The shipped sources are written the way the editor writes them: comments, then the rows.
TEST(LevelFile, WritesEveryShippedSourceBackByteForByte) {
    const std::vector<fs::path> sources = ShippedSources();
    ASSERT_FALSE(sources.empty());
    for (const fs::path& source : sources) {
        const std::string text = Read(source);
        const LevelFile file = ParseLevelFile(text, false);
        EXPECT_EQ(file.format, LevelFormat::GridSource);
        EXPECT_FALSE(file.comments.empty()) << source;
        EXPECT_EQ(LevelFileBytes(file), text) << source;
    }
}

// What the editor saves as a level file is what grblevel makes of the same level's source.
TEST(LevelFile, PacksAsGrblevelDoes) {
    const fs::path folder =
        fs::temp_directory_path() / ("grb-levelfile-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const fs::path& source : ShippedSources()) {
        LevelFile file = ParseLevelFile(Read(source), false);
        file.format = LevelFormat::Packed;
        const std::string packed = LevelFileBytes(file);
        const fs::path out = folder / "out.grb";
        const std::string command =
            "'" GRB_BIN_DIR "/grblevel' pack '" + source.string() + "' '" + out.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(packed, Read(out)) << source;
        // And it opens as the same level.
        const LevelFile again = ParseLevelFile(packed, true);
        EXPECT_EQ(again.format, LevelFormat::Packed);
        EXPECT_EQ(again.grid.cells, file.grid.cells);
        EXPECT_EQ(again.grid.enemies, file.grid.enemies);
        EXPECT_EQ(again.grid.apples, file.grid.apples);
    }
    fs::remove_all(folder);
}

// A plain level text opens as one and is written back as one.
TEST(LevelFile, KeepsAPlainLevelTextPlain) {
    const LevelFile source = ParseLevelFile(Read(ShippedSources().front()), false);
    const std::string plain = ToPlainText(source.grid);
    const LevelFile file = ParseLevelFile(plain, false);
    EXPECT_EQ(file.format, LevelFormat::PlainText);
    EXPECT_EQ(LevelFileBytes(file), plain);
}

LevelGrid SmallGrid() {
    std::string text;
    for (int row = 0; row < kRows; ++row) {
        text += row == 5    ? "..E...H*...E\n"
                : row == 6  ? "P.....e....E\n"
                : row == 19 ? "############################\n"
                            : ".\n";
    }
    return ParseLevelSource(text);
}

TEST(WhyNoGridSource, NamesWhatASourceCannotSay) {
    EXPECT_FALSE(WhyNoGridSource(SmallGrid()));
    const struct {
        const char* name;
        void (*change)(LevelGrid&);
        GridSourceLimit limit;
        int column;
        int row;
    } cases[] = {
        {"apple count", [](LevelGrid& g) { g.apples = 4; }, GridSourceLimit::AppleCount, -1, -1},
        {"player on a brick", [](LevelGrid& g) { g.playerY = 19 * kCellSize; },
         GridSourceLimit::PlayerCell, 0, 19},
        {"enemy on an apple", [](LevelGrid& g) { g.enemies[0].first = 7 * kCellSize; },
         GridSourceLimit::EnemyCell, 7, 5},
        {"enemy on the player",
         [](LevelGrid& g) {
             g.enemies[0] = {0, 6 * kCellSize};
         },
         GridSourceLimit::SharedCell, 0, 6},
        {"two enemies in a cell", [](LevelGrid& g) { g.enemies[1] = g.enemies[0]; },
         GridSourceLimit::SharedCell, 2, 5},
        {"enemies out of order", [](LevelGrid& g) { std::swap(g.enemies[0], g.enemies[3]); },
         GridSourceLimit::EnemyOrder, 11, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelGrid grid = SmallGrid();
        c.change(grid);
        const std::optional<GridSourceProblem> problem = WhyNoGridSource(grid);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->limit, c.limit);
        EXPECT_EQ(problem->column, c.column);
        EXPECT_EQ(problem->row, c.row);
        EXPECT_THROW(LevelFileBytes({grid, LevelFormat::GridSource, {}}), std::invalid_argument);
    }
}

// Each fault carries its kind and place, so that the editor can say it in its own words.
TEST(ParseLevelFile, NamesTheFaultAndItsPlace) {
    const std::string plain = ToPlainText(SmallGrid());
    const auto fault = [](const std::string& bytes, bool packed) {
        try {
            ParseLevelFile(bytes, packed);
        } catch (const LevelFormatError& error) {
            return error;
        }
        ADD_FAILURE() << "no fault";
        return LevelFormatError(FormatProblem::EmptyText, "");
    };
    // A run marker as the last byte: the game cannot expand it.
    EXPECT_EQ(fault(PackText(plain) + "~", true).problem, FormatProblem::NotUnpackable);
    EXPECT_EQ(fault("", true).problem, FormatProblem::EmptyText);
    const LevelFormatError notALevel = fault("12345,0", true);
    EXPECT_EQ(notALevel.problem, FormatProblem::NotALevel);
    EXPECT_EQ(notALevel.text, "12345");

    // Column 2, row 3 is item 1 + 2 * 20 + 3.
    std::string badTile = plain;
    std::size_t at = 0;
    for (int item = 0; item < 1 + 2 * kRows + 3; ++item) {
        at = badTile.find("\r\n", at) + 2;
    }
    badTile.replace(at, 1, "7");
    const LevelFormatError tile = fault(badTile, false);
    EXPECT_EQ(tile.problem, FormatProblem::TileOutOfRange);
    EXPECT_EQ(tile.column, 2);
    EXPECT_EQ(tile.row, 3);
    EXPECT_EQ(tile.value, 7);

    // Without the last enemy's "220" and "120".
    ASSERT_EQ(plain.substr(plain.size() - 10), "220\r\n120\r\n");
    const LevelFormatError cut = fault(plain.substr(0, plain.size() - 10), false);
    EXPECT_EQ(cut.problem, FormatProblem::ItemMissing);
    EXPECT_EQ(cut.item, LevelItem::EnemyX);
    EXPECT_EQ(cut.value, 4);

    const LevelFormatError row = fault("P\n#", false);
    EXPECT_EQ(row.problem, FormatProblem::TooFewRows);
    EXPECT_EQ(row.value, 2);
    const LevelFormatError character = fault("..x\n", false);
    EXPECT_EQ(character.problem, FormatProblem::NotACellCharacter);
    EXPECT_EQ(character.line, 1);
    EXPECT_EQ(character.column, 3);
}

}  // namespace
}  // namespace grb
