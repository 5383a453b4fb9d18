// Tests of the grbsim command line: script checking, the state line, virtual time, the
// winning solutions of the shipped levels and the golden scenarios of tests/scenarios.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FlowHelpers.h"
#include "JsonLines.h"
#include "LevelCommands.h"
#include "LevelFixture.h"
#include "Messages.h"
#include "Settings.h"
#include "TestPaths.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGrbsim = Utf8Path(GRB_BIN_DIR) / "grbsim";
const fs::path kSourceRoot = Utf8Path(GRB_TEST_DATA).parent_path().parent_path();
const fs::path kScenarioFolder = kSourceRoot / "tests" / "scenarios";
const fs::path kSolutionFolder = kSourceRoot / "assets" / "levels" / "solutions";

struct SimRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs grbsim in a fresh working folder holding the script as script.txt, which is also its
// standard input: `scriptArgument` names it, or is '-', or is empty to leave it out.
SimRun RunGrbsim(const std::string& arguments, const std::string& script,
                 const std::string& scriptArgument = "script.txt") {
    const fs::path folder = MakeTempFolder();
    WriteFile(folder / "script.txt", script);
    const std::string command = "cd '" + folder.string() + "' && '" + kGrbsim.string() + "' " +
                                arguments + " " + scriptArgument +
                                " < script.txt > out.txt 2> err.txt";
    const int result = std::system(command.c_str());
    SimRun run;
    run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    run.out = ReadFile(folder / "out.txt");
    run.err = ReadFile(folder / "err.txt");
    std::error_code error;
    fs::remove_all(folder, error);
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The messages of a run in order.
std::vector<std::string> Messages(const std::vector<Json>& lines) {
    std::vector<std::string> texts;
    for (const Json& line : lines) {
        if (line.Has("message")) {
            texts.push_back(line["message"].String());
        }
    }
    return texts;
}

// How each level of a run ended, as grbsim says it.
std::vector<std::string> Outcomes(const std::vector<Json>& lines) {
    std::vector<std::string> outcomes;
    for (const Json& line : lines) {
        if (line.Has("outcome")) {
            outcomes.push_back(line["outcome"].String());
        }
    }
    return outcomes;
}

std::vector<Json> States(const std::vector<Json>& lines) {
    std::vector<Json> states;
    for (const Json& line : lines) {
        if (line.Has("state")) {
            states.push_back(line);
        }
    }
    return states;
}

// A grbsim run over a temporary Media folder of levels written from grids.
class GrbsimTest : public LevelFixture {
protected:
    // Runs the script over this fixture's Media folder; the run must succeed.
    std::vector<Json> Play(const std::string& script) {
        const SimRun run = RunGrbsim("--media '" + media.string() + "'", script);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        try {
            return ParseJsonLines(run.out);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what() << " in:\n" << run.out;
            return {};
        }
    }
};

struct BadScript {
    const char* name;
    std::string script;
    int line;
};

class BadScriptTable : public GrbsimTest, public ::testing::WithParamInterface<BadScript> {};

// A malformed line stops the run before anything is played, naming the line.
TEST_P(BadScriptTable, RefusedWithTheLineNumber) {
    const BadScript& c = GetParam();
    WriteLevel(1, {"P......"});
    const SimRun run = RunGrbsim("--media '" + media.string() + "'", c.script);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("line " + std::to_string(c.line)), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << "nothing is run";
    EXPECT_FALSE(fs::exists(media / "Saved.cfg")) << "nothing is run";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptTable,
    ::testing::Values(BadScript{"UnknownVerb", "level 1\nsave\njump\n", 3},
                      BadScript{"WaitNotANumber", "level 1\nsave\n# a comment\nwait abc\n", 4},
                      BadScript{"LevelZero", "level 1\nsave\nlevel 0\n", 3},
                      BadScript{"UnknownKey", "level 1\nsave\n\nkey sideways\n", 4},
                      BadScript{"ArgumentToPlainVerb", "level 1\nsave\nstate now\n", 3},
                      BadScript{"NegativeWait", "level 1\nsave\nwait -5\n", 3}),
    CaseName());

// The state line shows the board row by row, the player, apples, enemies, holes, the level
// numbers, gravity, whether the timers run, and the menu items of a level.
TEST_F(GrbsimTest, StateLineDescribesTheGame) {
    WriteLevel(1, {"P....*....E", "H###########################"});
    WriteFile(media / "Levels.ini", "4\r\n");
    const std::vector<Json> lines =
        Play("level 1\nkey right\nwait 200\nkey space\nwait 200\nstate\n");

    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["t"].Int(), 0);
    EXPECT_EQ(lines[0]["message"].String(), messages::Ready());
    EXPECT_EQ(lines[1]["t"].Int(), 400);
    EXPECT_EQ(lines[1]["sound"].String(), "Dig.wav");
    const std::vector<Json> states = States(lines);
    ASSERT_EQ(states.size(), 2u) << "the state asked for and the one at the end";
    EXPECT_EQ(states[0]["t"].Int(), 400);
    EXPECT_EQ(states[1]["t"].Int(), 400);
    const Json& s = states[0]["state"];

    const JsonArray& board = s["board"].Array();
    ASSERT_EQ(board.size(), 20u);
    for (std::size_t row = 0; row < board.size(); ++row) {
        ASSERT_EQ(board[row].Array().size(), 28u) << "row " << row;
    }
    EXPECT_EQ(board[0][5].Int(), Apple);
    EXPECT_EQ(board[0][0].Int(), Empty);
    EXPECT_EQ(board[1][0].Int(), Ladder);
    EXPECT_EQ(board[1][1].Int(), Empty) << "the hole";
    EXPECT_EQ(board[1][2].Int(), Brick);
    EXPECT_EQ(board[1][27].Int(), Brick);
    EXPECT_EQ(board[19][27].Int(), Brick);

    EXPECT_EQ(s["player"]["x"].Int(), 0);
    EXPECT_EQ(s["player"]["y"].Int(), 0);
    EXPECT_EQ(s["player"]["frame"].Int(), 0);
    EXPECT_EQ(s["player"]["direction"].String(), "right");
    EXPECT_EQ(s["apples"].Int(), 1);
    ASSERT_EQ(s["enemies"].Array().size(), 1u);
    EXPECT_EQ(s["enemies"][0]["x"].Int(), 180) << "one step at 300 ms";
    EXPECT_EQ(s["enemies"][0]["y"].Int(), 0);
    EXPECT_EQ(s["enemies"][0]["frame"].Int(), 1);
    ASSERT_EQ(s["holes"].Array().size(), 1u);
    EXPECT_EQ(s["holes"][0]["x"].Int(), 20);
    EXPECT_EQ(s["holes"][0]["y"].Int(), 20);
    EXPECT_EQ(s["level"].Int(), 1);
    EXPECT_EQ(s["levelCount"].Int(), 4);
    EXPECT_TRUE(s["gravity"].Bool());
    EXPECT_TRUE(s["running"].Bool());
    const Json& menu = s["menu"];
    EXPECT_EQ(menu.Object().size(), 4u);
    EXPECT_TRUE(menu["ReRun"].Bool());
    EXPECT_FALSE(menu["mnuJumpToNextLevel"].Bool());
    EXPECT_TRUE(menu["mnuSaveLoadedLevel"].Bool());
    EXPECT_TRUE(menu["Pause"].Bool());
}

