// Plays the built program in a real X display: real key events in, screen pixels out.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "XScreen.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        folder_ = fs::temp_directory_path() / ("grb-e2e-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(fs::path(GRB_BIN_DIR) / "grubbleton", folder_ / "grubbleton");
        fs::copy(fs::path(GRB_BIN_DIR) / "Media", folder_ / "Media", fs::copy_options::recursive);
        const std::string program = (folder_ / "grubbleton").string();
        child_ = fork();
        if (child_ == 0) {
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    void TearDown() override {
        if (child_ > 0) {
            kill(child_, SIGTERM);
            waitpid(child_, nullptr, 0);
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        fs::remove_all(folder_);
    }

    // Polls until the condition holds on a fresh screenshot, or the time is up.
    bool WaitFor(const std::function<bool(const Screen&)>& condition,
                 std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            Screen screen(display_);
            if (condition(screen)) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    void Key(const std::string& key) { RunCommand("xdotool key --clearmodifiers " + key); }
    void SaveScreenshot(const std::string& name) {
        RunCommand("xwd -root -silent > " + (fs::path(GRB_BIN_DIR) / (name + ".xwd")).string() +
                   " 2>/dev/null");
    }

    // Whether the board cell holds anything but white.
    bool CellDrawn(const Screen& s, int column, int row) const {
        for (int y = 2; y < 18; ++y) {
            for (int x = 2; x < 18; ++x) {
                if (s.Pixel(boardX_ + column * 20 + x, boardY_ + row * 20 + y) != 0xFFFFFF) {
                    return true;
                }
            }
        }
        return false;
    }
    bool CellIsBrick(const Screen& s, int column, int row) const {
        return IsBrickRed(s.Pixel(boardX_ + column * 20 + 5, boardY_ + row * 20 + 1));
    }

    Display* display_ = nullptr;
    fs::path folder_;
    pid_t child_ = -1;
    int boardX_ = 0;
    int boardY_ = 0;
};

TEST_F(EndToEndTest, PlaysTheFirstLevelWithRealKeys) {
    // The intro plays first in the splash window; the main window then fades in to white,
    // with the board 36 pixels from its left edge.
    boardX_ = 36;
    ASSERT_TRUE(WaitFor([](const Screen& s) { return s.Pixel(20, 200) == 0xFFFFFF; }, 60s))
        << "the main window did not appear";
    // The splash window is hidden by now: the only visible window of that name is the main one.
    std::string window = RunCommand(
        "xdotool search --onlyvisible --name 'VelgaNorK Grubbleton' 2>/dev/null | head -1");
    ASSERT_FALSE(window.empty());
    window.pop_back();
    RunCommand("xdotool windowfocus --sync " + window + " 2>/dev/null");
    RunCommand("xdotool mousemove 300 300");
    Key("ctrl+F9");

    // Level 1: a brick floor along the bottom row, four apples above it, the player at column 1.
    ASSERT_TRUE(WaitFor(
        [&](const Screen& s) {
            for (int y = 0; y < s.height() - 20; ++y) {
                if (IsBrickRed(s.Pixel(boardX_ + 5, y + 1))) {
                    boardY_ = y - 380;
                    return true;
                }
            }
            return false;
        },
        10s))
        << "the board of level 1 was not drawn";
    SaveScreenshot("e2e-ready");
    Key("Return");  // the ready message closes and uncovers the whole board
    ASSERT_TRUE(WaitFor(
        [&](const Screen& s) {
            for (int column = 0; column < 28; ++column) {
                if (!CellIsBrick(s, column, 19)) {
                    return false;
                }
            }
            return true;
        },
        5s))
        << "the floor of level 1 is not drawn in full";
    SaveScreenshot("e2e-level1");
    {
        Screen s(display_);
        for (int column : {5, 10, 15, 20}) {
            EXPECT_TRUE(CellDrawn(s, column, 18)) << "apple " << column;
        }
        EXPECT_TRUE(CellDrawn(s, 1, 18));
        EXPECT_FALSE(CellDrawn(s, 3, 18));
    }

    Key("Right");  // turns
    std::this_thread::sleep_for(500ms);
    for (int column : {2, 3}) {
        Key("Right");
        ASSERT_TRUE(WaitFor(
            [&](const Screen& s) { return CellDrawn(s, column, 18) && !CellDrawn(s, 1, 18); }, 3s))
            << "the player did not reach column " << column;
    }
    SaveScreenshot("e2e-moved");

    Key("space");  // dig the brick at column 4 of the floor
    ASSERT_TRUE(WaitFor([&](const Screen& s) { return !CellIsBrick(s, 4, 19); }, 3s))
        << "no hole appeared";
    SaveScreenshot("e2e-hole");
    const auto dug = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&](const Screen& s) { return CellIsBrick(s, 4, 19); }, 10s))
        << "the hole did not close";
    EXPECT_GT(std::chrono::steady_clock::now() - dug, 4s);

    Key("ctrl+q");
    int status = 0;
    for (int i = 0; i < 100 && waitpid(child_, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(100ms);
    }
}

}  // namespace
}  // namespace grb::test
