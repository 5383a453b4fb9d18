// The game in a real X display of 1920 × 1080 under a window manager, as a player on today's
// desktop has it: full screen that keeps the desktop's mode, the window at 2×, chosen play keys
// and a game controller. Key and controller events in, screen pixels out.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "LevelSetArchive.h"
#include "WindowMetrics.h"
#include "XScreen.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kBoardWidth = 560;
constexpr int kBoardHeight = 400;
constexpr int kBoardLeft = metrics::kBoardLeft;
constexpr int kBoardTop = metrics::kMenuBarHeight + metrics::kBoardTop;  // below the menu bar
// Level 1: the player starts on the floor's row at column 1; the hidden ladder comes in column 25.
constexpr int kPlayerRow = 18;
constexpr int kLadderColumn = 25;
constexpr unsigned long kKhaki = 0xA09654;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        windowManager_ = fork();
        if (windowManager_ == 0) {
            execlp("openbox", "openbox", static_cast<char*>(nullptr));
            _exit(127);
        }
        scratch_ = fs::temp_directory_path() / ("grb-desktop-" + std::to_string(getpid()));
        folder_ = scratch_ / "Мои игры";
        fs::remove_all(scratch_);
        fs::create_directories(folder_);
        for (const char* file : {"grubbleton", "grubbleton-media.so"}) {
            fs::copy_file(fs::path(GRB_BIN_DIR) / file, folder_ / file);
        }
        fs::copy(fs::path(GRB_BIN_DIR) / "Media", folder_ / "Media", fs::copy_options::recursive);
        ASSERT_TRUE(WaitUntil([&] { return WindowManagerRuns(display_); }, 10s))
            << "openbox did not start";
    }
    void TearDown() override {
        StopGame();
        for (pid_t child : {windowManager_}) {
            if (child > 0) {
                kill(child, SIGTERM);
                waitpid(child, nullptr, 0);
            }
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        fs::remove_all(scratch_);
    }

    // Starts the game without its intro (the end-to-end test of the real window watches it).
    void StartGame(const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment = {},
                   bool skipIntro = true) {
        game_ = fork();
        if (game_ == 0) {
            for (const auto& [name, value] : environment) {
                setenv(name.c_str(), value.c_str(), 1);
            }
            const std::string program = (folder_ / "grubbleton").string();
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            if (skipIntro) {
                argv.push_back(const_cast<char*>("--skip-intro"));
            }
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    void StopGame() {
        if (game_ > 0) {
            kill(game_, SIGTERM);
            waitpid(game_, nullptr, 0);
            game_ = -1;
        }
    }

    Geometry GeometryOf(Window window) {
        Geometry geometry;
        Window child = None;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &geometry.x,
                              &geometry.y, &child);
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window, &attributes);
        geometry.width = attributes.width;
        geometry.height = attributes.height;
        return geometry;
    }
    // The main window with its menus, at that zoom.
    Window WaitForMainWindow(int zoom) {
        return WaitForWindow(metrics::kMainWidth * zoom, metrics::kMainHeight * zoom, 60s);
    }
    // The message window at that zoom.
    Window WaitForMessage(int zoom, std::chrono::milliseconds limit) {
        return WaitForWindow(metrics::kMessageWidth * zoom, metrics::kMessageHeight * zoom, limit);
    }
    // The game's visible windows, as xdotool lists them.
    std::vector<Window> VisibleWindows() {
        std::vector<Window> windows;
        const std::string list =
            RunCommand("xdotool search --onlyvisible --class grubbleton 2>/dev/null");
        for (std::size_t start = 0; start < list.size();) {
            const std::size_t end = list.find('\n', start);
            windows.push_back(std::stoul(list.substr(start, end - start)));
            start = end == std::string::npos ? list.size() : end + 1;
        }
        return windows;
    }
    // Whether one of the game's visible windows stands at `place`.
    bool VisibleWindowAt(Geometry place) {
        for (const Window window : VisibleWindows()) {
            if (GeometryOf(window) == place) {
                return true;
            }
        }
        return false;
    }
    // The game's visible window of that size, once there is one.
    Window WaitForWindow(int width, int height, std::chrono::milliseconds limit) {
        Window found = None;
        WaitUntil(
            [&] {
                for (const Window window : VisibleWindows()) {
                    const Geometry geometry = GeometryOf(window);
                    if (geometry.width == width && geometry.height == height) {
                        found = window;
                        return true;
                    }
                }
                return false;
            },
            limit);
        return found;
    }
    // Starts level 1 and waits until its floor is drawn at `scale` from the window's top left;
    // `closeKeys` closes the ready message.
    void StartLevel1(Window window, int scale, const std::string& closeKeys = "Return") {
        StartLevel1At(window, scale, GeometryOf(window), closeKeys);
    }
    // The same with the picture's top left at `page` (in full screen, the middle of the screen).
    void StartLevel1At(Window window, int scale, Geometry page,
                       const std::string& closeKeys = "Return") {
        // The window manager hands the keyboard over in its own time (from a splash just
        // hidden, say): a start that found no window to take it is asked for again.
        Window ready = None;
        for (int attempt = 0; attempt < 3 && ready == None; ++attempt) {
            RunCommand("timeout 5 xdotool windowfocus --sync " + std::to_string(window) +
                       " 2>/dev/null");
            RunCommand("xdotool mousemove 1900 1070");
            RunCommand("xdotool key --clearmodifiers ctrl+F9");
            ready = WaitForMessage(scale, 5s);
        }
        ASSERT_NE(ready, None) << "no ready message";
        ASSERT_TRUE(WaitUntil([&] { return HasKeyboard(display_, ready); }, 5s))
            << "the ready message did not get the keyboard";
        RunCommand("xdotool key --clearmodifiers " + closeKeys);
        const Geometry at = page;
        ASSERT_TRUE(WaitUntil(
            [&] {
                const Screen screen(display_);
                return IsBrickRed(screen.Pixel(at.x + (kBoardLeft + 5) * scale,
                                               at.y + (kBoardTop + 381) * scale));
            },
            10s))
            << "level 1's floor was not drawn";
        ASSERT_TRUE(WaitUntil([&] { return WaitForMessage(scale, 0ms) == None; }, 5s))
            << "the ready message stayed";
    }
    std::vector<unsigned long> Board(int left, int top, int scale) {
        const Screen screen(display_);
        std::vector<unsigned long> pixels;
        for (int y = 0; y < kBoardHeight * scale; ++y) {
            for (int x = 0; x < kBoardWidth * scale; ++x) {
                pixels.push_back(screen.Pixel(left + x, top + y));
            }
        }
        return pixels;
    }
    // How many of the scaled board's pixels differ from the 1× board's pixel they enlarge.
    static int BlocksDiffering(const std::vector<unsigned long>& once,
                               const std::vector<unsigned long>& scaled, int scale) {
        int differing = 0;
        const int width = kBoardWidth * scale;
        for (int y = 0; y < kBoardHeight * scale; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long original =
                    once[std::size_t((y / scale) * kBoardWidth + x / scale)];
                differing += scaled[std::size_t(y * width + x)] != original ? 1 : 0;
            }
        }
        return differing;
    }
    // The column of the board row that shows the player (his khaki clothes), or -1.
    int PlayerColumn(Geometry window, int row) {
        const Screen screen(display_);
        for (int column = 0; column < 28; ++column) {
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 20; ++x) {
                    if (screen.Pixel(window.x + kBoardLeft + column * 20 + x,
                                     window.y + kBoardTop + row * 20 + y) == kKhaki) {
                        return column;
                    }
                }
            }
        }
        return -1;
    }
    // Gives one press at a time until the player stands in the column: each press is played
    // by the next player tick, so that none is left over to take him further.
    bool StepTo(Geometry window, int column, const std::function<void()>& press) {
        for (int step = 0; step < 60; ++step) {
            const int before = PlayerColumn(window, kPlayerRow);
            if (before == column) {
                return true;
            }
            press();
            WaitUntil([&] { return PlayerColumn(window, kPlayerRow) != before; }, 1s);
        }
        return PlayerColumn(window, kPlayerRow) == column;
    }
    // Presses until the message that the level is won appears.
    bool ClimbToVictory(const std::function<void()>& press) {
        for (int step = 0; step < 60; ++step) {
            if (WaitForMessage(1, 250ms) != None) {
                return true;
            }
            press();
        }
        return false;
    }

    void ToggleFullScreenAt(int left, int top, int scale) {
        const int before = VisibleGameWindows();
        RunCommand("xdotool mousemove " + std::to_string(left + 90 * scale) + " " +
                   std::to_string(top + 8 * scale) + " click 1");
        ASSERT_TRUE(WaitUntil([&] { return VisibleGameWindows() > before; }, 5s))
            << "the menu did not open";
        RunCommand("xdotool mousemove " + std::to_string(left + 120 * scale) + " " +
                   std::to_string(top + 32 * scale) + " click 1");
        RunCommand("xdotool mousemove 1900 1070");
    }

    // The sizes of the game's visible windows, for a failure's message.
    std::string VisibleWindowSizes() {
        std::string sizes;
        for (const Window window : VisibleWindows()) {
            const Geometry g = GeometryOf(window);
            sizes += std::to_string(g.width) + "x" + std::to_string(g.height) + " at " +
                     std::to_string(g.x) + "," + std::to_string(g.y) + "; ";
        }
        return sizes.empty() ? "none" : sizes;
    }
    // The pixels of a rectangle of the screen, row after row.
    std::vector<unsigned long> Shot(Geometry area) {
        const Screen screen(display_);
        std::vector<unsigned long> pixels;
        pixels.reserve(std::size_t(area.width) * std::size_t(area.height));
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                pixels.push_back(screen.Pixel(x, y));
            }
        }
        return pixels;
    }
    // The rectangle once two shots `apart` agree (what is drawn has settled).
    std::vector<unsigned long> SettledShot(Geometry area, std::chrono::milliseconds apart = 150ms) {
        std::vector<unsigned long> last = Shot(area);
        WaitUntil(
            [&] {
                std::this_thread::sleep_for(apart);
                std::vector<unsigned long> now = Shot(area);
                const bool same = now == last;
                last = std::move(now);
                return same;
            },
            3s);
        return last;
    }
    static int PixelsDiffering(const std::vector<unsigned long>& a,
                               const std::vector<unsigned long>& b) {
        if (a.size() != b.size()) {
            return -1;
        }
        int differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            differing += a[i] != b[i] ? 1 : 0;
        }
        return differing;
    }
    // The 1× places of the three menus' titles in the menu bar.
    static constexpr std::array<int, 3> kMenuTitleLefts{22, 90, 165};
    // Opens each top menu by a click on its title, with the menu bar's left top at `origin` and
    // drawn at `scale`, and shoots `area` with it open; the menu is closed again.
    std::vector<std::vector<unsigned long>> MenuShots(Geometry origin, int scale, Geometry area) {
        std::vector<std::vector<unsigned long>> shots;
        for (const int left : kMenuTitleLefts) {
            const int before = VisibleGameWindows();
            RunCommand("xdotool mousemove " + std::to_string(origin.x + left * scale) + " " +
                       std::to_string(origin.y + 8 * scale) + " click 1");
            EXPECT_TRUE(WaitUntil([&] { return VisibleGameWindows() > before; }, 5s))
                << "the menu at " << left << " did not open";
            shots.push_back(SettledShot(area));
            RunCommand("xdotool key --clearmodifiers Escape");
            WaitUntil([&] { return VisibleGameWindows() == before; }, 5s);
            RunCommand("xdotool mousemove 1900 1070");
        }
        return shots;
    }
    // «Параметры → Настройки...» from the keyboard once the menu is open, then Alt and the
    // zoom's digit, and Enter for «OK»; until `chosen` holds. Keys typed the moment the settings
    // window has the keyboard may come before the program has made it its active window: those
    // are lost, as they would be for a player, and the choice is made again.
    void ChooseZoom(Geometry origin, int scale, int zoom, const std::function<bool()>& chosen) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int before = VisibleGameWindows();
            RunCommand("xdotool mousemove " +
                       std::to_string(origin.x + kMenuTitleLefts[1] * scale) + " " +
                       std::to_string(origin.y + 8 * scale) + " click 1");
            ASSERT_TRUE(WaitUntil([&] { return VisibleGameWindows() > before; }, 5s))
                << "the menu did not open";
            RunCommand("xdotool key --clearmodifiers Down Down Return");
            ASSERT_TRUE(WaitUntil([&] { return FocusedWindowName(display_) == "Настройки"; }, 10s))
                << "the settings window did not get the keyboard";
            const Geometry screen{0, 0, 1920, 1080};
            const std::vector<unsigned long> shown = SettledShot(screen, 400ms);
            RunCommand("xdotool key --clearmodifiers alt+" + std::to_string(zoom));
            WaitUntil([&] { return Shot(screen) != shown; }, 1s);
            RunCommand("xdotool key --clearmodifiers Return");
            ASSERT_TRUE(WaitUntil([&] { return VisibleGameWindows() == before; }, 10s))
                << "the settings window stayed";
            RunCommand("xdotool mousemove 1900 1070");
            if (WaitUntil(chosen, 3s)) {
                return;
            }
        }
        FAIL() << "the zoom " << zoom << " was not chosen";
    }

    Display* display_ = nullptr;
    pid_t windowManager_ = -1;
    pid_t game_ = -1;
    fs::path scratch_;
    fs::path folder_;
};

