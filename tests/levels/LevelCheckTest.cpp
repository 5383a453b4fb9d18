// Tests of the level checks: each way a level can be unwinnable, levels that only look it, the
// grblevelcheck tool, and the shipped level sources.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "LevelFixture.h"
#include "LevelPacker.h"
#include "LevelSetCheck.h"
#include "LevelSource.h"
#include "ShippedLevels.h"
#include "TestPaths.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

// Rows from the top; GridSource pads them with empty cells and fills the rows left out with
// brick, so each fixture is a small room on solid ground.
LevelGrid Grid(const std::vector<std::string>& rows) {
    return ParseLevelSource(GridSource(rows));
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) {
        text += problem + "\n";
    }
    return text;
}

// A player, an apple and the hidden way out in column 1, all on one floor.
const std::vector<std::string> kSmallLevel = {
    "^.......",
    "^.......",
    "^P..*...",
};

struct Rejected {
    const char* name;
    std::vector<std::string> rows;
    const char* problem;  // a part of the one problem expected
};

class RejectedLevel : public ::testing::TestWithParam<Rejected> {};

TEST_P(RejectedLevel, NamesTheOneProblem) {
    const Rejected& c = GetParam();
    const std::vector<std::string> problems = CheckLevel(Grid(c.rows));
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Grids, RejectedLevel,
    ::testing::Values(
        // Walled in on the floor: no walk gets there and no dig opens the wall beside it.
        Rejected{"AppleBehindWalls",
                 {"^.......", "^.......", "^P..#*#."},
                 "До яблока не добраться (столбец 6, строка 3)."},
        // Above the floor with no ladder up to it.
        Rejected{"AppleInTheAir",
                 {"^...*...", "^.......", "^P......"},
                 "До яблока не добраться (столбец 5, строка 1)."},
        Rejected{"LadderShowingInTheTopRow",
                 {"H......^", "H......^", "HP..*..^"},
                 "Лестница в верхнем ряду видна с самого начала (столбец 1, строка 1)"},
        Rejected{"HiddenLadderShortOfTheTop",
                 {"........", "^.......", "^P..*..."},
                 "Скрытая лестница не доходит до верхнего ряда"},
        // The way out stands beyond a wall the player cannot pass or dig through.
        Rejected{"WayOutBeyondAWall",
                 {".....^..", ".....^..", "P.*.#^.."},
                 "После последнего яблока до выхода не добраться"},
        Rejected{"NoApples", {"^.......", "^.......", "^P......"}, "На поле нет ни одного яблока"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CheckLevel, PassesASmallLevel) {
    EXPECT_EQ(Joined(CheckLevel(Grid(kSmallLevel))), "");
}

// Levels whose apples or way out a search without digs, falls or the revealed ladder misses.
TEST(CheckLevel, PassesWhatOnlyDiggingFallingOrTheRevealReaches) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
    } cases[] = {
        // Walled in above a floor one brick thick: dig down to the apple underneath; the way
        // out rises from below.
        {"DigDown", {".....^..", "P...#^..", "#####^..", ".*...^.."}},
        // The apple hangs in the air below a ledge: it is taken in the fall.
        {"TakenFalling", {"^.......", "^P......", "^##.....", "^..*....", "^......."}},
        // The last apple lies in a pit; only the revealed ladder leads out of it.
        {"OutOfAPitByTheRevealedLadder", {"...^....", "...^....", "P..^....", "###^*###"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Joined(CheckLevel(Grid(c.rows))), "") << c.name;
    }
}

TEST(CheckLevel, RejectsAStartInsideABrick) {
    LevelGrid grid = Grid(kSmallLevel);
    grid.playerY = 10 * kCellSize;  // the ground below the room
    const std::vector<std::string> problems = CheckLevel(grid);
    EXPECT_NE(Joined(problems).find("Игрок начинает внутри кирпича (столбец 2, строка 11)"),
              std::string::npos)
        << Joined(problems);
}

// An enemy drawn where no enemy stands (in a brick) or where a level text cannot put one (on an
// apple) is remarked on, naming its cell.
TEST(CheckLevel, RemarksOnAnEnemyInABrickOrOnAnApple) {
    const struct {
        int column, row;
        const char* remark;
    } cases[] = {
        {3, 10, "Враг стоит внутри кирпича (столбец 4, строка 11)."},
        {4, 2, "Враг стоит на яблоке (столбец 5, строка 3)"},
    };
    for (const auto& c : cases) {
        LevelGrid grid = Grid(kSmallLevel);
        grid.enemies.emplace_back(c.column * kCellSize, c.row * kCellSize);
        const std::vector<std::string> problems = CheckLevel(grid);
        ASSERT_EQ(problems.size(), 1u) << Joined(problems);
        EXPECT_TRUE(problems[0].starts_with(c.remark)) << problems[0];
    }
}

TEST(CheckLevel, RejectsAnAppleCountOtherThanTheBoards) {
    LevelGrid grid = Grid(kSmallLevel);
    grid.apples = 2;
    EXPECT_EQ(CheckLevel(grid),
              std::vector<std::string>{"Число яблок уровня — 2, а на поле их 1."});
}

// The problems that prove no win exists, and those the checks report that do not: a player
// may stand on an enemy's head, dig from inside a hole, or need fewer apples than the board
// holds.
TEST(ProblemRulingOutAWin, OnlyWhereNoPlayWins) {
    using Kind = CheckProblem;
    // An apple beyond a gap two cells wide: only an enemy in the gap could hold the player on
    // the way, and `enemy` is one shut in a box at the other end of the floor.
    const auto gap = [](const char* enemy) {
        return std::vector<std::string>{"^", std::string("^.......................###"),
                                        std::string("^P........*.............") + enemy,
                                        "#########..#"};
    };
    // Floors two bricks thick under the walk, over a room with the second apple and the way
    // out: a hole dug from inside another hole gets down there.
    const std::vector<std::string> doubleFloor = {"......#^#", "P.*...#^#", "#######^#",
                                                  "#######^#", "###.*..^#"};
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int apples;  // the level's apple count; -1: the board's
        std::optional<LevelProblem> problem;
        bool checksSayUnreachable;  // FindLevelProblems reports an unreachable apple
    } cases[] = {
        {"apple walled in",
         {"^.......", "^.......", "^P..#*#."},
         -1,
         LevelProblem{Kind::AppleUnreachable, 5, 2},
         true},
        {"player walled in, enemies outside",
         {"^.......", "^.###...", "^.#P#...", "^.###.*E"},
         -1,
         LevelProblem{Kind::AppleUnreachable, 6, 3},
         true},
        {"apple beyond a gap", gap("###"), -1, LevelProblem{Kind::AppleUnreachable, 10, 2}, true},
        // Where a play may win, the checks do not say the apple cannot be reached.
        {"apple beyond a gap an enemy may fill", gap("#E#"), -1, std::nullopt, false},
        {"apple under a floor two bricks thick", doubleFloor, -1, std::nullopt, false},
        {"way out beyond a wall",
         {".....^..", ".....^..", "P.*.#^.."},
         -1,
         LevelProblem{Kind::WayOutUnreachable},
         false},
        {"no hidden ladder in the top row",
         {"........", "^.......", "^P..*..."},
         -1,
         LevelProblem{Kind::NoHiddenLadderOnTop},
         false},
        {"no apple", {"^.......", "^.......", "^P......"}, -1, LevelProblem{Kind::NoApples}, false},
        // The count never comes down to 0 from above the apples there are, nor from 0.
        {"count above the board",
         {"^.......", "^.......", "^P..*.*."},
         3,
         LevelProblem{Kind::AppleCountDiffers, -1, -1, 3, 2},
         false},
        {"count of none",
         {"^.......", "^.......", "^P..*.*."},
         0,
         LevelProblem{Kind::AppleCountDiffers, -1, -1, 0, 2},
         false},
        // One apple of two shows the ladder, and one is reached.
        {"count below the board, one apple walled in",
         {"^.......", "^.......", "^P*.#*#."},
         1,
         std::nullopt,
         true},
        {"every apple needed, one walled in",
         {"^.......", "^.......", "^P*.#*#."},
         -1,
         LevelProblem{Kind::AppleUnreachable, 5, 2},
         true},
        // The ladder showing from the start is the way out, the apples aside.
        {"ladder in the top row", {"H.......", "H.......", "HP......"}, 0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelGrid grid = Grid(c.rows);
        if (c.apples >= 0) {
            grid.apples = c.apples;
        }
        EXPECT_EQ(ProblemRulingOutAWin(grid), c.problem);
        const std::vector<LevelProblem> found = FindLevelProblems(grid);
        EXPECT_EQ(std::any_of(found.begin(), found.end(),
                              [](const LevelProblem& p) {
                                  return p.kind == CheckProblem::AppleUnreachable;
                              }),
                  c.checksSayUnreachable);
    }
    LevelGrid withoutPlayer = Grid({"........", "^.......", "^P..*..."});
    withoutPlayer.playerX = withoutPlayer.playerY = kNoPlayer;
    EXPECT_EQ(ProblemRulingOutAWin(withoutPlayer), std::nullopt);
}

// Hidden ladders are passed through before the last apple; the revealed ladder is climbed.
TEST(ReachableCells, HiddenLaddersCountOnlyOnceShown) {
    const LevelGrid grid = Grid({"....", "^...", "^...", "^P*.", "^###"});
    const std::vector<int> start = {1 * kRows + 3};
    const int top = 0 * kRows + 1;
    EXPECT_FALSE(ReachableCells(grid.cells, start)[top]);
    EXPECT_TRUE(ReachableCells(RevealedBoard(grid.cells), start)[top]);
}

// Runs grblevelcheck in `folder` on `files`: its exit status and everything it printed.
std::pair<int, std::string> RunLevelCheck(const fs::path& folder, const std::string& files) {
    const std::string command = "cd '" + folder.string() + "' && '" +
                                (Utf8Path(GRB_BIN_DIR) / "grblevelcheck").string() + "' " + files +
                                " > out.txt 2>&1";
    const int status = std::system(command.c_str());
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                          ReadFile(folder / "out.txt"));
}