TEST_F(GrbsimTest, ScriptFromStandardInput) {
    WriteLevel(1, {"P....*....E"});
    const std::string script = "level 1\nkey right\nwait 1000\nstate\n";
    const std::string arguments = "--media '" + media.string() + "'";
    const SimRun fromFile = RunGrbsim(arguments, script);
    const SimRun fromStdin = RunGrbsim(arguments, script, "-");
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_NE(fromFile.out, "");
    EXPECT_EQ(fromStdin.out, fromFile.out);
}

// The about text crosses the JSON line with its line breaks escaped; before any level it
// starts nothing.
TEST_F(GrbsimTest, AboutBeforeAnyLevel) {
    const SimRun run = RunGrbsim("--media '" + media.string() + "'", "about\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 2u) << "one message line, one state line";
    const std::vector<Json> lines = ParseJsonLines(run.out);
    EXPECT_EQ(Messages(lines), std::vector<std::string>{AboutText(kVersion)});
    const Json& state = lines.back()["state"];
    EXPECT_FALSE(state["running"].Bool());
    EXPECT_FALSE(state["menu"]["ReRun"].Bool());
    EXPECT_FALSE(state["menu"]["Pause"].Bool());
    EXPECT_EQ(state["level"].Int(), 0);
}

struct BadCommandLine {
    const char* name;
    std::string arguments;
    std::string scriptArgument;
};

class BadCommandLineTable : public ::testing::TestWithParam<BadCommandLine> {};

// A command line grbsim cannot follow ends with status 2 and a word on standard error.
TEST_P(BadCommandLineTable, RefusedWithStatusTwo) {
    const BadCommandLine& c = GetParam();
    const SimRun run = RunGrbsim(c.arguments, "run\n", c.scriptArgument);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadCommandLineTable,
    ::testing::Values(BadCommandLine{"NoScript", "", ""},
                      BadCommandLine{"MissingScriptFile", "", "no-such-script.txt"},
                      BadCommandLine{"UnknownOption", "--speed 2", "script.txt"},
                      BadCommandLine{"TwoScripts", "script.txt", "script.txt"},
                      BadCommandLine{"ClockPastMidnight", "--clock 86400", "script.txt"},
                      BadCommandLine{"NegativeClock", "--clock -1", "script.txt"},
                      BadCommandLine{"SeedNotANumber", "--seed abc", "script.txt"},
                      BadCommandLine{"MediaWithoutFolder", "", "--media"}),
    CaseName());

// Without --media the runner plays the Media folder beside it.
TEST(GrbsimDefaultMedia, PlaysTheBuiltLevels) {
    const SimRun run = RunGrbsim("", "run\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Json> lines = ParseJsonLines(run.out);
    EXPECT_EQ(Messages(lines), std::vector<std::string>{messages::Ready()});
    const Json& state = lines.back()["state"];
    EXPECT_EQ(state["level"].Int(), 1);
    EXPECT_EQ(state["levelCount"].Int(),
              ReadLevelCount(Utf8Path(GRB_BIN_DIR) / "Media").value_or(-1));
    EXPECT_TRUE(state["running"].Bool());
}

// With the level started at 0 the player ticks at 200, 400, ... and the enemies at 300, 600.
TEST_F(GrbsimTest, TicksFallAtWholeIntervalsFromTheStart) {
    WriteLevel(1, {"P.........E"});
    const std::vector<Json> states = States(
        Play("level 1\nkey right\nwait 199\nstate\nwait 1\nstate\nkey right\nwait 99\nstate\n"
             "wait 1\nstate\nwait 99\nstate\nwait 1\nstate\n"));
    struct Expected {
        int t;
        int playerX;
        const char* direction;
        int enemyX;
    };
    const Expected expected[] = {
        {199, 0, "", 200},      {200, 0, "right", 200}, {299, 0, "right", 200},
        {300, 0, "right", 180}, {399, 0, "right", 180}, {400, 20, "right", 180},
    };
    ASSERT_EQ(states.size(), std::size(expected) + 1);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Json& s = states[i]["state"];
        SCOPED_TRACE("t " + std::to_string(expected[i].t));
        EXPECT_EQ(states[i]["t"].Int(), expected[i].t);
        EXPECT_EQ(s["player"]["x"].Int(), expected[i].playerX);
        EXPECT_EQ(s["player"]["direction"].String(), expected[i].direction);
        EXPECT_EQ(s["enemies"][0]["x"].Int(), expected[i].enemyX);
    }
}

// At 600 the player and the enemy tick together, the player first: he steps away from the
// cell the enemy drops into in the same instant, and is caught only on the next enemy tick.
TEST_F(GrbsimTest, PlayerTicksBeforeEnemyAtTheSameTime) {
    WriteLevel(1, {"............", "E...........", "............", "P..........."});
    const std::vector<Json> lines =
        Play("level 1\nkey right\nwait 400\nkey right\nwait 200\nstate\nwait 300\n");
    const std::vector<Json> states = States(lines);
    ASSERT_EQ(states.size(), 2u);
    const Json& at600 = states[0]["state"];
    EXPECT_EQ(states[0]["t"].Int(), 600);
    EXPECT_EQ(at600["player"]["x"].Int(), 20);
    EXPECT_EQ(at600["enemies"][0]["x"].Int(), 0);
    EXPECT_EQ(at600["enemies"][0]["y"].Int(), 60);
    EXPECT_TRUE(at600["running"].Bool());
    const std::vector<std::string> texts = Messages(lines);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], messages::LevelLost());
    EXPECT_EQ(lines[lines.size() - 2]["t"].Int(), 900) << "caught on the enemy tick at 900";
}