TEST_F(DesktopTest, FullScreenScalesThePictureByTwoAndTheWindowZoomsByTwo) {
    // At 1×, windowed: the board as the reference.
    StartGame({"--zoom", "1", "--full-screen", "scaled"});
    const Window window = WaitForMainWindow(1);
    ASSERT_NE(window, None) << "no main window";
    ASSERT_NO_FATAL_FAILURE(StartLevel1(window, 1));
    const Geometry windowed = GeometryOf(window);
    const std::vector<unsigned long> once =
        Board(windowed.x + kBoardLeft, windowed.y + kBoardTop, 1);

    // Full screen: the 640 × 480 picture at 2× in the middle (1280 × 960 at (320, 60)), black
    // around it, every board pixel a 2 × 2 block of the 1× pixel.
    ASSERT_NO_FATAL_FAILURE(ToggleFullScreenAt(windowed.x, windowed.y, 1));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return GeometryOf(window) == Geometry{0, 0, 1920, 1080};
        },
        5s))
        << "the window does not fill the screen";
    WaitUntil(
        [&] {
            return BlocksDiffering(once, Board(320 + 2 * kBoardLeft, 60 + 2 * kBoardTop, 2), 2) ==
                   0;
        },
        5s);
    EXPECT_EQ(BlocksDiffering(once, Board(320 + 2 * kBoardLeft, 60 + 2 * kBoardTop, 2), 2), 0);
    {
        const Screen screen(display_);
        for (const auto& [x, y] : {std::pair{319, 500}, {1600, 500}, {960, 59}, {960, 1020}}) {
            EXPECT_EQ(screen.Pixel(x, y), 0x000000UL) << "at " << x << ", " << y;
        }
    }

    // A message appears in the middle of the picture, scaled alike.
    RunCommand("xdotool key --clearmodifiers F5");
    const Window message = WaitForMessage(2, 5s);
    ASSERT_NE(message, None) << "no pause message at 2×";
    const Geometry box = GeometryOf(message);
    EXPECT_NEAR(box.x + box.width / 2, 960, 2);
    EXPECT_NEAR(box.y + box.height / 2, 540, 2);
    ASSERT_TRUE(WaitUntil([&] { return HasKeyboard(display_, message); }, 5s));
    RunCommand("xdotool key --clearmodifiers Return");
    ASSERT_TRUE(WaitUntil([&] { return WaitForMessage(2, 0ms) == None; }, 5s))
        << "the pause message stayed";

    // Leaving full screen gives the window back its place and size.
    ASSERT_NO_FATAL_FAILURE(ToggleFullScreenAt(320, 60, 2));
    EXPECT_TRUE(WaitUntil([&] { return GeometryOf(window) == windowed; }, 5s))
        << "the window came back at " << GeometryOf(window).x << ", " << GeometryOf(window).y << " "
        << GeometryOf(window).width << " × " << GeometryOf(window).height;
    StopGame();

    // Zoom 2: the window twice the size, its board the 1× board scaled by two, pixel for pixel.
    StartGame({"--zoom", "2"});
    const Window zoomed = WaitForMainWindow(2);
    ASSERT_NE(zoomed, None) << "no main window at 2×";
    ASSERT_NO_FATAL_FAILURE(StartLevel1(zoomed, 2));
    const Geometry at = GeometryOf(zoomed);
    EXPECT_EQ(BlocksDiffering(once, Board(at.x + 2 * kBoardLeft, at.y + 2 * kBoardTop, 2), 2), 0);
}

