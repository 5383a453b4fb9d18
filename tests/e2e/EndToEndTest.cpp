// Plays the built program in a real X display: real key events in, screen pixels out.
//
// By default a copy of the built program with its Media folder, in a folder whose name holds
// Cyrillic letters and a space. With GRB_E2E_PROGRAM naming an installed grubbleton, that
// program as it is, its player's files expected in GRB_E2E_PLAYER_FOLDER.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "XScreen.h"

#include <X11/Xatom.h>

namespace grb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        std::string program = Environment("GRB_E2E_PROGRAM");
        if (program.empty()) {
            scratch_ = fs::temp_directory_path() / ("grb-e2e-" + std::to_string(getpid()));
            const fs::path folder = scratch_ / "Мои игры";
            fs::remove_all(scratch_);
            fs::create_directories(folder);
            for (const char* file : {"grubbleton", "grubbleton-media.so"}) {
                fs::copy_file(fs::path(GRB_BIN_DIR) / file, folder / file);
            }
            fs::copy(fs::path(GRB_BIN_DIR) / "Media", folder / "Media",
                     fs::copy_options::recursive);
            fs::remove(folder / "Media" / "Saved.cfg");
            program = (folder / "grubbleton").string();
            playerFolder_ = folder / "Media";
        } else {
            playerFolder_ = Environment("GRB_E2E_PLAYER_FOLDER");
        }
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
        if (!scratch_.empty()) {
            fs::remove_all(scratch_);
        }
    }

    // The window's name as the window manager reads it (_NET_WM_NAME).
    std::string WindowName(Window window) const {
        const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(display_, window, name, 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr) {
            text.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return text;
    }
    // Chooses Параметры → Полноэкранный режим with the mouse, then moves the mouse away. A
    // window that fills the screen shows the 640 × 480 picture in its middle, scaled by the
    // largest whole factor that fits.
    void ToggleFullScreen(Window window) {
        int windowX = 0;
        int windowY = 0;
        Window child = None;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &windowX,
                              &windowY, &child);
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window, &attributes);
        const Screen screen(display_);
        int scale = 1;
        if (attributes.width == screen.width() && attributes.height == screen.height()) {
            scale = std::max(1, std::min(screen.width() / 640, screen.height() / 480));
            windowX = (screen.width() - 640 * scale) / 2;
            windowY = (screen.height() - 480 * scale) / 2;
        }
        const int before = VisibleGameWindows();
        RunCommand("xdotool mousemove " + std::to_string(windowX + 90 * scale) + " " +
                   std::to_string(windowY + 8 * scale) + " click 1");
        ASSERT_TRUE(WaitUntil([&] { return VisibleGameWindows() > before; }, 5s))
            << "the menu did not open";
        RunCommand("xdotool mousemove " + std::to_string(windowX + 120 * scale) + " " +
                   std::to_string(windowY + 32 * scale) + " click 1");
        RunCommand("xdotool mousemove 1000 750");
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
    // Waits until one of the game's message windows is open and has the keyboard.
    bool WaitForMessage() {
        return WaitUntil([&] { return MessageHasKeyboard(display_); }, 5s);
    }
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
    fs::path scratch_;
    fs::path playerFolder_;  // where Saved.cfg and Config.ini are written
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
    RunCommand("timeout 5 xdotool windowfocus --sync " + window + " 2>/dev/null");
    // The mouse stays off the window: the keys reach it only while it has the keyboard, which
    // it must get back after each message.
    RunCommand("xdotool mousemove 1000 750");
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

    // The first press turns the player to the right: his picture changes in his cell.
    const auto playerCell = [&](const Screen& s) {
        std::vector<unsigned long> pixels;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                pixels.push_back(s.Pixel(boardX_ + 20 + x, boardY_ + 18 * 20 + y));
            }
        }
        return pixels;
    };
    const std::vector<unsigned long> unturned = playerCell(Screen(display_));
    Key("Right");
    ASSERT_TRUE(WaitFor([&](const Screen& s) { return playerCell(s) != unturned; }, 3s))
        << "the player did not turn";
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

    // F2 keeps the level's number in the player's Saved.cfg, and play goes on; F3 starts the
    // saved level again from its file: the player is back at column 1.
    Key("F2");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(playerFolder_ / "Saved.cfg"); }, 5s))
        << "no Saved.cfg in " << playerFolder_;
    Key("F3");
    ASSERT_TRUE(WaitForMessage()) << "no ready message after F3";
    Key("Return");
    ASSERT_TRUE(
        WaitFor([&](const Screen& s) { return CellDrawn(s, 1, 18) && !CellDrawn(s, 3, 18); }, 5s))
        << "the saved level did not start again";
    SaveScreenshot("e2e-loaded");

    // Full screen on and off from the menu: kept in the player's Config.ini; in full screen the
    // window's name is empty, not the application's.
    const Window main = std::stoul(window);
    ToggleFullScreen(main);
    EXPECT_TRUE(WaitUntil([&] { return ReadText(playerFolder_ / "Config.ini") == "1\r\n"; }, 5s))
        << "Config.ini holds \"" << ReadText(playerFolder_ / "Config.ini") << "\"";
    EXPECT_TRUE(WaitUntil([&] { return WindowName(main).empty(); }, 5s))
        << "the full-screen window is called \"" << WindowName(main) << "\"";
    ToggleFullScreen(main);
    EXPECT_TRUE(WaitUntil([&] { return ReadText(playerFolder_ / "Config.ini") == "0\r\n"; }, 5s));
    EXPECT_TRUE(WaitUntil([&] { return WindowName(main) == "VelgaNorK Grubbleton"; }, 5s));

    // Ctrl+Q right after a message has been closed with Enter: the outro runs, the game ends.
    Key("F5");
    ASSERT_TRUE(WaitForMessage()) << "no pause message after F5";
    Key("Return");
    std::this_thread::sleep_for(300ms);
    Key("ctrl+q");
    int status = 0;
    EXPECT_TRUE(WaitUntil([&] { return waitpid(child_, &status, WNOHANG) == child_; }, 40s))
        << "the game did not end after Ctrl+Q";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    child_ = -1;
}

}  // namespace
}  // namespace grb::test
