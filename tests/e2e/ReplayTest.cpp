// What grbsim proves, players get: a level's shipped winning script, played into the real window
// under a window manager with real key presses in the rhythm of the player's ticks from the
// moment the ready message closes, wins there too, and the state of play the window reports at
// the level's end is the one grbsim reaches with the same script.
//
// The game's clock reads the time of day from the moment it starts, and a refill that traps an
// enemy puts him back in a column drawn from that time: a script that traps enemies wins for the
// time of day grbsim ran it at. The window's clock is started at grbsim's (GRB_START_CLOCK).
//
// GRB_REPLAY_LEVELS (default "6 8") and GRB_REPLAY_TIMES (default 3) choose what is played.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WindowMetrics.h"
#include "XScreen.h"
// After the test framework and the X screen helpers (Xlib's macros).
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace grb::test {
namespace {

constexpr int kTickMs = 200;
constexpr const char* kStartClock = "36000";  // grbsim's --clock by default

// One key pressed `atMs` after the level's timers started (grbsim's time in the script).
struct TimedKey {
    std::int64_t atMs;
    KeySym key;
};

// The keys of a grbsim script of "level", "key" and "wait" lines, each at the time grbsim
// presses it.
std::vector<TimedKey> ScriptKeys(const std::string& script) {
    static const std::map<std::string, KeySym> kKeys{{"left", XK_Left},
                                                     {"right", XK_Right},
                                                     {"up", XK_Up},
                                                     {"down", XK_Down},
                                                     {"space", XK_space}};
    std::vector<TimedKey> keys;
    std::istringstream lines(script);
    std::string line;
    std::int64_t now = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string verb, argument;
        words >> verb >> argument;
        if (verb == "wait") {
            now += std::stoll(argument);
        } else if (verb == "key") {
            keys.push_back({now, kKeys.at(argument)});
        }
    }
    return keys;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
}

// The state of play (board to holes) of grbsim's last "state" line.
std::string GrbsimPlayState(const std::string& output) {
    const std::size_t state = output.rfind("\"state\":{");
    if (state == std::string::npos) {
        return {};
    }
    const std::size_t from = state + 9;
    const std::size_t to = output.find(",\"level\":", from);
    return output.substr(from, to - from);
}

class ReplayTest : public ::testing::Test {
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
        scratch_ = fs::temp_directory_path() / ("grb-replay-" + std::to_string(getpid()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_ / "Игра");
        for (const char* file : {"grubbleton", "grubbleton-media.so"}) {
            fs::copy_file(fs::path(GRB_BIN_DIR) / file, scratch_ / "Игра" / file);
        }
        fs::copy(fs::path(GRB_BIN_DIR) / "Media", scratch_ / "Игра" / "Media",
                 fs::copy_options::recursive);
        ASSERT_TRUE(WaitUntil([&] { return WindowManagerRuns(display_); }, 10s))
            << "openbox did not start";
    }
    void TearDown() override {
        StopGame();
        if (windowManager_ > 0) {
            kill(windowManager_, SIGTERM);
            waitpid(windowManager_, nullptr, 0);
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        fs::remove_all(scratch_);
    }

    void StopGame() {
        if (game_ > 0) {
            kill(game_, SIGTERM);
            waitpid(game_, nullptr, 0);
            game_ = -1;
        }
    }

    // A set of two levels, both the game's own level `level`: winning the first is a plain
    // win, as in grbsim, and not the set's last.
    fs::path LevelSet(int level) {
        const fs::path set = scratch_ / ("Уровень " + std::to_string(level));
        fs::create_directories(set);
        for (const char* number : {"1", "2"}) {
            fs::copy_file(fs::path(GRB_BIN_DIR) / "Media" / (std::to_string(level) + ".grb"),
                          set / (std::string(number) + ".grb"),
                          fs::copy_options::overwrite_existing);
        }
        std::ofstream(set / "Levels.ini") << "2\r\n";
        return set;
    }

    void StartGame(const fs::path& set, const fs::path& log) {
        game_ = fork();
        if (game_ == 0) {
            setenv("GRB_TICK_LOG", log.c_str(), 1);
            setenv("GRB_START_CLOCK", kStartClock, 1);
            const std::string program = (scratch_ / "Игра" / "grubbleton").string();
            execl(program.c_str(), program.c_str(), "--skip-intro", "--zoom", "1", "--levels",
                  set.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // The game's visible window of that size, once there is one.
    Window WaitForWindow(int width, int height, std::chrono::milliseconds limit) {
        Window found = None;
        WaitUntil(
            [&] {
                std::istringstream list(
                    RunCommand("xdotool search --onlyvisible --class grubbleton 2>/dev/null"));
                for (std::string id; std::getline(list, id);) {
                    XWindowAttributes attributes;
                    const Window window = std::stoul(id);
                    if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
                        attributes.width == width && attributes.height == height) {
                        found = window;
                        return true;
                    }
                }
                return false;
            },
            limit);
        return found;
    }

    void Press(KeySym key) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
        XFlush(display_);
    }

    // Plays the level's shipped script into the window; returns the log's outcome line.
    std::string Replay(int level, const std::vector<TimedKey>& keys) {
        const fs::path log = scratch_ / "ticks.log";
        fs::remove(log);
        StartGame(LevelSet(level), log);
        const Window main = WaitForWindow(metrics::kMainWidth, metrics::kMainHeight, 60s);
        EXPECT_NE(main, None) << "no main window";
        if (main == None) {
            return {};
        }
        // The window takes commands once it has faded in: Ctrl+F9 until the ready message.
        Window ready = None;
        for (int attempt = 0; attempt < 20 && ready == None; ++attempt) {
            RunCommand("timeout 5 xdotool windowfocus --sync " + std::to_string(main) +
                       " 2>/dev/null");
            RunCommand("xdotool key --clearmodifiers ctrl+F9");
            ready = WaitForWindow(metrics::kMessageWidth, metrics::kMessageHeight, 1s);
        }
        EXPECT_NE(ready, None) << "no ready message";
        EXPECT_TRUE(WaitUntil([&] { return HasKeyboard(display_, ready); }, 5s))
            << "the ready message did not get the keyboard";
        // As a player does: Enter, then each key in the middle of the tick before the one that
        // plays it.
        Press(XK_Return);
        const auto start = std::chrono::steady_clock::now();
        for (const TimedKey& key : keys) {
            std::this_thread::sleep_until(start +
                                          std::chrono::milliseconds(key.atMs + kTickMs / 2));
            Press(key.key);
        }
        const std::int64_t last = keys.empty() ? 0 : keys.back().atMs;
        std::string outcome;
        WaitUntil(
            [&] {
                const std::string text = ReadText(log);
                const std::size_t at = text.find("outcome ");
                if (at == std::string::npos) {
                    return false;
                }
                outcome = text.substr(at, text.find('\n', at) - at);
                return true;
            },
            std::chrono::milliseconds(last + 10'000) -
                std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start));
        StopGame();
        return outcome;
    }

    Display* display_ = nullptr;
    pid_t windowManager_ = -1;
    pid_t game_ = -1;
    fs::path scratch_;
};

TEST_F(ReplayTest, ShippedWinsWinInTheWindowAsInGrbsim) {
    std::vector<int> levels{6, 8};
    if (const char* chosen = std::getenv("GRB_REPLAY_LEVELS")) {
        levels.clear();
        std::istringstream words(chosen);
        for (int level = 0; words >> level;) {
            levels.push_back(level);
        }
    }
    const int times =
        std::getenv("GRB_REPLAY_TIMES") != nullptr ? std::atoi(std::getenv("GRB_REPLAY_TIMES")) : 3;
    for (const int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        const fs::path script =
            fs::path(GRB_LEVELS_DIR) / "solutions" / (std::to_string(level) + ".txt");
        const std::vector<TimedKey> keys = ScriptKeys(ReadText(script));
        ASSERT_FALSE(keys.empty()) << script;
        const std::string grbsim = RunCommand(
            "'" + std::string(GRB_BIN_DIR) + "/grbsim' --clock " + kStartClock + " --media '" +
            std::string(GRB_BIN_DIR) + "/Media' '" + script.string() + "'");
        const std::string expected = GrbsimPlayState(grbsim);
        ASSERT_FALSE(expected.empty()) << grbsim;
        int won = 0;
        for (int time = 1; time <= times; ++time) {
            SCOPED_TRACE("play " + std::to_string(time));
            const std::string outcome = Replay(level, keys);
            ASSERT_FALSE(outcome.empty()) << "the level did not end in the window";
            EXPECT_EQ(outcome.rfind("outcome \"won\" {", 0), 0u) << outcome;
            const std::size_t brace = outcome.find('{');
            EXPECT_EQ(outcome.substr(brace + 1, outcome.size() - brace - 2), expected)
                << "the window's state of play at the end differs from grbsim's";
            won += outcome.rfind("outcome \"won\"", 0) == 0 ? 1 : 0;
        }
        std::printf("level %d: won %d of %d in the window\n", level, won, times);
    }
}

}  // namespace
}  // namespace grb::test
