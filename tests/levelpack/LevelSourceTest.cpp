// Tests of the grid source format: parsing, its errors, and the plain level text it becomes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "LevelPacker.h"
#include "LevelSource.h"

namespace grb {
namespace {

// Rows 0 to 19 of a small level; row 2 is short and gets padded with empty cells.
std::vector<std::string> SmallRows() {
    std::vector<std::string> rows(kRows, "............................");
    rows[0] = "..........E................e";  // enemy on a ladder at the far right
    rows[1] = "H..*.......................H";
    rows[2] = "#^";
    rows[5] = "..E.........................";
    rows[7] = "...p....*...................";  // player on a ladder
    rows[19] = "############################";
    return rows;
}

std::string Source(const std::vector<std::string>& rows, const char* lineEnd = "\n") {
    std::string text;
    for (const std::string& row : rows) {
        text += row + lineEnd;
    }
    return text;
}

TEST(ParseLevelSource, ReadsCellsPlayerEnemiesAndApples) {
    std::string text = "; a comment\r\n\r\n   \t\r\n";
    text += Source(SmallRows(), "\r\n");
    text.insert(text.find("#^"), ";another comment ###\r\n");
    const LevelGrid grid = ParseLevelSource(text);

    EXPECT_EQ(grid.cells[0][1], Ladder);
    EXPECT_EQ(grid.cells[3][1], Apple);
    EXPECT_EQ(grid.cells[0][2], Brick);
    EXPECT_EQ(grid.cells[1][2], HiddenLadder);
    EXPECT_EQ(grid.cells[2][2], Empty);  // padding
    EXPECT_EQ(grid.cells[27][2], Empty);
    EXPECT_EQ(grid.cells[27][19], Brick);
    EXPECT_EQ(grid.cells[3][7], Ladder);   // under 'p'
    EXPECT_EQ(grid.cells[27][0], Ladder);  // under 'e'
    EXPECT_EQ(grid.cells[10][0], Empty);   // under 'E'
    EXPECT_EQ(grid.apples, 2);
    EXPECT_EQ(grid.playerX, 60);
    EXPECT_EQ(grid.playerY, 140);
    // Row-major: the whole top row first, then (40, 100); column-major would put it first.
    const std::vector<std::pair<int, int>> enemies = {{200, 0}, {540, 0}, {40, 100}};
    EXPECT_EQ(grid.enemies, enemies);
}

TEST(ParseLevelSource, BlankCellsAndDotsAreBothEmpty) {
    std::vector<std::string> rows = SmallRows();
    rows[3] = "  .  #";
    const LevelGrid grid = ParseLevelSource(Source(rows));
    EXPECT_EQ(grid.cells[0][3], Empty);
    EXPECT_EQ(grid.cells[5][3], Brick);
}

TEST(ParseLevelSource, ErrorsNameTheLine) {
    struct Case {
        const char* name;
        int row;            // row to replace, -1 for none
        const char* value;  // its new text
        int extraRows;      // rows added (> 0) or removed (< 0) at the end
        const char* message;
    };
    const Case cases[] = {
        {"no player", 7, "............................", 0, "no player"},
        {"two players", 12, "P", 0, "line 13, column 1: a second player; the first is at line 8"},
        {"unknown character", 4, "....x", 0, "line 5, column 5"},
        {"tab in a row", 4, ".\t..", 0, "line 5, column 2"},
        {"row too long", 9, ".............................", 0, "line 10"},
        {"19 rows", -1, "", -1, "line 19"},
        {"21 rows", -1, "", 1, "line 21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = SmallRows();
        if (c.row >= 0) {
            rows[static_cast<std::size_t>(c.row)] = c.value;
        }
        if (c.extraRows < 0) {
            rows.pop_back();
        } else if (c.extraRows > 0) {
            rows.push_back("....");
        }
        try {
            ParseLevelSource(Source(rows));
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", start)) {
        items.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
    return items;
}

TEST(ToPlainText, ListsTheLevelColumnByColumn) {
    const LevelGrid grid = ParseLevelSource(Source(SmallRows()));
    const std::string plain = ToPlainText(grid);
    EXPECT_EQ(plain.find('\n'), plain.find('\r') + 1);
    const std::vector<std::string> items = SplitCrLf(plain);

    ASSERT_EQ(items.size(), 1u + 560u + 4u + 2u * 3u);
    EXPECT_EQ(items[0], "grubbleton");
    const auto tile = [&items](int column, int row) {
        return items[static_cast<std::size_t>(1 + column * kRows + row)];
    };
    EXPECT_EQ(tile(0, 1), "1");
    EXPECT_EQ(tile(0, 2), "2");
    EXPECT_EQ(tile(1, 2), "4");
    EXPECT_EQ(tile(3, 1), "3");
    EXPECT_EQ(tile(2, 1), "0");
    EXPECT_EQ(tile(27, 19), "2");
    const std::vector<std::string> tail(items.begin() + 561, items.end());
    const std::vector<std::string> expected = {"2", "60",  "140", "3",  "200",
                                               "0", "540", "0",   "40", "100"};
    EXPECT_EQ(tail, expected);
    EXPECT_NO_THROW(ValidatePlainLevel(plain));
}

TEST(LooksLikePlainLevel, ChecksTheFirstItem) {
    const struct {
        const char* text;
        bool plain;
    } cases[] = {
        {"grubbleton\r\n0\r\n", true}, {"grubbleton,0", true},
        {"grubbleton", true},          {"  grubbleton\n", true},
        {"\"grubbleton\"\n", true},    {"Grubbleton\r\n", false},
        {"grubbletonx\r\n", false},    {"; grubbleton\n", false},
        {"....P...\n", false},         {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LooksLikePlainLevel(c.text), c.plain) << c.text;
    }
}

}  // namespace
}  // namespace grb
