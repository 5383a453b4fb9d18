// LoadLevel: reading, drawing, and what a damaged level file leaves behind.
#include <gtest/gtest.h>

#include <sstream>

#include "LevelFixture.h"
#include "Messages.h"
#include "PictureSet.h"

namespace grb::test {
namespace {

// Each string is one row from the top, and its characters are the columns. As
// ReadsAndDrawsTheLevel checks, this gives two apples, enemies at column 12 in rows 1 and 3, and
// the player at column 0 in row 3.
const std::vector<std::string> kSmallLevel = {
    ".....^", "..*..^......E", "..H..^", "P.H..^....*.e", "######H#####H",
};

// The plain text of kSmallLevel as a list of lines (items).
std::vector<std::string> PlainLines() {
    // The grid is parsed and rendered as plain text, then split on '\n'. Each line is cut at '\r'
    // because the items end in CRLF, which JoinLines writes back.
    std::istringstream in(ToPlainText(ParseLevelSource(GridSource(kSmallLevel))));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line.substr(0, line.find('\r')));
    }
    return lines;
}

// The inverse of PlainLines: every item, the last one included, is followed by CRLF.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Items of the plain text: 0 magic word, 1..560 tiles, 561 apples, 562 x, 563 y, 564 count.
constexpr int kApplesItem = 561;
constexpr int kPlayerXItem = 562;
constexpr int kEnemyCountItem = 564;
// Tiles are stored column by column, kRows per column, after the magic word at item 0. Column 2,
// row 3 is item 1 + 2 * 20 + 3 = 44.
int TileItem(int column, int row) {
    return 1 + column * kRows + row;
}

class LoadLevelTest : public LevelFixture {
protected:
    void LoadPlain(const std::vector<std::string>& lines) {
        // The lines are written as level 2 and loaded.
        WritePlainLevel(2, JoinLines(lines));
        game.LoadLevel(game.LevelPath(2));
    }
    // A first level that the damaged one is loaded over.
    void LoadPrevious() {
        host.messages.clear();
        // This board and the player's position (column 15, far down) differ from kSmallLevel's, so
        // a partial load shows which items came from which level.
        WriteLevel(1, {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                       "...............P"});
        game.LoadLevel(game.LevelPath(1));
        // An ASSERT here only leaves this helper; the test itself goes on.
        ASSERT_TRUE(host.messages.empty());
        // This snapshot is what a failed load must leave in place.
        previous = game.state();
    }
    // A successful load leaves no file at this path, while a failed one leaves it behind, as the
    // tests below check.
    std::filesystem::path WorkingCopy() const { return media / "_ItLevel.grb"; }

    GameState previous;
};

TEST_F(LoadLevelTest, ReadsAndDrawsTheLevel) {
    WriteLevel(1, kSmallLevel);
    game.LoadLevel(game.LevelPath(1));

    EXPECT_TRUE(host.messages.empty());
    const GameState& s = game.state();
    EXPECT_EQ(s.intBoard[2][1], Apple);
    EXPECT_EQ(s.intBoard[2][2], Ladder);
    EXPECT_EQ(s.intBoard[5][0], HiddenLadder);
    EXPECT_EQ(s.intBoard[0][4], Brick);
    EXPECT_EQ(s.intBoard[6][4], Ladder);
    EXPECT_EQ(s.intBoard[12][19], Brick);
    EXPECT_EQ(s.intApplesLeft, 2);
    EXPECT_EQ(s.intPlayerX, 0);
    EXPECT_EQ(s.intPlayerY, 60);
    ASSERT_EQ(s.intEnemyCount, 2);
    ASSERT_EQ(s.Enemies.size(), 3u);
    EXPECT_EQ(s.Enemies[1].intX, 240);
    EXPECT_EQ(s.Enemies[1].intY, 20);
    EXPECT_EQ(s.Enemies[2].intX, 240);
    EXPECT_EQ(s.Enemies[2].intY, 60);
    EXPECT_EQ(s.intHoleCount, 0);
    EXPECT_FALSE(std::filesystem::exists(WorkingCopy()));
    EXPECT_TRUE(std::filesystem::exists(game.LevelPath(1)));

    // Tiles by copy, figures by AND: the brick, the apple and the player's sprite.
    const Surface& board = game.Picture1();
    // Brick cell (0, 4) covers y 80 to 99; it is sampled 5, 5 pixels in.
    EXPECT_EQ(board.At(5, 85), Pictures()[Brick].At(5, 5));
    // Apple cell (2, 1), sampled 5 pixels right and 10 down.
    EXPECT_EQ(board.At(45, 30), Pictures()[Apple].At(5, 10));
    EXPECT_EQ(board.At(0, 60), Pictures()[kPlayerStart].At(0, 0));
    // An enemy on a ladder cell shows the ladder's rung through it.
    EXPECT_EQ(board.At(241, 63), kBlack);
    // A successful load enables these menu items.
    for (MenuItem item : {MenuItem::ReRun, MenuItem::mnuSaveLoadedLevel, MenuItem::Pause}) {
        EXPECT_TRUE(host.IsMenuEnabled(item));
    }
}

