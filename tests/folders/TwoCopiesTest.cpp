// grbsim as a player would meet it: copied out as a package installs it, run from a folder whose
// name holds Cyrillic letters and a space, and two copies running at once over the same files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "Messages.h"
#include "TestPaths.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

const std::string kReady(messages::Ready());

// The texts of the messages in grbsim's output, in order.
std::vector<std::string> Messages(const std::string& out) {
    std::vector<std::string> texts;
    std::istringstream in(out);
    const std::string key = "\"message\":\"";
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(key);
        if (at != std::string::npos) {
            const std::size_t start = at + key.size();
            texts.push_back(line.substr(start, line.rfind("\"}") - start));
        }
    }
    return texts;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class TwoCopiesTest : public ::testing::Test {
protected:
    TwoCopiesTest() : root(MakeTempFolder() / "Мои игры") {
        fs::create_directories(root);
        home = root.parent_path() / "дом игрока";
        fs::create_directories(home);
    }
    ~TwoCopiesTest() override {
        std::error_code error;
        fs::remove_all(root.parent_path(), error);
    }

    // Lays out grbsim and the built Media folder as the package does, below `root`.
    fs::path Install() {
        const fs::path bin = root / "usr" / "bin";
        const fs::path data = root / "usr" / "share" / "games" / "grubbleton" / "Media";
        fs::create_directories(bin);
        fs::create_directories(data.parent_path());
        fs::copy_file(Utf8Path(GRB_BIN_DIR) / "grbsim", bin / "grbsim");
        fs::copy(Utf8Path(GRB_BIN_DIR) / "Media", data, fs::copy_options::recursive);
        fs::remove(data / "Saved.cfg");  // a build folder's own save, if there is one
        return bin / "grbsim";
    }

    // Runs grbsim on each script at the same time, in the scratch home; their outputs.
    std::vector<std::string> RunTogether(const fs::path& grbsim, const std::string& arguments,
                                         const std::vector<std::string>& scripts) {
        std::string command = "cd " + Quoted(root) + " || exit 1; export HOME=" + Quoted(home) +
                              "; unset XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR;";
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            const std::string name = "script" + std::to_string(i);
            WriteFile(root / (name + ".txt"), scripts[i]);
            command += " " + Quoted(grbsim) + " " + arguments + " " + name + ".txt > " + name +
                       ".out 2>&1 &";
        }
        command += " wait";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::vector<std::string> outputs;
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            outputs.push_back(ReadFile(root / ("script" + std::to_string(i) + ".out")));
        }
        return outputs;
    }

    // A script that saves level 1 and loads it back, over and over.
    static std::string SaveAndLoad(int rounds) {
        std::string script = "level 1\n";
        for (int i = 0; i < rounds; ++i) {
            script += "save\nload\n";
        }
        return script;
    }

    // Every load, of the level and of the saved number, went through: only ready messages.
    static void ExpectOnlyReadyMessages(const std::string& out, int rounds) {
        const std::vector<std::string> texts = Messages(out);
        EXPECT_EQ(texts.size(), static_cast<std::size_t>(rounds) + 1) << out.substr(0, 2000);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), kReady),
                  static_cast<std::ptrdiff_t>(texts.size()))
            << out.substr(0, 2000);
    }

    std::vector<std::string> FileNames(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            names.push_back(fs::relative(entry.path(), folder).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
    fs::path home;
};

constexpr int kRounds = 300;

// Without the lock, one copy's load overwrites or deletes the working copy the other is
// reading; without whole-file replacement, one reads the save the other is half-way writing.
TEST_F(TwoCopiesTest, APortableCopyServesTwoGamesAtOnce) {
    const fs::path media = root / "Media";
    fs::copy(Utf8Path(GRB_BIN_DIR) / "Media", media, fs::copy_options::recursive);
    const std::vector<std::string> outputs =
        RunTogether(Utf8Path(GRB_BIN_DIR) / "grbsim", "--media " + Quoted(media),
                    {SaveAndLoad(kRounds), SaveAndLoad(kRounds)});
    for (const std::string& out : outputs) {
        ExpectOnlyReadyMessages(out, kRounds);
    }
    EXPECT_FALSE(fs::exists(media / "_ItLevel.grb"));
    EXPECT_EQ(ReadFile(media / "Saved.cfg").front(), '"');
}

TEST_F(TwoCopiesTest, AnInstalledCopyReadsItsDataAndKeepsThePlayersFilesInHisHome) {
    const fs::path grbsim = Install();
    const fs::path data = root / "usr" / "share" / "games" / "grubbleton" / "Media";
    const std::vector<std::string> before = FileNames(root / "usr");

    // Level 1 won by its winning script, found without --media, then saved.
    const std::string win = ReadFile(Utf8Path(GRB_SOLUTIONS_DIR) / "1.txt") + "save\n";
    const std::string won = RunTogether(grbsim, "", {win}).front();
    EXPECT_NE(won.find("\"outcome\":\"won\""), std::string::npos) << won;
    EXPECT_EQ(won.find("\"outcome\":\"lost\""), std::string::npos) << won;
    const fs::path saved = home / ".local" / "share" / "grubbleton" / "Saved.cfg";
    EXPECT_TRUE(fs::exists(saved));

    // Two copies at once, sharing the player's Saved.cfg, each with working copies of its own.
    const std::vector<std::string> outputs =
        RunTogether(grbsim, "", {SaveAndLoad(kRounds), SaveAndLoad(kRounds)});
    for (const std::string& out : outputs) {
        ExpectOnlyReadyMessages(out, kRounds);
    }
    EXPECT_EQ(FileNames(root / "usr"), before) << "nothing is written beside the data";
    EXPECT_FALSE(fs::exists(data / "Saved.cfg"));
    EXPECT_EQ(FileNames(home / ".cache" / "grubbleton"), std::vector<std::string>{})
        << "every working copy is gone";
}

}  // namespace
}  // namespace grb::test