// What a zoom chosen in play, or full screen entered, draws is what a start at that zoom or in
// full screen draws: the window, the board and every menu, pixel for pixel.
TEST_F(DesktopTest, AZoomChangedInPlayDrawsWhatAStartAtThatZoomDraws) {
    const Geometry fullScreen{0, 0, 1920, 1080};
    const Geometry page{320, 60, 0, 0};  // the 2× picture's top left in full screen

    // The references: a start at 2× and a start in full screen.
    StartGame({"--zoom", "2"});
    Window window = WaitForMainWindow(2);
    ASSERT_NE(window, None) << "no main window at 2×; the game's visible windows: "
                            << VisibleWindowSizes();
    ASSERT_NO_FATAL_FAILURE(StartLevel1(window, 2));
    Geometry at = GeometryOf(window);
    const std::vector<unsigned long> twice = SettledShot(at);
    const auto twiceMenus = MenuShots(at, 2, at);
    StopGame();

    std::ofstream(folder_ / "Media" / "Config.ini") << "1\r\n";
    StartGame({"--zoom", "1", "--full-screen", "scaled"});
    // The main window once its menus show (the fade-in is over), the splash hidden.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Screen screen(display_);
            bool lettered = false;
            for (int x = page.x + 2 * kMenuTitleLefts[0]; x < page.x + 400 && !lettered; ++x) {
                for (int y = page.y + 4; y < page.y + 30 && !lettered; ++y) {
                    lettered = (screen.Pixel(x, y) & 0xFF) < 0x60;
                }
            }
            // Dark letters on the light menu bar, not the splash's black.
            const bool light = (screen.Pixel(page.x + 1000, page.y + 10) & 0xFF) > 0xC0;
            return light && lettered && VisibleGameWindows() == 1;
        },
        60s))
        << "no full-screen main window with its menus";
    window = WaitForWindow(1920, 1080, 0ms);
    ASSERT_NO_FATAL_FAILURE(StartLevel1At(window, 2, page));
    const std::vector<unsigned long> filled = SettledShot(fullScreen);
    const auto filledMenus = MenuShots(page, 2, fullScreen);
    StopGame();
    std::ofstream(folder_ / "Media" / "Config.ini") << "0\r\n";

    // A start at 1×, zoomed to 2× in play and back, then into full screen and out at 2×.
    StartGame({"--zoom", "1", "--full-screen", "scaled"});
    window = WaitForMainWindow(1);
    ASSERT_NE(window, None) << "no main window at 1×";
    ASSERT_NO_FATAL_FAILURE(StartLevel1(window, 1));
    at = GeometryOf(window);
    const std::vector<unsigned long> once = SettledShot(at);
    const auto onceMenus = MenuShots(at, 1, at);

    ASSERT_NO_FATAL_FAILURE(
        ChooseZoom(at, 1, 2, [&] { return GeometryOf(window).width == at.width * 2; }));
    at = GeometryOf(window);
    EXPECT_EQ(PixelsDiffering(SettledShot(at), twice), 0) << "the window zoomed to 2× in play";
    const auto zoomedMenus = MenuShots(at, 2, at);
    for (std::size_t i = 0; i < twiceMenus.size(); ++i) {
        EXPECT_EQ(PixelsDiffering(zoomedMenus[i], twiceMenus[i]), 0) << "menu " << i << " at 2×";
    }

    ASSERT_NO_FATAL_FAILURE(
        ChooseZoom(at, 2, 1, [&] { return GeometryOf(window).width * 2 == at.width; }));
    at = GeometryOf(window);
    EXPECT_EQ(PixelsDiffering(SettledShot(at), once), 0) << "the window back at 1×";
    const auto backMenus = MenuShots(at, 1, at);
    for (std::size_t i = 0; i < onceMenus.size(); ++i) {
        EXPECT_EQ(PixelsDiffering(backMenus[i], onceMenus[i]), 0) << "menu " << i << " at 1×";
    }

    ASSERT_NO_FATAL_FAILURE(ToggleFullScreenAt(at.x, at.y, 1));
    ASSERT_TRUE(WaitUntil([&] { return GeometryOf(window) == fullScreen; }, 5s))
        << "the window does not fill the screen";
    EXPECT_EQ(PixelsDiffering(SettledShot(fullScreen), filled), 0) << "full screen entered";
    const auto enteredMenus = MenuShots(page, 2, fullScreen);
    for (std::size_t i = 0; i < filledMenus.size(); ++i) {
        EXPECT_EQ(PixelsDiffering(enteredMenus[i], filledMenus[i]), 0)
            << "menu " << i << " in full screen";
    }
    // A zoom chosen in full screen is the window's: the picture stays as it is.
    ASSERT_NO_FATAL_FAILURE(ChooseZoom(page, 2, 2, [&] {
        std::ifstream options(folder_ / "Media" / "Options.ini");
        const std::string text{std::istreambuf_iterator<char>(options), {}};
        return text.find("\r\nZoom=2\r\n") != std::string::npos;
    }));
    EXPECT_EQ(PixelsDiffering(SettledShot(fullScreen), filled), 0) << "full screen, zoom chosen";

    ASSERT_NO_FATAL_FAILURE(ToggleFullScreenAt(page.x, page.y, 2));
    ASSERT_TRUE(WaitUntil([&] { return GeometryOf(window).width == metrics::kMainWidth * 2; }, 5s))
        << "the window did not come back at 2×";
    at = GeometryOf(window);
    EXPECT_EQ(PixelsDiffering(SettledShot(at), twice), 0) << "the window out of full screen at 2×";
}

