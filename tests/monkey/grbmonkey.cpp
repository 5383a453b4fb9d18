// grbmonkey: plays the real program with random input from a seed, in an X display, and
// watches it the whole time: the program lives, its main window answers within a second, its
// memory does not grow, the player's files always read back valid, and the display mode is
// the desktop's again at the end.
//
// grbmonkey [--seconds N] [--seed N] [--player-folder DIR] [--log FILE] [--shots DIR]
//           -- PROGRAM [ARGUMENT...]
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameWindows.h"
#include "MonkeyChecks.h"
#include "MonkeyPlan.h"
#include "Pinger.h"
#include "TestScreen.h"
#include "XInput.h"

extern char** environ;

namespace grb::monkey {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kAnswerLimit = 1000ms;
constexpr auto kPingPeriod = 1000ms;
constexpr auto kFileLookPeriod = 100ms;
constexpr auto kSamplePeriod = 1000ms;
// The intro, slowed by the sanitizers on a busy machine.
constexpr auto kStartLimit = 180s;
// The outro takes about eleven seconds; the sanitizers' leak check follows.
constexpr auto kEndLimit = 120s;
// The full-screen display mode, offered to the screen for the run.
constexpr int kFullWidth = 640;
constexpr int kFullHeight = 480;

struct Options {
    double seconds = 180;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    fs::path playerFolder;
    fs::path log;
    fs::path shots;
    std::vector<std::string> program;
};

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "grbmonkey: %s\nusage: grbmonkey [--seconds N] [--seed N] [--player-folder DIR] "
                 "[--log FILE] [--shots DIR] -- PROGRAM [ARGUMENT...]\n",
                 why);
    std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    int i = 1;
    const auto value = [&](const char* name) -> std::string {
        if (i + 1 >= argc) {
            Usage((std::string(name) + " needs a value").c_str());
        }
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            for (++i; i < argc; ++i) {
                options.program.emplace_back(argv[i]);
            }
            break;
        }
        if (arg == "--seconds") {
            options.seconds = std::stod(value("--seconds"));
        } else if (arg == "--seed") {
            options.seed = std::stoull(value("--seed"));
            options.seedGiven = true;
        } else if (arg == "--player-folder") {
            options.playerFolder = value("--player-folder");
        } else if (arg == "--log") {
            options.log = value("--log");
        } else if (arg == "--shots") {
            options.shots = value("--shots");
        } else {
            Usage(("unknown option " + arg).c_str());
        }
    }
    if (options.program.empty()) {
        Usage("no program given");
    }
    if (!options.seedGiven) {
        options.seed = static_cast<std::uint64_t>(
            std::chrono::system_clock::now().time_since_epoch().count() % 1000000000);
    }
    return options;
}

// Errors from windows that vanish while being looked at are answers, not faults.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Mib(long kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / 1024.0);
    return text;
}

// Everything the watching thread finds; the acting thread reads it.
struct WatchState {
    std::mutex mutex;
    std::vector<std::string> problems;
    std::vector<MemorySample> memory;
    int fileLooks = 0;
    int savedChanges = 0;    // Saved.cfg seen rewritten with another level
    int settingChanges = 0;  // Config.ini seen switched
    int fullScreenSeen = 0;  // how often the screen was seen at the full-screen size
    std::atomic<bool> ended{false};
    int waitStatus = 0;
    double endedAt = 0;
};

