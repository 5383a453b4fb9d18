// The level editor in a real X display: a small level drawn by mouse clicks, proven, saved with
// its winning script, and the saved file played to victory by grbsim.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "XScreen.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kCell = 20;
constexpr int kColumns = 28;

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class EditorEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        folder_ = fs::temp_directory_path() / ("grb-editor-e2e-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Media");
        fs::create_directories(folder_ / "config");
    }
    // The editor, with its recent files and settings in a folder of the test's own; under
    // openbox if `windowManager`. True once its window is there (window_).
    bool StartEditor(const std::string& argument, bool windowManager) {
        if (windowManager) {
            windowManager_ = fork();
            if (windowManager_ == 0) {
                execlp("openbox", "openbox", static_cast<char*>(nullptr));
                _exit(127);
            }
            if (!WaitUntil([&] { return WindowManagerRuns(display_); }, 10s)) {
                return false;
            }
        }
        const std::string program = (fs::path(GRB_BIN_DIR) / "grbedit").string();
        const std::string config = (folder_ / "config").string();
        child_ = fork();
        if (child_ == 0) {
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            if (argument.empty()) {
                execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            } else {
                execl(program.c_str(), program.c_str(), argument.c_str(),
                      static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        return WaitUntil(
            [&] {
                window_ = FindWindow("редактор уровней");
                return !window_.empty();
            },
            60s);
    }
    void TearDown() override {
        for (const pid_t child : {child_, windowManager_}) {
            if (child > 0) {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
            }
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        fs::remove_all(folder_);
    }

    // Polls until the condition holds, or the time is up.
    static bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    // The id of the first visible window whose name holds `name`, or "".
    static std::string FindWindow(const std::string& name) {
        return Trimmed(
            RunCommand("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null | head -1"));
    }
    static std::string WindowName(const std::string& window) {
        return Trimmed(RunCommand("xdotool getwindowname " + window + " 2>/dev/null"));
    }
    void Key(const std::string& keys) const {
        RunCommand("timeout 5 xdotool windowfocus --sync " + window_ + " key --clearmodifiers " +
                   keys);
    }
    // The middle of a board cell on the screen.
    std::pair<int, int> Cell(int column, int row) const {
        return {boardX_ + (column * kCell + kCell / 2) * zoom_,
                boardY_ + (row * kCell + kCell / 2) * zoom_};
    }
    void Click(int column, int row) const {
        const auto [x, y] = Cell(column, row);
        RunCommand("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                   " click 1");
    }
    void Drag(int column0, int row0, int column1, int row1) const {
        const auto [x0, y0] = Cell(column0, row0);
        const auto [x1, y1] = Cell(column1, row1);
        RunCommand("xdotool mousemove --sync " + std::to_string(x0) + " " + std::to_string(y0) +
                   " mousedown 1 mousemove --sync " + std::to_string(x1) + " " +
                   std::to_string(y1) + " mouseup 1");
    }
    // Whether some pixel of the cell passes `test`.
    bool CellHas(const Screen& s, int column, int row,
                 const std::function<bool(unsigned long)>& test) const {
        for (int y = 0; y < kCell * zoom_; ++y) {
            for (int x = 0; x < kCell * zoom_; ++x) {
                if (test(s.Pixel(boardX_ + column * kCell * zoom_ + x,
                                 boardY_ + row * kCell * zoom_ + y))) {
                    return true;
                }
            }
        }
        return false;
    }
    static bool IsAppleRed(unsigned long rgb) {
        return (rgb >> 16) > 180 && ((rgb >> 8) & 0xFF) < 80;
    }
    // The editor draws a hidden ladder as a pale green one.
    static bool IsMarkGreen(unsigned long rgb) {
        return ((rgb >> 8) & 0xFF) > 140 && (rgb >> 16) < 120 && (rgb & 0xFF) < 120;
    }
    // The new level's floor, the one long run of brick on the screen, gives the board's place
    // and zoom; twice the same, so that the window has settled.
    bool FindBoard() {
        const int x = boardX_;
        const int y = boardY_;
        return FindFloor() && x == boardX_ && y == boardY_;
    }
    bool FindFloor() {
        Screen s(display_);
        for (int y = 0; y < s.height(); ++y) {
            int first = -1;
            int last = -1;
            int red = 0;
            for (int x = 0; x < s.width(); ++x) {
                if (IsBrickRed(s.Pixel(x, y))) {
                    first = first < 0 ? x : first;
                    last = x;
                    ++red;
                }
            }
            if (red < 300) {
                continue;
            }
            zoom_ = (last - first + 1 + kColumns * kCell / 2) / (kColumns * kCell);
            if (zoom_ < 1) {
                return false;
            }
            boardX_ = first;
            boardY_ = y - 19 * kCell * zoom_;
            return true;
        }
        return false;
    }
    // Opens the save window with `keys` (retrying while the command is not ready yet), types
    // the path and waits for the file.
    bool SaveThrough(const std::string& keys, const std::string& title, const fs::path& path) {
        std::string dialog;
        const bool opened = WaitUntil(
            [&] {
                Key(keys);
                return WaitUntil(
                    [&] {
                        dialog = FindWindow(title);
                        return !dialog.empty();
                    },
                    2s);
            },
            60s);
        if (!opened) {
            return false;
        }
        // On a loaded machine a key can go to the name field's completion list instead (Return
        // then only closes the list): while the dialog is still open, the name is typed again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            RunCommand("timeout 5 xdotool windowfocus --sync " + dialog +
                       " key ctrl+a type --delay 20 '" + path.string() + "'");
            RunCommand("timeout 5 xdotool windowfocus --sync " + dialog + " key Return");
            if (WaitUntil([&] { return fs::exists(path) && fs::file_size(path) > 0; }, 10s)) {
                return true;
            }
            if (FindWindow(title).empty()) {
                return false;  // the dialog went without writing the file
            }
        }
        return false;
    }

    Display* display_ = nullptr;
    fs::path folder_;
    pid_t child_ = -1;
    pid_t windowManager_ = -1;
    std::string window_;
    int boardX_ = 0;
    int boardY_ = 0;
    int zoom_ = 1;
};

TEST_F(EditorEndToEndTest, DrawsProvesSavesAndTheSavedLevelIsWon) {
    ASSERT_TRUE(StartEditor("", false)) << "the editor's window did not appear";
    RunCommand("xdotool windowmove --sync " + window_ + " 0 0 windowsize --sync " + window_ +
               " 1000 740");
    ASSERT_TRUE(WaitUntil([&] { return FindBoard(); }, 20s)) << "no board with a floor";
    {
        Screen s(display_);
        ASSERT_TRUE(CellHas(s, 0, 19, IsBrickRed) && CellHas(s, 27, 19, IsBrickRed) &&
                    !CellHas(s, 27, 18, IsBrickRed))
            << "the board is not where its floor says: " << boardX_ << "," << boardY_;
    }

    // An apple on the floor, and a hidden ladder from the floor to the top row beyond it.
    Key("4");
    Click(10, 18);
    Key("5 r");
    Drag(20, 0, 20, 18);
    Key("r");
    ASSERT_TRUE(WaitUntil(
        [&] {
            Screen s(display_);
            return CellHas(s, 10, 18, IsAppleRed) && CellHas(s, 20, 0, IsMarkGreen) &&
                   CellHas(s, 20, 18, IsMarkGreen) && !CellHas(s, 21, 10, IsMarkGreen);
        },
        10s))
        << "the apple and the ladder were not drawn";
    RunCommand("xwd -root -silent > " + (fs::path(GRB_BIN_DIR) / "editor-e2e-drawn.xwd").string() +
               " 2>/dev/null");

    // Proven in the background; the script can be saved once the proof is there.
    Key("F7");
    const fs::path script = folder_ / "script.txt";
    ASSERT_TRUE(SaveThrough("ctrl+e", "Сохранить сценарий", script)) << "no script saved";
    const fs::path level = folder_ / "Media" / "1.grb";
    ASSERT_TRUE(SaveThrough("ctrl+s", "Сохранить уровень", level)) << "no level saved";
    EXPECT_TRUE(WaitUntil(
        [&] { return WindowName(window_).rfind("1.grb — редактор уровней", 0) == 0; }, 10s))
        << "the title still says the level has unsaved changes: " << WindowName(window_);

    // grbsim plays the saved level with the editor's script to the victory.
    const std::string output =
        RunCommand("'" + (fs::path(GRB_BIN_DIR) / "grbsim").string() + "' --media '" +
                   (folder_ / "Media").string() + "' '" + script.string() + "'");
    EXPECT_EQ(ReadText(script).rfind("level 1\n", 0), 0u) << ReadText(script);
    EXPECT_NE(output.find("\"outcome\":\"won\""), std::string::npos) << output;
    EXPECT_EQ(output.find("\"outcome\":\"lost\""), std::string::npos) << output;
}

// Under a window manager, on a level set: the zoom keys, a replay stopped by Esc, and a level
// that joins the set only once the question is answered.
TEST_F(EditorEndToEndTest, ZoomsStopsAReplayAndAsksBeforeAddingToASet) {
    const fs::path set = folder_ / "Мой набор";
    fs::create_directories(set);
    for (const char* level : {"1.grb", "2.grb"}) {
        fs::copy_file(fs::path(GRB_BIN_DIR) / "Media" / level, set / level);
    }
    std::ofstream(set / "Levels.ini", std::ios::binary) << "2\r\n";
    ASSERT_TRUE(StartEditor(set.string(), true)) << "the editor's window did not appear";
    // The new level fits the large window twice over; a step smaller and back by the keys. The
    // window manager may still be placing the window: it is sized until it has taken the size.
    ASSERT_TRUE(WaitUntil(
        [&] {
            RunCommand("xdotool windowmove --sync " + window_ + " 0 0 windowsize --sync " +
                       window_ + " 1900 1040");
            Key("ctrl+0");
            return WaitUntil([&] { return FindBoard() && zoom_ >= 2; }, 2s);
        },
        30s))
        << "the board is not zoomed to fit: " << zoom_;
    const int fit = zoom_;
    Key("ctrl+minus");
    EXPECT_TRUE(WaitUntil([&] { return FindBoard() && zoom_ == fit - 1; }, 10s)) << zoom_;
    Key("ctrl+equal");
    ASSERT_TRUE(WaitUntil([&] { return FindBoard() && zoom_ == fit; }, 10s)) << zoom_;

    // The level of the first test, proven and replayed; the hidden ladder, drawn pale green
    // while editing, is hidden in play.
    Key("4");
    Click(10, 18);
    Key("5 r");
    Drag(20, 0, 20, 18);
    Key("r");
    const auto ladderShown = [&] {
        Screen s(display_);
        return CellHas(s, 20, 0, IsMarkGreen);
    };
    ASSERT_TRUE(WaitUntil(ladderShown, 10s)) << "the hidden ladder was not drawn";
    // F8 replays the proof once it is there.
    Key("F7");
    ASSERT_TRUE(WaitUntil(
        [&] {
            Key("F8");
            return WaitUntil([&] { return !ladderShown(); }, 500ms);
        },
        20s))
        << "no replay on the board";
    // The replay takes six seconds and more; Esc ends it at once.
    const auto stopped = std::chrono::steady_clock::now();
    Key("Escape");
    EXPECT_TRUE(WaitUntil(ladderShown, 10s)) << "the level did not come back";
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 3s) << "Esc did not stop the replay";

    // Ctrl+D asks first; Esc calls it off and the set stays as it was.
    const auto question = [&] {
        std::string box;
        WaitUntil(
            [&] {
                box = FindWindow("Добавить уровень в набор");
                return !box.empty();
            },
            10s);
        return box;
    };
    Key("ctrl+d");
    std::string box = question();
    ASSERT_FALSE(box.empty()) << "no question before adding";
    RunCommand("timeout 5 xdotool windowfocus --sync " + box + " key Escape");
    EXPECT_TRUE(WaitUntil([&] { return FindWindow("Добавить уровень в набор").empty(); }, 10s));
    EXPECT_EQ(ReadText(set / "Levels.ini"), "2\r\n");
    EXPECT_FALSE(fs::exists(set / "3.grb"));
    // Answered, the level never saved becomes the set's third, and the file edited.
    Key("ctrl+d");
    box = question();
    ASSERT_FALSE(box.empty()) << "no question before adding";
    RunCommand("timeout 5 xdotool windowfocus --sync " + box + " key Return");
    EXPECT_TRUE(WaitUntil([&] { return ReadText(set / "Levels.ini") == "3\r\n"; }, 10s));
    EXPECT_TRUE(fs::exists(set / "3.grb"));
    EXPECT_TRUE(WaitUntil(
        [&] { return WindowName(window_).rfind("3.grb — редактор уровней", 0) == 0; }, 10s))
        << WindowName(window_);
    RunCommand("xwd -root -silent > " + (fs::path(GRB_BIN_DIR) / "editor-e2e-set.xwd").string() +
               " 2>/dev/null");
}

}  // namespace
}  // namespace grb::test