// A set's folder as the game plays it: the first fault found names its level, in level order;
// grblevelcheck, given the folder, tells the same and each level's own problems.
TEST(LevelSetCheck, FindsWhatKeepsTheGameFromPlayingASet) {
    const std::string good = PackText(ToPlainText(Grid(kSmallLevel)));
    const std::string hopeless = PackText(ToPlainText(Grid({"^.......", "^.......", "^P..#*#."})));
    using Kind = LevelSetFault::Kind;
    struct Case {
        const char* name;
        const char* levelsIni;  // nullptr: no Levels.ini
        std::vector<std::pair<int, std::string>> files;
        std::vector<std::pair<Kind, int>> faults;
        std::string output;  // grblevelcheck's, with FOLDER for the folder
        int status;
    };
    const Case cases[] = {
        {"playable", "2\r\n", {{1, good}, {2, good}}, {}, "", 0},
        {"without Levels.ini",
         nullptr,
         {{1, good}},
         {{Kind::NoLevelsIni, 0}},
         "FOLDER: Levels.ini: файла нет или он не читается\n",
         2},
        {"no count", "levels\r\n", {{1, good}}, {{Kind::BadCount, 0}}, "", 1},
        {"a count of none", "0\r\n", {{1, good}}, {{Kind::BadCount, 0}}, "", 1},
        {"a level missing and one damaged",
         "3\r\n",
         {{1, good}, {3, good.substr(0, good.size() / 2)}},
         {{Kind::MissingLevel, 2}, {Kind::DamagedLevel, 3}},
         "FOLDER: 2.grb: файла нет (уровень №2)\nFOLDER: 3.grb: повреждён: ",
         2},
        // Playable, but a level cannot be won: the game plays it, the tool tells.
        {"an unwinnable level",
         "2\r\n",
         {{1, good}, {2, hopeless}},
         {},
         "FOLDER/2.grb: До яблока не добраться (столбец 6, строка 3).\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = MakeTempFolder() / "Набор уровней";
        fs::create_directories(folder);
        if (c.levelsIni != nullptr) {
            WriteFile(folder / "Levels.ini", c.levelsIni);
        }
        for (const auto& [number, bytes] : c.files) {
            WriteFile(folder / (std::to_string(number) + ".grb"), bytes);
        }
        std::vector<std::pair<Kind, int>> found;
        for (const LevelSetFault& fault : CheckLevelSetFolder(folder)) {
            found.emplace_back(fault.kind, fault.level);
        }
        EXPECT_EQ(found, c.faults);
        const auto [status, output] = RunLevelCheck(folder.parent_path(), "'Набор уровней'");
        EXPECT_EQ(status, c.status) << output;
        std::string expected = c.output;
        for (std::size_t at; (at = expected.find("FOLDER")) != std::string::npos;) {
            expected.replace(at, 6, "Набор уровней");
        }
        if (!c.output.empty()) {
            EXPECT_TRUE(output.starts_with(expected)) << output;
        }
        std::error_code error;
        fs::remove_all(folder.parent_path(), error);
    }
}

// The tool reports every file's problems and says so in its exit status.
TEST(Grblevelcheck, ExitStatusSaysWhetherAnyFileHasAProblem) {
    const fs::path folder = MakeTempFolder();
    WriteFile(folder / "good.txt", GridSource(kSmallLevel));
    WriteFile(folder / "bad.txt", GridSource({"^.......", "^.......", "^P..#*#."}));
    const auto run = [&](const std::string& files) { return RunLevelCheck(folder, files); };
    EXPECT_EQ(run("good.txt"), std::make_pair(0, std::string()));
    EXPECT_EQ(run("good.txt bad.txt"),
              std::make_pair(1, std::string("bad.txt: До яблока не добраться (столбец 6, "
                                            "строка 3).\n")));
    EXPECT_EQ(run("good.txt missing.txt").first, 2);
    // Asked for help, it gives its usage with the exit codes, instead of looking for a file.
    const auto [helpStatus, help] = run("--help");
    EXPECT_EQ(helpStatus, 0);
    EXPECT_NE(help.find("Код выхода: 0"), std::string::npos) << help;
    std::error_code error;
    fs::remove_all(folder, error);
}

// --alike lists the near-duplicate pairs, mirrored ones too, and says in its exit status whether
// there is any; the threshold can be given.
TEST(Grblevelcheck, AlikeListsTheNearDuplicatePairs) {
    const fs::path folder = MakeTempFolder();
    std::vector<std::string> changed = kSmallLevel;
    changed[2][4] = '.';
    changed[2][5] = '*';
    std::vector<std::string> mirrored;
    for (std::string row : kSmallLevel) {
        row.resize(kColumns, '.');
        mirrored.emplace_back(row.rbegin(), row.rend());
    }
    WriteFile(folder / "a.txt", GridSource(kSmallLevel));
    WriteFile(folder / "b.txt", GridSource(changed));
    WriteFile(folder / "c.txt", GridSource(mirrored));
    // Small rooms on solid ground are alike in the ground: a different level needs more room.
    std::vector<std::string> different(10, std::string(kColumns, '.'));
    different[0][10] = different[9][10] = '^';
    different[9][2] = 'P';
    different[9][20] = '*';
    WriteFile(folder / "d.txt", GridSource(different));
    const auto run = [&](const std::string& arguments) { return RunLevelCheck(folder, arguments); };
    EXPECT_EQ(
        run("--alike a.txt b.txt c.txt d.txt"),
        std::make_pair(
            1, std::string("a.txt и c.txt: различаются клеток: 0 из 560, один уровень отражён\n"
                           "a.txt и b.txt: различаются клеток: 2 из 560\n"
                           "b.txt и c.txt: различаются клеток: 2 из 560, один уровень отражён\n")));
    EXPECT_EQ(run("--alike=1 a.txt b.txt d.txt"), std::make_pair(0, std::string()));
    EXPECT_EQ(
        run("--alike=1 a.txt c.txt"),
        std::make_pair(
            1, std::string("a.txt и c.txt: различаются клеток: 0 из 560, один уровень отражён\n")));
    EXPECT_EQ(run("--alike=2 a.txt b.txt").first, 2);
    EXPECT_EQ(run("--alike a.txt missing.txt").first, 2);
    std::error_code error;
    fs::remove_all(folder, error);
}

// Packed level files are checked as well as sources, told apart by what they hold, not by
// their names; a damaged one is reported in readable words.
TEST(Grblevelcheck, ReadsPackedLevelFiles) {
    const fs::path folder = MakeTempFolder();
    const std::string hopeless = PackText(ToPlainText(Grid({"^.......", "^.......", "^P..#*#."})));
    const std::string shipped = ReadFile(Utf8Path(GRB_BIN_DIR) / "Media" / "1.grb");
    ASSERT_FALSE(shipped.empty());
    std::string noise = "grb|";
    std::mt19937 random(97);
    for (int i = 0; i < 400; ++i) {
        noise += static_cast<char>(random());
    }
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        std::string output;  // what the tool prints after "NAME: "; a prefix for unreadable files
    };
    const Case cases[] = {
        {"good.grb", PackText(ToPlainText(Grid(kSmallLevel))), 0, ""},
        // A packed level under a source's name is still read as packed.
        {"hopeless.txt", hopeless, 1, "До яблока не добраться (столбец 6, строка 3)."},
        {"half.grb", shipped.substr(0, shipped.size() / 2), 2,
         "не читается как уровень: текст обрывается: нет кода клетки"},
        {"noise.grb", noise, 2, "не читается как уровень: "},
    };
    for (const Case& c : cases) {
        WriteFile(folder / c.name, c.bytes);
        const auto [status, output] = RunLevelCheck(folder, c.name);
        EXPECT_EQ(status, c.status) << c.name << ": " << output;
        if (c.status == 0) {
            EXPECT_EQ(output, "") << c.name;
        } else {
            EXPECT_TRUE(output.starts_with(std::string(c.name) + ": " + c.output))
                << c.name << ": " << output;
            // Words, not the file's own bytes: no control character reaches the terminal.
            EXPECT_TRUE(std::all_of(output.begin(), output.end(),
                                    [](char ch) {
                                        const auto byte = static_cast<unsigned char>(ch);
                                        return ch == '\n' || (byte >= ' ' && byte != 0x7f);
                                    }))
                << c.name << ": " << output;
        }
    }
    // Every level the game ships, in the packed form the game reads, at once.
    std::string shippedFiles;
    for (const int number : ShippedLevels()) {
        shippedFiles +=
            " '" + (Utf8Path(GRB_BIN_DIR) / "Media" / (std::to_string(number) + ".grb")).string() +
            "'";
    }
    EXPECT_EQ(RunLevelCheck(folder, shippedFiles), std::make_pair(0, std::string()));
    std::error_code error;
    fs::remove_all(folder, error);
}

// The game plays levels 1, 2, ... up to the number of files: a gap would end it early.
TEST(ShippedLevels, AreNumberedWithoutGaps) {
    const std::vector<int> levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i], static_cast<int>(i) + 1);
    }
}

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, PassesTheChecks) {
    const fs::path source = Utf8Path(GRB_LEVELS_DIR) / (std::to_string(GetParam()) + ".txt");
    const LevelGrid grid = ParseLevelSource(ReadFile(source));
    EXPECT_EQ(Joined(CheckLevel(grid)), "") << source;
}

INSTANTIATE_TEST_SUITE_P(Sources, ShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

}  // namespace
}  // namespace grb::test