// The window has no frame: it is dragged by its client area, keeps its place for the next run,
// and a second copy opens beside the first, not over it.
TEST_F(DesktopTest, TheWindowIsDraggedKeepsItsPlaceAndASecondCopyOpensBesideIt) {
    StartGame({"--zoom", "1"});
    const Window window = WaitForMainWindow(1);
    ASSERT_NE(window, None) << "no main window";
    const Geometry opened = GeometryOf(window);
    EXPECT_EQ(opened.x, 0);
    EXPECT_EQ(opened.y, 0);
    RunCommand("xdotool mousemove 300 300 mousedown 1");
    for (int step = 1; step <= 10; ++step) {
        RunCommand("xdotool mousemove " + std::to_string(300 + 12 * step) + " " +
                   std::to_string(300 + 7 * step));
    }
    RunCommand("xdotool mouseup 1");
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Geometry now = GeometryOf(window);
            return now.x == 120 && now.y == 70;
        },
        5s))
        << "dragged to " << GeometryOf(window).x << ", " << GeometryOf(window).y;

    // A second copy while the first runs: a step right and down from where a first copy opens.
    const pid_t first = game_;
    StartGame({"--zoom", "1"});
    EXPECT_TRUE(WaitUntil(
        [&] {
            return VisibleWindowAt(Geometry{32, 32, metrics::kMainWidth, metrics::kMainHeight});
        },
        60s))
        << "no second copy at 32, 32";
    StopGame();
    game_ = first;

    // Closed the player's way, the game opens again where it was left.
    RunCommand("timeout 5 xdotool windowfocus --sync " + std::to_string(window) + " 2>/dev/null");
    RunCommand("xdotool key --clearmodifiers ctrl+q");
    ASSERT_TRUE(WaitUntil(
        [&] {
            RunCommand("xdotool key --clearmodifiers space");  // past the advertisements
            return waitpid(game_, nullptr, WNOHANG) == game_;
        },
        30s))
        << "the game did not close";
    game_ = -1;
    StartGame({"--zoom", "1"});
    const Window again = WaitForMainWindow(1);
    ASSERT_NE(again, None);
    EXPECT_EQ(GeometryOf(again), (Geometry{120, 70, metrics::kMainWidth, metrics::kMainHeight}));
}