// A load empties the holes (count 0, only slot 0 left) but keeps the player's frame, facing and
// pending key.
TEST_F(LoadLevelTest, LoadingEmptiesTheHoleListAndKeepsPoseAndFacing) {
    WriteLevel(1, kSmallLevel);
    game.state().intHoleCount = 2;
    game.state().Holes.resize(3);
    game.state().intPlayerFrame = 1;
    game.state().strPlayerDirection = "right";
    game.state().intKeyCode = kKeyUp;
    game.LoadLevel(game.LevelPath(1));
    EXPECT_EQ(game.state().intHoleCount, 0);
    EXPECT_EQ(game.state().Holes.size(), 1u);
    EXPECT_EQ(game.state().intPlayerFrame, 1);
    EXPECT_EQ(game.state().strPlayerDirection, "right");
    EXPECT_EQ(game.state().intKeyCode, kKeyUp);
}

// Each header fails the magic-word check: wrong case, extra text, cut short or empty. Nothing
// changes except the Pause menu item. It is disabled before each load to show that the load
// enables it again.
TEST_F(LoadLevelTest, WrongMagicWordLeavesEverythingButTheMenu) {
    LoadPrevious();
    for (const char* header : {"Grubbleton", "grubbleton extra", "grubbleto", ""}) {
        host.messages.clear();
        host.menu[static_cast<int>(MenuItem::Pause)] = false;
        // The picture is copied so that any redraw by the failed load would show.
        const Picture before = game.Picture1().Image();
        std::vector<std::string> lines = PlainLines();
        lines[0] = header;
        LoadPlain(lines);

        ASSERT_EQ(host.messages.size(), 1u) << header;
        EXPECT_EQ(host.messages[0], messages::LevelUnreadable());
        EXPECT_EQ(game.state().intBoard, previous.intBoard);
        EXPECT_EQ(game.state().intPlayerY, previous.intPlayerY);
        EXPECT_EQ(game.Picture1().Image().pixels, before.pixels);
        EXPECT_TRUE(host.IsMenuEnabled(MenuItem::Pause));
        EXPECT_TRUE(std::filesystem::exists(WorkingCopy()));
    }
}

TEST_F(LoadLevelTest, DamagedItemsKeepWhatWasReadBeforeThem) {
    const struct {
        const char* name;
        std::function<void(std::vector<std::string>&)> damage;
        // For example, "tile code 7" at item 44 fails after 2 * kRows + 3 = 43 cells. The player
        // is replaced only when its items were read before the failure.
        int boardCellsReplaced;  // cells replaced in reading order before the failure
        bool playerReplaced;
    } cases[] = {
        {"text ends after the tiles", [](auto& l) { l.resize(kApplesItem); }, 560, false},
        {"tile code 7", [](auto& l) { l[TileItem(2, 3)] = "7"; }, 2 * kRows + 3, false},
        {"tile code -1", [](auto& l) { l[TileItem(0, 0)] = "-1"; }, 0, false},
        {"tile not a number", [](auto& l) { l[TileItem(5, 0)] = "x"; }, 5 * kRows, false},
        {"tile 40000", [](auto& l) { l[TileItem(1, 1)] = "40000"; }, kRows + 1, false},
        {"player x off the grid", [](auto& l) { l[kPlayerXItem] = "15"; }, 560, false},
        {"player x beyond the edge", [](auto& l) { l[kPlayerXItem] = "560"; }, 560, false},
        {"negative enemy count", [](auto& l) { l[kEnemyCountItem] = "-1"; }, 560, true},
        {"enemy below the board", [](auto& l) { l[kEnemyCountItem + 2] = "400"; }, 560, true},
        {"text ends inside the enemies", [](auto& l) { l.resize(kEnemyCountItem + 3); }, 560, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from level 1, so the cases cannot leak into one another.
        LoadPrevious();
        host.messages.clear();
        std::vector<std::string> lines = PlainLines();
        c.damage(lines);
        LoadPlain(lines);

        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], messages::LevelDamaged());
        const BoardCells expected = ParseLevelSource(GridSource(kSmallLevel)).cells;
        // Cells are compared in reading order: i runs column by column, so i / kRows is the column
        // and i % kRows is the row, matching TileItem.
        for (int i = 0; i < kColumns * kRows; ++i) {
            const int column = i / kRows;
            const int row = i % kRows;
            const std::int16_t want =
                i < c.boardCellsReplaced ? expected[column][row] : previous.intBoard[column][row];
            ASSERT_EQ(game.state().intBoard[column][row], want) << column << "," << row;
        }
        // Nothing off the grid ever reaches the state.
        EXPECT_TRUE(IsOnGrid(game.state().intPlayerX, game.state().intPlayerY));
        // 60 is row 3, the player's start in kSmallLevel.
        EXPECT_EQ(game.state().intPlayerY, c.playerReplaced ? 60 : previous.intPlayerY);
        for (int i = 1; i <= game.state().intEnemyCount; ++i) {
            EXPECT_TRUE(IsOnGrid(game.state().Enemies[i].intX, game.state().Enemies[i].intY));
        }
        // Even after a failure, Enemies holds the placeholder slot 0 plus exactly intEnemyCount
        // entries.
        EXPECT_EQ(game.state().Enemies.size(),
                  static_cast<std::size_t>(game.state().intEnemyCount) + 1);
        EXPECT_TRUE(std::filesystem::exists(WorkingCopy()));
    }
}