// The second thread: the program's life, its memory, the player's files and the screen's size,
// on a connection of its own.
class Watcher {
public:
    Watcher(const Options& options, pid_t pid, WatchState& state, Clock::time_point start)
        : options_(options), pid_(pid), state_(state), start_(start), files_(options.playerFolder) {
        display_ = XOpenDisplay(nullptr);
        thread_ = std::thread([this] { Run(); });
    }
    ~Watcher() {
        Stop();
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // Memory is sampled only while the monkey plays: not in the intro, not in the outro.
    void SampleMemory(bool on) { sampling_ = on; }

private:
    void Run() {
        Clock::time_point nextSample = Clock::now();
        bool fullScreen = false;
        while (!stop_) {
            if (!state_.ended) {
                int status = 0;
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    const std::lock_guard lock(state_.mutex);
                    state_.waitStatus = status;
                    state_.endedAt = SecondsSince(start_);
                    state_.ended = true;
                }
            }
            if (!options_.playerFolder.empty()) {
                const std::vector<std::string> problems = files_.Check();
                const std::lock_guard lock(state_.mutex);
                ++state_.fileLooks;
                state_.savedChanges = files_.savedChanges();
                state_.settingChanges = files_.settingChanges();
                for (const std::string& problem : problems) {
                    state_.problems.push_back(problem + " (at " +
                                              std::to_string(SecondsSince(start_)) + " s)");
                }
            }
            if (Clock::now() >= nextSample) {
                nextSample += kSamplePeriod;
                if (sampling_ && !state_.ended) {
                    if (const std::optional<long> kib = ResidentKib(pid_)) {
                        const std::lock_guard lock(state_.mutex);
                        state_.memory.push_back({SecondsSince(sampleStart_), *kib});
                    }
                } else {
                    sampleStart_ = Clock::now();
                }
                if (display_ != nullptr) {
                    XWindowAttributes root;
                    XGetWindowAttributes(display_, DefaultRootWindow(display_), &root);
                    const bool now = root.width == kFullWidth && root.height == kFullHeight;
                    if (now && !fullScreen) {
                        const std::lock_guard lock(state_.mutex);
                        ++state_.fullScreenSeen;
                    }
                    fullScreen = now;
                }
            }
            std::this_thread::sleep_for(kFileLookPeriod);
        }
    }

    const Options& options_;
    pid_t pid_;
    WatchState& state_;
    Clock::time_point start_;
    Clock::time_point sampleStart_ = Clock::now();
    PlayerFilesWatch files_;
    Display* display_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<bool> sampling_{false};
    std::thread thread_;
};

// The places of the menu titles and of the items of «Игра», read from the screen once.
struct MenuLayout {
    std::array<int, 3> titleX{};  // from the main window's left edge
    int barHeight = 0;            // the menu bar's, as first shown (the window's height may change)
    std::vector<std::pair<int, int>> gameItemRows;  // from the menu's top edge
};

class Monkey {
public:
    Monkey(Options options, Display* display)
        : options_(std::move(options)), display_(display), input_(display), plan_(options_.seed) {}

    int Run();

private:
    bool StartProgram();
    bool AwaitMainWindow();
    bool LearnMenus();
    void Act(const Action& action);
    void Console(const Action& action);
    void Menu(const Action& action);
    void ModalClick(const Action& action);
    bool Exit();
    void Report(double playedSeconds);
    GameWindows Windows() const { return finder_->Find(); }
    std::optional<Box> AwaitMenu(std::chrono::milliseconds limit);
    std::optional<Box> AwaitWindow(Box GameWindows::*which, std::chrono::milliseconds limit);
    bool BackgroundIsWhite(const Box& main);
    void GiveKeyboardBack(const GameWindows& windows);
    std::pair<int, int> ScreenSize() const;
    void Shoot(const std::string& name);
    void Fail(const std::string& problem) {
        problems_.push_back(problem);
        std::fprintf(stderr, "grbmonkey: %s\n", problem.c_str());
    }
    void Log(const std::string& line) {
        if (log_) {
            log_ << line << '\n' << std::flush;
        }
    }

    Options options_;
    Display* display_;
    XInput input_;
    ActionPlan plan_;
    pid_t pid_ = -1;
    std::optional<WindowFinder> finder_;
    MenuLayout menus_;
    WatchState watch_;
    std::vector<std::string> problems_;
    std::ofstream log_;
    Clock::time_point start_ = Clock::now();

    std::map<std::string, int> kinds_;         // actions by kind
    std::map<std::string, int> consoleTexts_;  // console texts by kind
    int keys_ = 0;
    int keysToProgram_ = 0;
    int menusNotOpened_ = 0;
    int menusLeftOpen_ = 0;
    int untypable_ = 0;
    int exitPresses_ = 0;
    int actions_ = 0;
    int withModalOpen_ = 0;
    int menusNotOpenedShot_ = 0;  // screenshots of menus that did not open
    int keyboardGivenBack_ = 0;   // the main window given the keyboard back
    PingFigures pings_;
};