TEST_F(DesktopTest, WinsTheFirstLevelWithChosenKeys) {
    std::ofstream(folder_ / "Media" / "Options.ini")
        << "Left=A\r\nRight=D\r\nUp=W\r\nDown=S\r\nDig=F\r\n";
    StartGame({"--zoom", "1"});
    const Window window = WaitForMainWindow(1);
    ASSERT_NE(window, None) << "no main window";
    ASSERT_NO_FATAL_FAILURE(StartLevel1(window, 1));
    const Geometry at = GeometryOf(window);
    ASSERT_EQ(PlayerColumn(at, kPlayerRow), 1);
    // The arrows no longer play.
    RunCommand("xdotool key --clearmodifiers Right");
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(PlayerColumn(at, kPlayerRow), 1) << "the freed arrow moved the player";
    ASSERT_TRUE(StepTo(at, kLadderColumn, [] { RunCommand("xdotool key --clearmodifiers d"); }))
        << "D did not take the player to the ladder's column";
    EXPECT_TRUE(ClimbToVictory([] { RunCommand("xdotool key --clearmodifiers w"); }))
        << "W did not climb out";
}

// A key pressed right after the one that closes a message plays: the keyboard is the main
// window's again before the message goes (a window manager gives it back only a while later).
// The first press of an arrow turns the player that way, the second walks: he walks only if
// the first was heard.
TEST_F(DesktopTest, AKeyRightAfterTheReadyMessageClosesIsPlayed) {
    StartGame({"--zoom", "1"});
    const Window window = WaitForMainWindow(1);
    ASSERT_NE(window, None) << "no main window";
    ASSERT_NO_FATAL_FAILURE(StartLevel1(window, 1, "--delay 15 Return Right"));
    const Geometry at = GeometryOf(window);
    std::this_thread::sleep_for(400ms);  // two player ticks
    RunCommand("xdotool key --clearmodifiers Right");
    EXPECT_TRUE(WaitUntil([&] { return PlayerColumn(at, kPlayerRow) == 2; }, 2s))
        << "the key pressed 15 ms after Enter was lost; the player stands in column "
        << PlayerColumn(at, kPlayerRow);
}