// A hole lives five seconds of running time: a minute of pause right after the dig does not
// count, and it refills soon after five seconds of play, also when midnight falls between.
TEST_F(GrbsimTest, PauseDoesNotAgeHoles) {
    WriteLevel(1, {"P..........."});
    struct Case {
        const char* name;
        std::string clock;
        std::string pause;
        int openAt;
        int closedAt;
    };
    const Case cases[] = {
        {"no pause", "36000", "", 400 + 4900, 400 + 5100},
        {"a minute of pause", "36000", "pause 60000\n", 60400 + 4900, 60400 + 5100},
        {"midnight while the hole is open", "86398", "", 400 + 4900, 400 + 5100},
        {"midnight during the pause", "86390", "pause 60000\n", 60400 + 4900, 60400 + 5100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimRun run = RunGrbsim("--clock " + c.clock + " --media '" + media.string() + "'",
                                     "level 1\nkey right\nwait 200\nkey space\nwait 200\n" +
                                         c.pause + "wait 4900\nstate\nwait 200\nstate\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Json> states = States(ParseJsonLines(run.out));
        ASSERT_EQ(states.size(), 3u);
        EXPECT_EQ(states[0]["t"].Int(), c.openAt);
        EXPECT_EQ(states[0]["state"]["holes"].Array().size(), 1u) << "refilled too early";
        EXPECT_EQ(states[0]["state"]["board"][1][1].Int(), Empty);
        EXPECT_EQ(states[1]["t"].Int(), c.closedAt);
        EXPECT_EQ(states[1]["state"]["holes"].Array().size(), 0u) << "not refilled";
        EXPECT_EQ(states[1]["state"]["board"][1][1].Int(), Brick);
        EXPECT_TRUE(states[1]["state"]["running"].Bool());
    }
}

// The names without extension of the files in folder ending in extension; with numbered,
// only those named by a number.
std::vector<std::string> FilesIn(const fs::path& folder, const std::string& extension,
                                 bool numbered) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == extension &&
            (!numbered || stem.find_first_not_of("0123456789") == std::string::npos)) {
            names.push_back(stem);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class SolutionTest : public ::testing::TestWithParam<std::string> {};

// Each shipped level's winning script, replayed on the built levels, ends with the victory.
TEST_P(SolutionTest, EndsWithTheVictory) {
    const int level = std::stoi(GetParam());
    // A copy of the built Media, so that runs in parallel do not share the working file.
    const fs::path media = MakeTempFolder();
    fs::copy(Utf8Path(GRB_BIN_DIR) / "Media", media, fs::copy_options::recursive);
    const std::string script = ReadFile(kSolutionFolder / (GetParam() + ".txt"));
    const SimRun run = RunGrbsim("--media '" + media.string() + "'", script);
    std::error_code error;
    fs::remove_all(media, error);

    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Json> lines = ParseJsonLines(run.out);
    const Json& state = lines.back()["state"];
    const int levelCount = state["levelCount"].Int();
    EXPECT_EQ(state["level"].Int(), level) << "the script starts with `level " << level << "`";
    EXPECT_EQ(Outcomes(lines), std::vector<std::string>{level < levelCount ? "won" : "all won"});
    EXPECT_FALSE(state["running"].Bool());
    EXPECT_EQ(state["menu"]["mnuJumpToNextLevel"].Bool(), level < levelCount);
}

INSTANTIATE_TEST_SUITE_P(Levels, SolutionTest,
                         ::testing::ValuesIn(FilesIn(kSolutionFolder, ".txt", true)),
                         [](const auto& test) { return "Level" + test.param; });

TEST(SolutionFiles, OneForEveryBuiltLevel) {
    const std::vector<std::string> solutions = FilesIn(kSolutionFolder, ".txt", true);
    const std::vector<std::string> levels = FilesIn(Utf8Path(GRB_BIN_DIR) / "Media", ".grb", true);
    EXPECT_EQ(solutions, levels);
}

// Golden scenarios: tests/scenarios/NAME.txt is played over the level NAME.grid (grid rows,
// ';' comment lines) and must print exactly NAME.expected. Setting GRB_UPDATE_SCENARIOS=1
// rewrites the expected files from the present output, to be read over before committing.
class ScenarioTest : public GrbsimTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ScenarioTest, PrintsTheExpectedLines) {
    const fs::path base = kScenarioFolder / GetParam();
    std::vector<std::string> rows;
    for (const std::string& line : Lines(ReadFile(base.string() + ".grid"))) {
        if (!line.empty() && line.front() != ';') {
            rows.push_back(line);
        }
    }
    ASSERT_FALSE(rows.empty()) << base << ".grid";
    WriteLevel(1, rows);
    WriteFile(media / "Levels.ini", "1\r\n");
    const SimRun run =
        RunGrbsim("--media '" + media.string() + "'", ReadFile(base.string() + ".txt"));
    ASSERT_EQ(run.status, 0) << run.err;

    const fs::path expectedFile = base.string() + ".expected";
    const char* update = std::getenv("GRB_UPDATE_SCENARIOS");
    if (update != nullptr && std::string(update) == "1") {
        WriteFile(expectedFile, run.out);
    }
    const std::vector<std::string> expected = Lines(ReadFile(expectedFile));
    const std::vector<std::string> actual = Lines(run.out);
    ASSERT_FALSE(expected.empty()) << expectedFile;
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(no line)";
        const std::string got = i < actual.size() ? actual[i] : "(no line)";
        ASSERT_EQ(got, want) << "first difference at line " << i + 1 << " of " << expectedFile;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioTest,
                         ::testing::ValuesIn(FilesIn(kScenarioFolder, ".txt", false)),
                         [](const auto& test) { return test.param; });

}  // namespace
}  // namespace grb::test
