// The display mode watcher: a game process that dies in full screen gets the desktop's mode back.
#include <gtest/gtest.h>

// Xlib's macros (None, Bool, Status) must come after the test framework's headers.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "DisplayModeGuard.h"
#include "DisplayModeX11.h"
#include "TestScreen.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr DisplayModeValue kDesktop{1024, 768, 32};
constexpr DisplayModeValue kFullScreen{640, 480, 32};

// Runs `game` in a child process, as the game would run: it ends however `game` ends it, or
// normally if `game` returns. Returns the child's wait status.
int RunGame(const std::function<void()>& game) {
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        game();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool DiedOf(int status, int signal) {
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

template <typename Read, typename Value>
bool BecomesWithin(Read read, const Value& expected, std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (!(read() == expected)) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The watcher's display is a file (GRB_MODEGUARD_STATE_FILE) while this lives. It holds the full
// screen mode, as if the game had switched to it.
class StateFile {
public:
    StateFile() {
        std::string pattern = (fs::temp_directory_path() / "grb-guard-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary directory";
        }
        directory_ = pattern;
        path_ = directory_ / "display";
        std::ofstream(path_) << kFullScreen.width << ' ' << kFullScreen.height << ' '
                             << kFullScreen.bitsPerPixel << '\n';
        setenv("GRB_MODEGUARD_STATE_FILE", path_.c_str(), 1);
    }
    ~StateFile() {
        unsetenv("GRB_MODEGUARD_STATE_FILE");
        std::error_code error;
        fs::remove_all(directory_, error);
    }
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    DisplayModeValue Mode() const {
        std::ifstream in(path_);
        DisplayModeValue mode;
        in >> mode.width >> mode.height >> mode.bitsPerPixel;
        return mode;
    }
    bool Becomes(const DisplayModeValue& mode) const {
        return BecomesWithin([this] { return Mode(); }, mode, 5s);
    }
    // Long enough for a watcher that wrongly restores to have done so.
    bool Stays(const DisplayModeValue& mode) const {
        return !BecomesWithin([&] { return !(Mode() == mode); }, true, 500ms);
    }

private:
    fs::path directory_;
    fs::path path_;
};

TEST(Guard, AGameThatDiesWithTheGuardHeldGetsTheDesktopBack) {
    struct Case {
        const char* name;
        std::function<void()> game;
    };
    const Case cases[] = {
        {"killed",
         [] {
             GuardDisplayMode(kDesktop);
             raise(SIGKILL);
         }},
        {"aborted",
         [] {
             GuardDisplayMode(kDesktop);
             std::abort();
         }},
        {"ended without releasing the guard", [] { GuardDisplayMode(kDesktop); }},
        {"guarded again with another desktop mode",
         [] {
             GuardDisplayMode({800, 600, 16});
             GuardDisplayMode(kDesktop);
             raise(SIGKILL);
         }},
        {"guarded again after a release",
         [] {
             GuardDisplayMode(kDesktop);
             ReleaseDisplayModeGuard();
             GuardDisplayMode(kDesktop);
             raise(SIGKILL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StateFile display;
        RunGame(c.game);
        EXPECT_TRUE(display.Becomes(kDesktop));
    }
}

// The mode comes back before the game ends, and the game still ends of the signal. Sent to the
// whole process group (Ctrl+C on the terminal, the terminal closed), it reaches the watcher
// too, which must stay to restore the mode.
TEST(Guard, EndingSignalsPutTheDesktopBackBeforeTheGameEnds) {
    for (const bool wholeGroup : {false, true}) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (wholeGroup ? " to the group" : ""));
            const StateFile display;
            const int status = RunGame([&] {
                setpgid(0, 0);
                GuardDisplayMode(kDesktop);
                kill(wholeGroup ? 0 : getpid(), signal);
                pause();
            });
            EXPECT_TRUE(DiedOf(status, signal)) << "wait status " << status;
            EXPECT_EQ(display.Mode(), kDesktop);
        }
    }
}

TEST(Guard, AReleasedGuardLeavesTheDisplayAlone) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"exits", [] {}},
        {"is killed", [] { raise(SIGKILL); }},
        {"gets SIGTERM", [] { raise(SIGTERM); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StateFile display;
        RunGame([&] {
            GuardDisplayMode(kDesktop);
            ReleaseDisplayModeGuard();
            c.end();
        });
        EXPECT_TRUE(display.Stays(kFullScreen));
    }
}

// nohup's ignored hangup stays ignored, and a handler of the program's own stays its own.
TEST(Guard, LeavesSignalsThatAreNotAtTheirDefaultAsTheyAre) {
    static volatile std::sig_atomic_t handled = 0;
    struct Case {
        const char* name;
        void (*disposition)(int);
        int exitCode;
    };
    const Case cases[] = {
        {"ignored", SIG_IGN, 0},
        {"handled", [](int) { handled = 1; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StateFile display;
        const int status = RunGame([&] {
            std::signal(SIGHUP, c.disposition);
            GuardDisplayMode(kDesktop);
            raise(SIGHUP);
            ReleaseDisplayModeGuard();
            _exit(handled != 0 ? 3 : 0);
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode)
            << "wait status " << status;
        EXPECT_EQ(display.Mode(), kFullScreen);
    }
}

// The real thing: the game switches the X server to 640x480 and dies; the watcher switches back.
TEST(GuardOnX, AGameThatDiesInFullScreenGetsTheDesktopBack) {
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        TestScreen screen;
        ASSERT_TRUE(screen.Open()) << "needs an X server with RandR: run under xvfb-run";
        ASSERT_EQ(screen.Size(), (std::pair{1024, 768}));
        screen.AddMode(640, 480, 60);

        const int status = RunGame([signal] {
            const auto layer = OpenX11DisplayModeLayer(nullptr);
            GuardDisplayMode(layer->Current());
            if (!layer->Switch(kFullScreen)) {
                _exit(5);
            }
            raise(signal);
            pause();
        });
        ASSERT_TRUE(DiedOf(status, signal)) << "wait status " << status;
        EXPECT_TRUE(BecomesWithin([&] { return screen.Size(); }, std::pair{1024, 768}, 5s));
        EXPECT_EQ(screen.CrtcMode(), screen.InitialMode());
    }
}

// The watcher is started only for a switch the display really makes: where the mode is not
// offered (as on XWayland or Wayland), full screen starts no process and changes nothing.
TEST(GuardOnX, OnlyARealSwitchStartsTheWatcher) {
    const auto watcherRuns = [] {
        errno = 0;
        return waitpid(-1, nullptr, WNOHANG) == 0;  // a child that has not ended
    };
    for (const bool offered : {false, true}) {
        SCOPED_TRACE(offered ? "640x480 offered" : "640x480 not offered");
        TestScreen screen;
        ASSERT_TRUE(screen.Open()) << "needs an X server with RandR: run under xvfb-run";
        if (offered) {
            screen.AddMode(640, 480, 60);
        }
        const int status = RunGame([&] {
            SetDisplayModeLayer(OpenX11DisplayModeLayer(nullptr));
            const bool switched = EnterDisplayMode({640, 480, 16});
            const bool watched = watcherRuns();
            const DisplayModeValue now = CurrentDisplayModeLayer().Current();
            LeaveDisplayMode();
            const bool back = CurrentDisplayModeLayer().Current() == kDesktop;
            const bool released = !watcherRuns();
            const bool asExpected = switched == offered && watched == offered &&
                                    (now.width == 640) == offered && back && released &&
                                    SavedMode().lngOldWidth == 1024;
            _exit(asExpected ? 0 : 3);
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
        EXPECT_EQ(screen.Size(), (std::pair{1024, 768}));
    }
}

}  // namespace
}  // namespace grb::test