// A key during the intro goes straight to the main window; a key during the closing
// advertisements ends the game (each shows for eight to ten seconds otherwise).
TEST_F(DesktopTest, AKeySkipsTheIntroAndTheClosingAdvertisements) {
    StartGame({"--zoom", "1"}, {}, false);
    ASSERT_TRUE(WaitUntil([] { return VisibleGameWindows() > 0; }, 30s)) << "no splash";
    std::this_thread::sleep_for(1s);  // the maker's name is being typed
    RunCommand("xdotool key --clearmodifiers space");
    const auto skipped = std::chrono::steady_clock::now();
    const Window window = WaitForMainWindow(1);
    ASSERT_NE(window, None) << "no main window";
    EXPECT_LT(std::chrono::steady_clock::now() - skipped, 4s) << "the intro went on";

    RunCommand("timeout 5 xdotool windowfocus --sync " + std::to_string(window) + " 2>/dev/null");
    RunCommand("xdotool key --clearmodifiers ctrl+q");
    std::this_thread::sleep_for(2s);  // the fade to black, then the first advertisement
    RunCommand("xdotool key --clearmodifiers space");
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (waitpid(game_, nullptr, WNOHANG) == game_) {
                game_ = -1;
                return true;
            }
            return false;
        },
        4s))
        << "the advertisements went on";
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 4s);
}

