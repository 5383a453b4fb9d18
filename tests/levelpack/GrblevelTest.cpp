// Tests of the grblevel command-line tool, run as a separate process in a scratch directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LevelPacker.h"
#include "LevelSource.h"

namespace grb {
namespace {

namespace fs = std::filesystem;

const char* const kGridSource = R"(; a small level
............................
..E..........*..............
#####H####################..
.....H......................
.....H...........E..........
.....H..........#######.....
.....H......................
.....H......................
######^#####################
......^.....................
......^.....................
......^.............*.......
......^.....................
######################.#####
............................
............................
.....p......................
.....H......................
.....H......................
############################
)";

class GrblevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("grb_grblevel_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs grblevel with the arguments (each given relative to the scratch directory) and
    // returns its exit status; its standard error is kept in stderr_.
    int Run(const std::string& arguments) {
        const std::string command = "cd '" + dir_.string() + "' && '" GRB_BIN_DIR "/grblevel' " +
                                    arguments + " 2> stderr.txt";
        const int status = std::system(command.c_str());
        stderr_ = Read("stderr.txt");
        fs::remove(dir_ / "stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // The names in the scratch directory, to spot leftovers.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Expects one line naming the file, in the form "grblevel: <file>: <problem>".
    void ExpectOneErrorLine(const std::string& file) const {
        EXPECT_EQ(stderr_.rfind("grblevel: " + file + ": ", 0), 0u) << stderr_;
        ASSERT_FALSE(stderr_.empty());
        EXPECT_EQ(stderr_.find('\n'), stderr_.size() - 1) << stderr_;
    }

    fs::path dir_;
    std::string stderr_;
};

TEST_F(GrblevelTest, PacksAGridSourceAndUnpacksItsPlainText) {
    Write("level.txt", kGridSource);
    ASSERT_EQ(Run("pack level.txt level.grb"), 0) << stderr_;
    EXPECT_EQ(stderr_, "");
    const std::string plain = ToPlainText(ParseLevelSource(kGridSource));
    EXPECT_LT(Read("level.grb").size(), plain.size());
    EXPECT_EQ(UnpackText(Read("level.grb")), plain);

    ASSERT_EQ(Run("unpack level.grb plain.txt"), 0) << stderr_;
    EXPECT_EQ(Read("plain.txt"), plain);
    EXPECT_EQ(Files(), (std::vector<std::string>{"level.grb", "level.txt", "plain.txt"}));
}

TEST_F(GrblevelTest, PacksAPlainTextAsItIs) {
    std::string plain = ToPlainText(ParseLevelSource(kGridSource));
    for (std::size_t at = plain.find("\r\n"); at != std::string::npos; at = plain.find("\r\n")) {
        plain.replace(at, 2, ",");
    }
    Write("plain.txt", plain);
    ASSERT_EQ(Run("pack plain.txt level.grb"), 0) << stderr_;
    EXPECT_EQ(UnpackText(Read("level.grb")), plain);
}

TEST_F(GrblevelTest, UnreadableInputLeavesNoOutput) {
    EXPECT_EQ(Run("pack missing.txt out.grb"), 1);
    ExpectOneErrorLine("missing.txt");
    EXPECT_EQ(Run("unpack missing.grb out.txt"), 1);
    ExpectOneErrorLine("missing.grb");
    EXPECT_TRUE(Files().empty());
}

TEST_F(GrblevelTest, MalformedInputLeavesAnExistingOutputAlone) {
    const struct {
        const char* command;
        const char* input;
    } cases[] = {
        {"pack", "....x\n"},                   // bad grid character
        {"pack", "grubbleton\r\n0\r\n9\r\n"},  // plain text with a bad tile
        {"pack", "grubbleton\r\n0\r\n"},       // plain text cut short
        {"unpack", "grb|0~"},                  // run marker without a count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Write("in.txt", c.input);
        Write("out.bin", "old contents");
        EXPECT_EQ(Run(std::string(c.command) + " in.txt out.bin"), 1);
        ExpectOneErrorLine("in.txt");
        EXPECT_EQ(Read("out.bin"), "old contents");
        EXPECT_EQ(Files(), (std::vector<std::string>{"in.txt", "out.bin"}));
    }
}

TEST_F(GrblevelTest, UnwritableOutputNamesTheOutput) {
    Write("level.txt", kGridSource);
    EXPECT_EQ(Run("pack level.txt no-such-dir/level.grb"), 1);
    ExpectOneErrorLine("no-such-dir/level.grb");
    fs::create_directory(dir_ / "taken");
    Write("taken/inside", "x");
    EXPECT_EQ(Run("pack level.txt taken"), 1);
    ExpectOneErrorLine("taken");
    EXPECT_EQ(Files(), (std::vector<std::string>{"level.txt", "taken"}));
}

TEST_F(GrblevelTest, BadUsageExitsWithTwo) {
    Write("level.txt", kGridSource);
    for (const char* arguments : {"", "pack", "pack level.txt", "pack level.txt a b",
                                  "squash level.txt out.grb", "--pack level.txt out.grb"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Run(arguments), 2);
        EXPECT_NE(stderr_.find("usage: grblevel"), std::string::npos) << stderr_;
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"level.txt"}));
}

}  // namespace
}  // namespace grb