bool Monkey::StartProgram() {
    std::vector<char*> argv;
    for (std::string& arg : options_.program) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const int error = posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        Fail("cannot start " + options_.program[0] + ": " + std::strerror(error));
        return false;
    }
    finder_.emplace(display_, pid_);
    return true;
}

std::pair<int, int> Monkey::ScreenSize() const {
    XWindowAttributes root;
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &root);
    return {root.width, root.height};
}

void Monkey::Shoot(const std::string& name) {
    if (options_.shots.empty()) {
        return;
    }
    const auto [width, height] = ScreenSize();
    const ScreenArea screen(display_, {None, 0, 0, width, height});
    fs::create_directories(options_.shots);
    screen.Save((options_.shots / (name + ".ppm")).c_str());
}

bool Monkey::BackgroundIsWhite(const Box& main) {
    // Left of the board, below the menu bar: the window's own background.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), main.x + 20,
                              main.y + main.height - 60, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const bool white = (XGetPixel(image, 0, 0) & 0xFFFFFFUL) == 0xFFFFFFUL;
    XDestroyImage(image);
    return white;
}

bool Monkey::AwaitMainWindow() {
    const Clock::time_point limit = Clock::now() + kStartLimit;
    while (Clock::now() < limit) {
        if (watch_.ended) {
            Fail("the program ended before its main window was shown");
            return false;
        }
        const GameWindows windows = Windows();
        if (windows.Started() && BackgroundIsWhite(windows.main)) {
            finder_->NameMain(windows.main.id);
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    Shoot("no-main-window");
    Fail("the main window did not show its menus in time");
    return false;
}

std::optional<Box> Monkey::AwaitMenu(std::chrono::milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    do {
        const GameWindows windows = Windows();
        if (!windows.menus.empty()) {
            std::this_thread::sleep_for(50ms);  // shown, maybe not yet drawn
            const GameWindows drawn = Windows();
            return drawn.menus.empty() ? windows.menus.front() : drawn.menus.front();
        }
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < end);
    return std::nullopt;
}

std::optional<Box> Monkey::AwaitWindow(Box GameWindows::*which, std::chrono::milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    do {
        const GameWindows windows = Windows();
        if ((windows.*which).Found()) {
            return windows.*which;
        }
        std::this_thread::sleep_for(20ms);
    } while (Clock::now() < end);
    return std::nullopt;
}

// The titles are the three runs of lettering in the menu bar; the items of «Игра» are its
// seven runs of lettering rows, Exit the last.
bool Monkey::LearnMenus() {
    // The window takes its height with the menu bar a moment before the bar is drawn.
    GameWindows windows;
    std::vector<std::pair<int, int>> columns;
    int bar = 0;
    const Clock::time_point end = Clock::now() + 3000ms;
    do {
        windows = Windows();
        bar = windows.MenuBarHeight();
        const Box& main = windows.main;
        const ScreenArea titles(display_, {None, main.x, main.y, main.width, bar});
        columns = Runs(titles.LetteringColumns(60), 8);
        if (columns.size() == 3) {
            break;
        }
        std::this_thread::sleep_for(50ms);
    } while (Clock::now() < end);
    const Box& main = windows.main;
    if (columns.size() != 3) {
        Shoot("menu-bar");
        Fail("the menu bar shows " + std::to_string(columns.size()) + " titles, not 3");
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        menus_.titleX[i] = (columns[i].first + columns[i].second) / 2;
    }
    menus_.barHeight = bar;
    input_.Click(main.x + menus_.titleX[0], main.y + bar / 2);
    const std::optional<Box> menu = AwaitMenu(3000ms);
    if (!menu) {
        Shoot("game-menu");
        Fail("the menu «Игра» did not open");
        return false;
    }
    const ScreenArea items(display_, *menu);
    menus_.gameItemRows = Runs(items.LetteringRows(40), 3);
    // Closes the menu, then takes the keyboard back from the menu bar.
    input_.Press(Key::Escape);
    std::this_thread::sleep_for(100ms);
    input_.Press(Key::Escape);
    std::this_thread::sleep_for(300ms);
    if (menus_.gameItemRows.size() != 7) {
        if (!options_.shots.empty()) {
            items.Save((options_.shots / "game-menu.ppm").c_str());
        }
        Fail("the menu «Игра» shows " + std::to_string(menus_.gameItemRows.size()) +
             " rows of items, not 7");
        return false;
    }
    if (!Windows().menus.empty()) {
        Fail("Escape did not close the menu «Игра»");
        return false;
    }
    std::string line = "menu titles at x";
    for (const int x : menus_.titleX) {
        line += " " + std::to_string(x);
    }
    line += "; items of «Игра» at y";
    for (const auto& [top, bottom] : menus_.gameItemRows) {
        line += " " + std::to_string(top) + "-" + std::to_string(bottom);
    }
    Log(line);
    return true;
}

// When no window of the program has the keyboard (a click on the desktop took it) and no menu
// is open, the open modal window, or else the main window, gets it back, as a player's click on
// it would give it: the keys are meant for the program.
void Monkey::GiveKeyboardBack(const GameWindows& windows) {
    if (!windows.main.Found() || !windows.menus.empty() || finder_->HasKeyboard()) {
        return;
    }
    const Box& target = windows.message.Found() ? windows.message
                        : windows.input.Found() ? windows.input
                                                : windows.main;
    ++keyboardGivenBack_;
    Log(std::string("  the keyboard given back to the ") +
        (target.id == windows.main.id ? "main" : "modal") + " window");
    XSetInputFocus(display_, target.id, RevertToParent, CurrentTime);
    XSync(display_, False);
}

void Monkey::Act(const Action& action) {
    ++kinds_[std::string(KindName(action.kind))];
    const GameWindows windows = Windows();
    GiveKeyboardBack(windows);
    if (windows.ModalOpen()) {
        ++withModalOpen_;
    }
    Log("#" + std::to_string(++actions_) + (windows.ModalOpen() ? " [modal] " : " ") +
        Describe(action));
    switch (action.kind) {
        case ActionKind::Arrow:
        case ActionKind::Space:
        case ActionKind::Enter:
        case ActionKind::Escape:
        case ActionKind::Shortcut:
            ++keys_;
            keysToProgram_ += finder_->HasKeyboard() ? 1 : 0;
            input_.Press(action.key);
            return;
        case ActionKind::Console:
            Console(action);
            return;
        case ActionKind::Menu:
            Menu(action);
            return;
        case ActionKind::ModalClick:
            ModalClick(action);
            return;
    }
}

// Where a modal window of that size is, or would be: in the middle of the screen.
Box WhereModal(const Box& found, std::pair<int, int> size, std::pair<int, int> screen) {
    if (found.Found()) {
        return found;
    }
    return {None, (screen.first - size.first) / 2, (screen.second - size.second) / 2, size.first,
            size.second};
}

void Monkey::Console(const Action& action) {
    ++consoleTexts_[std::string(TextKindName(action.textKind))];
    ++keys_;
    keysToProgram_ += finder_->HasKeyboard() ? 1 : 0;
    input_.Press(Key::Tab);
    // The text is typed once the input window is there (or after a while, into whatever has the
    // keyboard: a message window ignores it).
    AwaitWindow(&GameWindows::input, 1500ms);
    untypable_ += input_.Type(action.text);
    if (action.confirmWithClick) {
        const Box input = WhereModal(Windows().input, kInputSize, ScreenSize());
        input_.Click(input.x + 376 + 10, input.y + 34 + 10);
    } else {
        input_.Press(Key::Return);
    }
}

void Monkey::Menu(const Action& action) {
    const GameWindows windows = Windows();
    if (!windows.main.Found()) {
        Fail("the main window is gone");
        return;
    }
    const int title = static_cast<int>(action.menu);
    input_.Click(windows.main.x + menus_.titleX[static_cast<std::size_t>(title)],
                 windows.main.y + menus_.barHeight / 2);
    if (const std::optional<Box> menu = AwaitMenu(1500ms)) {
        int y = menu->y + menu->height / 2;
        if (action.menu == TopMenu::Game) {
            const auto [top, bottom] = menus_.gameItemRows[static_cast<std::size_t>(action.item)];
            y = menu->y + (top + bottom) / 2;
        }
        const int x = menu->x + menu->width * action.xPermille / 1000;
        Log("  menu open at " + std::to_string(menu->x) + "," + std::to_string(menu->y) +
            ", clicked at " + std::to_string(x) + "," + std::to_string(y));
        input_.Click(x, y);
        const Clock::time_point end = Clock::now() + 1000ms;
        while (!Windows().menus.empty() && Clock::now() < end) {
            std::this_thread::sleep_for(20ms);
        }
    } else {
        ++menusNotOpened_;  // a modal window holds the input, or the outro hid the menus
        const bool modal = Windows().ModalOpen();
        Log(std::string("  the menu did not open") + (modal ? ", a modal window is open" : ""));
        if (!modal && ++menusNotOpenedShot_ <= 3) {
            Shoot("menu-not-opened-" + std::to_string(actions_));
        }
    }
    // A click on a disabled item leaves the menu open. Escape closes it and leaves the menu bar
    // with the keyboard (the arrows would open its menus, and Up then Enter would choose Exit);
    // a second Escape gives the keyboard back. Elsewhere Escape does nothing.
    input_.Press(Key::Escape);
    std::this_thread::sleep_for(100ms);
    input_.Press(Key::Escape);
    std::this_thread::sleep_for(100ms);
    if (!Windows().menus.empty()) {
        ++menusLeftOpen_;
        Log("  a menu is still open after Escape; Escape twice more");
        input_.Press(Key::Escape);
        std::this_thread::sleep_for(100ms);
        input_.Press(Key::Escape);
    }
}

void Monkey::ModalClick(const Action& action) {
    const GameWindows windows = Windows();
    const std::pair screen = ScreenSize();
    int x = 0;
    int y = 0;
    const auto inside = [&](const Box& box, int left, int top, int width, int height) {
        x = box.x + left + width * action.xPermille / 1000;
        y = box.y + top + height * action.yPermille / 1000;
    };
    switch (action.spot) {
        case ModalSpot::MessageOk:
            inside(WhereModal(windows.message, kMessageSize, screen), 228, 130, 49, 21);
            break;
        case ModalSpot::MessageElsewhere: {
            const Box box = WhereModal(windows.message, kMessageSize, screen);
            inside(box, 0, 0, box.width, 125);  // above the OK label
            break;
        }
        case ModalSpot::InputConfirm:
            inside(WhereModal(windows.input, kInputSize, screen), 376, 34, 21, 21);
            break;
        case ModalSpot::InputElsewhere: {
            const Box box = WhereModal(windows.input, kInputSize, screen);
            inside(box, 0, 0, 370, box.height);  // left of the ">>" label
            break;
        }
        case ModalSpot::Outside: {
            inside({None, 0, 0, screen.first, screen.second}, 0, 0, screen.first, screen.second);
            // Never on the menu bar: an open menu and the next keys could choose Exit.
            const Box& main = windows.main;
            if (main.Found() && x >= main.x && x < main.x + main.width && y >= main.y - 5 &&
                y < main.y + menus_.barHeight + 5) {
                y += 60;
            }
            break;
        }
    }
    input_.Click(x, y);
}

bool Monkey::Exit() {
    // Out of every menu and modal window first: the shortcut belongs to the main window.
    for (int round = 0; round < 40; ++round) {
        const GameWindows windows = Windows();
        if (!windows.menus.empty()) {
            input_.Press(Key::Escape);
            std::this_thread::sleep_for(100ms);
            input_.Press(Key::Escape);
        } else if (windows.ModalOpen()) {
            GiveKeyboardBack(windows);
            input_.Press(Key::Return);
        } else {
            break;
        }
        std::this_thread::sleep_for(300ms);
    }
    // A lost level may open its message at any moment; then the shortcut finds the main
    // window held, and is pressed again once the message is closed. Each press is counted.
    for (int attempt = 0; attempt < 3; ++attempt) {
        GameWindows windows = Windows();
        if (windows.ModalOpen()) {
            GiveKeyboardBack(windows);
            input_.Press(Key::Return);
            std::this_thread::sleep_for(300ms);
            windows = Windows();
        }
        if (!windows.main.Found()) {
            Fail("the main window is gone before Exit");
            return false;
        }
        GiveKeyboardBack(windows);
        ++exitPresses_;
        Log("exit ctrl+q");
        input_.Press(Key::CtrlQ);
        const Clock::time_point end = Clock::now() + 5s;
        while (Clock::now() < end) {
            const GameWindows now = Windows();
            if (watch_.ended || (now.main.Found() && !BackgroundIsWhite(now.main))) {
                return true;  // the outro fades the window out
            }
            std::this_thread::sleep_for(50ms);
        }
    }
    Shoot("no-outro");
    Fail("Ctrl+Q did not start the outro");
    return false;
}

int Monkey::Run() {
    if (!input_.Usable()) {
        Fail("the X server has no XTEST extension");
        return 1;
    }
    if (!input_.AddRussianLetters()) {
        Fail("no free keys for the Russian letters");
        return 1;
    }
    if (!options_.log.empty()) {
        log_.open(options_.log);
    }
    std::printf("monkey: seed %llu, %.0f s of input\n",
                static_cast<unsigned long long>(options_.seed), options_.seconds);
    std::fflush(stdout);

    test::TestScreen screen;
    if (!screen.Open()) {
        Fail("the screen has no RandR output to switch");
        return 1;
    }
    const std::pair desktop = screen.Size();
    screen.AddMode(kFullWidth, kFullHeight, 60);

    start_ = Clock::now();
    if (!StartProgram()) {
        return 1;
    }
    Watcher watcher(options_, pid_, watch_, start_);
    if (!AwaitMainWindow() || !LearnMenus()) {
        kill(pid_, SIGKILL);
        watcher.Stop();
        Report(0);
        return 1;
    }
    const double startedAfter = SecondsSince(start_);
    Log("main window after " + std::to_string(startedAfter) + " s");

    Pinger pinger(DisplayString(display_), finder_->Find().main.id, kPingPeriod, kAnswerLimit);
    if (!pinger.Started()) {
        Fail("the pinger cannot open the display");
    }
    watcher.SampleMemory(true);
    const Clock::time_point playStart = Clock::now();
    while (SecondsSince(playStart) < options_.seconds && !watch_.ended) {
        const Action action = plan_.Next();
        Act(action);
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(action.pauseMs);
        while (Clock::now() < until && !watch_.ended) {
            std::this_thread::sleep_for(10ms);
        }
        if (pinger.Figures().unanswered > 0) {
            break;  // the program hangs; a late answer is reported, and play goes on
        }
    }
    const double played = SecondsSince(playStart);
    watcher.SampleMemory(false);
    if (watch_.ended) {
        Shoot("ended");
        Fail("the program ended during play (action #" + std::to_string(actions_) + ")");
    } else if (pinger.Figures().unanswered > 0) {
        Shoot("no-answer");
    }

    // Exit at the end; the answers in the outro are not asked for (its fade holds the window).
    pinger.Stop();
    pings_ = pinger.Figures();
    for (const std::string& problem : pings_.problems) {
        Fail(problem);
    }
    const double exitAt = SecondsSince(start_);
    if (!watch_.ended) {
        if (Exit()) {
            const Clock::time_point end = Clock::now() + kEndLimit;
            while (!watch_.ended && Clock::now() < end) {
                std::this_thread::sleep_for(100ms);
            }
            if (!watch_.ended) {
                Fail("the program did not end within " + std::to_string(kEndLimit.count()) +
                     " s of Exit");
            }
        }
        if (!watch_.ended) {
            kill(pid_, SIGKILL);
        }
    }
    // The watcher reaps the program and looks at the files once more.
    std::this_thread::sleep_for(2 * kFileLookPeriod);
    watcher.Stop();
    {
        const std::lock_guard lock(watch_.mutex);
        for (const std::string& problem : watch_.problems) {
            Fail(problem);
        }
        if (watch_.ended) {
            const int status = watch_.waitStatus;
            if (WIFSIGNALED(status)) {
                Fail("the program was ended by signal " + std::to_string(WTERMSIG(status)));
            } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
                Fail("the program ended with status " + std::to_string(WEXITSTATUS(status)));
            }
            std::printf("  the program ended %.1f s after Exit with status %d\n",
                        watch_.endedAt - exitAt,
                        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
    }
    // The display mode is the desktop's again (the watcher process may restore it a moment
    // after the program).
    std::pair<int, int> after = screen.Size();
    for (int i = 0; i < 30 && after != desktop; ++i) {
        std::this_thread::sleep_for(100ms);
        after = screen.Size();
    }
    std::printf("  display mode: %dx%d before, %dx%d after; full screen seen %d times\n",
                desktop.first, desktop.second, after.first, after.second, watch_.fullScreenSeen);
    if (after != desktop) {
        Fail("the display mode was not restored");
    }
    Report(played);
    return problems_.empty() ? 0 : 1;
}

void Monkey::Report(double playedSeconds) {
    int actions = 0;
    std::string byKind;
    for (const auto& [kind, count] : kinds_) {
        actions += count;
        byKind += (byKind.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    }
    std::string texts;
    for (const auto& [kind, count] : consoleTexts_) {
        texts += (texts.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    }
    std::printf("  %d actions in %.1f minutes: %s; exit %d\n", actions, playedSeconds / 60.0,
                byKind.c_str(), exitPresses_);
    if (!texts.empty()) {
        std::printf("  console texts: %s\n", texts.c_str());
    }
    std::printf(
        "  actions taken while a modal window was open: %d; keys that reached the "
        "program's windows: %d of %d (the keyboard given back %d times); menus "
        "that did not open: %d; menus left open by a click: %d; characters without a key: %d\n",
        withModalOpen_, keysToProgram_, keys_, keyboardGivenBack_, menusNotOpened_, menusLeftOpen_,
        untypable_);

    std::vector<double> answers = pings_.answersMs;
    std::sort(answers.begin(), answers.end());
    std::printf(
        "  main window answers: %d of %d pings, slowest %.1f ms, median %.1f ms (limit "
        "%lld ms); late %d, unanswered %d\n",
        pings_.answered, pings_.asked, pings_.slowestMs,
        answers.empty() ? 0.0 : answers[answers.size() / 2],
        static_cast<long long>(kAnswerLimit.count()), pings_.late, pings_.unanswered);

    const std::lock_guard lock(watch_.mutex);
    std::printf(
        "  player files read back %d times; Saved.cfg seen rewritten %d times, Config.ini "
        "switched %d times\n",
        watch_.fileLooks, watch_.savedChanges, watch_.settingChanges);
    // The program gets the monkey's environment.
    const long quarantineKib = QuarantineKib(std::getenv("ASAN_OPTIONS"));
    const MemoryRule rule = MemoryRuleFor(playedSeconds, quarantineKib);
    const MemoryVerdict memory = JudgeMemory(watch_.memory, rule);
    if (!watch_.memory.empty()) {
        std::printf("  memory (VmRSS): %s at the start, %s at the end",
                    Mib(memory.firstKib).c_str(), Mib(memory.lastKib).c_str());
        if (memory.judged) {
            std::printf(
                "; highest %s in the first %.0f s after %.0f s of warm-up, %s in the last "
                "%.0f s (allowed %s more%s): %s\n",
                Mib(memory.referenceMaxKib).c_str(), rule.windowSeconds, rule.warmUpSeconds,
                Mib(memory.finalMaxKib).c_str(), rule.windowSeconds, Mib(rule.marginKib).c_str(),
                quarantineKib > 0
                    ? (", " + Mib(quarantineKib) + " of it the sanitizer's quarantine").c_str()
                    : "",
                memory.grows ? "GROWS" : "does not grow");
        } else {
            std::printf("; too short a run to judge\n");
        }
    }
    if (memory.grows) {
        problems_.push_back("the program's memory grows");
    }
    if (problems_.empty()) {
        std::printf("monkey: no problem found\n");
    } else {
        std::printf("monkey: %zu problems:\n", problems_.size());
        for (const std::string& problem : problems_) {
            std::printf("  %s\n", problem.c_str());
        }
    }
    std::fflush(stdout);
}

}  // namespace

}  // namespace grb::monkey

int main(int argc, char** argv) {
    using namespace grb::monkey;
    XInitThreads();
    Options options = ParseOptions(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "grbmonkey: no X display\n");
        return 2;
    }
    XSetErrorHandler(&IgnoreXError);
    Monkey monkey(std::move(options), display);
    const int status = monkey.Run();
    XCloseDisplay(display);
    return status;
}