// A level set played from its own folder with --levels, and from its archive: its level, not
// the game's own of that number, and its progress saved apart; a set missing a level is refused
// with the level named.
TEST_F(DesktopTest, PlaysALevelSetFromItsOwnFolder) {
    const fs::path set = scratch_ / "Мои уровни" / "Набор с пробелом";
    fs::create_directories(set);
    fs::copy_file(folder_ / "Media" / "1.grb", set / "1.grb");
    std::ofstream(set / "Levels.ini", std::ios::binary) << "1\r\n";
    // The game's own first level is another one now: only the set's can be won as below.
    fs::copy_file(folder_ / "Media" / "2.grb", folder_ / "Media" / "1.grb",
                  fs::copy_options::overwrite_existing);

    StartGame({"--zoom", "1", "--levels", set.string()});
    const Window window = WaitForMainWindow(1);
    ASSERT_NE(window, None) << "no main window";
    ASSERT_NO_FATAL_FAILURE(StartLevel1(window, 1));
    const Geometry at = GeometryOf(window);
    ASSERT_EQ(PlayerColumn(at, kPlayerRow), 1) << "not the set's first level";
    RunCommand("xdotool key --clearmodifiers F2");
    const auto progress = [&] {
        std::error_code error;
        for (const auto& entry :
             fs::recursive_directory_iterator(folder_ / "Media" / "Sets", error)) {
            if (entry.path().filename() == "Saved.cfg") {
                return entry.path();
            }
        }
        return fs::path();
    };
    EXPECT_TRUE(WaitUntil([&] { return !progress().empty(); }, 5s)) << "no progress of the set's";
    EXPECT_FALSE(fs::exists(folder_ / "Media" / "Saved.cfg")) << "the game's own progress changed";
    ASSERT_TRUE(
        StepTo(at, kLadderColumn, [] { RunCommand("xdotool key --clearmodifiers Right"); }));
    EXPECT_TRUE(ClimbToVictory([] { RunCommand("xdotool key --clearmodifiers Up"); }));
    StopGame();

    // The same set shared as one file, as the editor exports it: its level played from the
    // archive, and its progress kept by the file's name and place.
    const fs::path archive = scratch_ / "Мои уровни" / "Набор одним файлом.zip";
    {
        std::ifstream level(set / "1.grb", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(level)), {});
        std::ofstream(archive, std::ios::binary)
            << PackLevelSetArchive("Набор с пробелом", {{"Levels.ini", "1\r\n"}, {"1.grb", bytes}});
    }
    StartGame({"--zoom", "1", "--levels", archive.string()});
    const Window fromArchive = WaitForMainWindow(1);
    ASSERT_NE(fromArchive, None) << "no main window for the archive";
    ASSERT_NO_FATAL_FAILURE(StartLevel1(fromArchive, 1));
    EXPECT_EQ(PlayerColumn(GeometryOf(fromArchive), kPlayerRow), 1) << "not the archive's level";
    RunCommand("xdotool key --clearmodifiers F2");
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(folder_ / "Media" / "Sets", error)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with("Набор_одним_файлом_zip-") &&
                    fs::exists(entry.path() / "Saved.cfg")) {
                    return true;
                }
            }
            return false;
        },
        5s))
        << "no progress kept by the archive";
    StopGame();

    // Level 2 promised by Levels.ini is not there: a message names it, and the game goes.
    std::ofstream(set / "Levels.ini", std::ios::binary) << "2\r\n";
    const fs::path errors = scratch_ / "errors.txt";
    const fs::path status = scratch_ / "status.txt";
    RunCommand("('" + (folder_ / "grubbleton").string() + "' --levels '" + set.string() + "' 2>'" +
               errors.string() + "'; echo $? >'" + status.string() + "') >/dev/null 2>&1 &");
    std::string box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            box = RunCommand("xdotool search --onlyvisible --name '^Grubbleton$' 2>/dev/null");
            return !box.empty();
        },
        30s))
        << "no message window";
    // The window manager gives the new window the keyboard.
    ASSERT_TRUE(WaitUntil([&] { return HasKeyboard(display_, std::stoul(box)); }, 5s))
        << "the message did not get the keyboard";
    RunCommand("xdotool key --clearmodifiers Return");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(status) && fs::file_size(status) > 0; }, 10s));
    std::ifstream statusIn(status);
    int code = -1;
    statusIn >> code;
    EXPECT_EQ(code, 3);
    std::ifstream errorsIn(errors);
    const std::string said((std::istreambuf_iterator<char>(errorsIn)), {});
    EXPECT_NE(said.find("неполон: нет уровня №2 (файла 2.grb)"), std::string::npos) << said;
}