// A missing file and a missing media folder both report LevelDamaged, and the menu items are still
// enabled.
TEST_F(LoadLevelTest, MissingFileOrFolderIsReportedAsDamaged) {
    game.LoadLevel(game.LevelPath(9));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], messages::LevelDamaged());
    EXPECT_TRUE(host.IsMenuEnabled(MenuItem::ReRun));
    EXPECT_TRUE(host.IsMenuEnabled(MenuItem::mnuSaveLoadedLevel));
    EXPECT_TRUE(host.IsMenuEnabled(MenuItem::Pause));

    // This second game shares the host, so its message is appended after the first one.
    Game elsewhere(host, media / "no-such-folder");
    elsewhere.LoadLevel(elsewhere.LevelPath(1));
    EXPECT_EQ(host.messages.back(), messages::LevelDamaged());
}

TEST_F(LoadLevelTest, CountsAreTakenFromTheFileAsTheyStand) {
    std::vector<std::string> lines = PlainLines();
    // The board still holds two apples, but the file's count of 0 is taken as it stands.
    lines[kApplesItem] = "0";
    // This keeps items 0 to 563, so the pushed "0" becomes item 564, the enemy count. The line
    // after it is never parsed.
    lines.resize(kEnemyCountItem);
    lines.push_back("0");
    lines.push_back("this trailing text is never read");
    LoadPlain(lines);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(game.state().intApplesLeft, 0);
    EXPECT_EQ(game.state().intEnemyCount, 0);
    EXPECT_EQ(game.state().Enemies.size(), 1u);
}

TEST_F(LoadLevelTest, ALeftoverWorkingCopyIsOverwritten) {
    // A stale 5000-byte file at the working path must neither break the load nor outlive it.
    WriteFile(WorkingCopy(), std::string(5000, 'x'));
    WriteLevel(1, kSmallLevel);
    game.LoadLevel(game.LevelPath(1));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(WorkingCopy()));
}

}  // namespace
}  // namespace grb::test

namespace grb::test {
namespace {

// A load draws only the cells whose picture changes: over whatever the board showed before
// (the same level played on, another level, a partial load), the pixels must be exactly those
// of the level loaded on a fresh board.
TEST_F(LoadLevelTest, ALoadLooksTheSameWhateverTheBoardShowedBefore) {
    WriteLevel(3, kSmallLevel);
    // A game with its own host draws the reference picture from a board that has shown nothing
    // else.
    FakeHost freshHost;
    Game fresh(freshHost, media);
    fresh.LoadLevel(game.LevelPath(3));
    const Picture expected = fresh.Picture1().Image();

    const struct {
        const char* name;
        std::function<void()> before;
    } cases[] = {
        {"a fresh board", [] {}},
        {"the same level, played",
         [&] {
             game.LoadLevel(game.LevelPath(3));
             // The game is resumed so that the moves, the dig and the enemy ticks change the board
             // and the picture before the reload.
             game.ResumeGame();
             for (int key : {kKeyRight, kKeyRight, kKeySpace, kKeyLeft, kKeyUp}) {
                 Press(key);
                 game.EnemyTick();
             }
             game.SetFinalStairWay();
         }},
        {"another level", [&] { LoadPrevious(); }},
        {"a load that failed half way",
         [&] {
             std::vector<std::string> lines = PlainLines();
             // The load fails at column 9, so only columns 0 to 8 hold kSmallLevel's tiles.
             lines[TileItem(9, 0)] = "x";
             LoadPlain(lines);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        game.LoadLevel(game.LevelPath(3));
        // Every pixel must match, not only a sample of them.
        EXPECT_TRUE(game.Picture1().Image().pixels == expected.pixels);
    }
}

}  // namespace
}  // namespace grb::test