TEST_F(DesktopTest, WinsTheFirstLevelWithAVirtualController) {
    const fs::path pad = scratch_ / "pad";
    ASSERT_EQ(mkfifo(pad.c_str(), 0600), 0);
    StartGame({"--zoom", "1"}, {{"GRB_VIRTUAL_GAMEPAD", pad.string()}});
    // Opening for writing waits until the game reads.
    std::ofstream commands(pad);
    const auto send = [&](const std::string& line) { commands << line << '\n' << std::flush; };
    const auto tap = [&](const std::string& button) {
        send("press " + button);
        std::this_thread::sleep_for(80ms);
        send("release " + button);
    };
    send("attach");
    const Window window = WaitForMainWindow(1);
    ASSERT_NE(window, None) << "no main window";
    RunCommand("timeout 5 xdotool windowfocus --sync " + std::to_string(window) + " 2>/dev/null");
    RunCommand("xdotool mousemove 1900 1070");
    RunCommand("xdotool key --clearmodifiers ctrl+F9");
    ASSERT_NE(WaitForMessage(1, 5s), None) << "no ready message";
    tap("a");  // the south button confirms the message
    EXPECT_TRUE(WaitUntil([&] { return WaitForMessage(1, 100ms) == None; }, 5s))
        << "the south button did not close the ready message";
    const Geometry at = GeometryOf(window);
    ASSERT_TRUE(WaitUntil([&] { return PlayerColumn(at, kPlayerRow) == 1; }, 5s));

    // Halfway the controller is pulled out and plugged in again.
    ASSERT_TRUE(StepTo(at, 10, [&] { tap("dpad_right"); })) << "the d-pad did not walk";
    send("detach");
    std::this_thread::sleep_for(700ms);
    send("attach");
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(StepTo(at, kLadderColumn, [&] { tap("dpad_right"); }))
        << "the controller plugged in again did not walk";
    EXPECT_TRUE(ClimbToVictory([&] { tap("dpad_up"); })) << "the d-pad did not climb out";
}

}  // namespace
}  // namespace grb::test
