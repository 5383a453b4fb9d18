// Which layer the program gets where, and the layer that never switches.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QGuiApplication>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "DisplayMode.h"

// Xlib's macros (None, Bool, Status) must come after the test framework's and Qt's headers.
#include "TestScreen.h"

namespace grb::test {
namespace {

constexpr DisplayModeValue kNothing{};

// Sets an environment variable, or removes it (nullptr), while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Before Qt starts (no QGuiApplication), the layer that cannot switch reads nothing, while the
// X11 layer reads the screen.
TEST(LayerChoice, BeforeQtStartsTheEnvironmentSaysWhetherToTryX) {
    const char* xDisplay = std::getenv("DISPLAY");
    ASSERT_NE(xDisplay, nullptr) << "run under xvfb-run";
    const std::string x = xDisplay;
    struct Case {
        const char* name;
        const char* display;
        const char* wayland;
        DisplayModeValue seen;
    };
    const Case cases[] = {
        {"an X session", x.c_str(), nullptr, {1024, 768, 32}},
        {"a Wayland session with XWayland", x.c_str(), "wayland-0", kNothing},
        {"no display", nullptr, nullptr, kNothing},
        {"an X server that does not answer", ":4242", nullptr, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv display("DISPLAY", c.display);
        const ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(MakeDisplayModeLayer()->Current(), c.seen);
    }
}

struct Seen {
    DisplayModeValue made;       // MakeDisplayModeLayer()->Current()
    bool madeSwitched = false;   // ... ->Switch(640x480)
    DisplayModeValue madeAfter;  // ... ->Current() after that
    bool madeSwitchedBack = false;
    bool defaultSwitched = false;  // CurrentDisplayModeLayer(), none set, ->Switch(640x480)
    DisplayModeValue defaultAfter;
};

// Qt starts once a process, on one platform: each platform's case runs in a child process.
Seen SeenOnQtPlatform(const char* platform) {
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", platform, 1);
        int argc = 1;
        char name[] = "grb_display_tests";
        char* argv[] = {name, nullptr};
        Seen seen;
        {
            const QGuiApplication app(argc, argv);
            constexpr DisplayModeValue kFullScreen{640, 480, 16};
            const auto layer = MakeDisplayModeLayer();
            seen.made = layer->Current();
            seen.madeSwitched = layer->Switch(kFullScreen);
            seen.madeAfter = layer->Current();
            seen.madeSwitchedBack = layer->Switch(seen.made);
            SetDisplayModeLayer(nullptr);
            seen.defaultSwitched = CurrentDisplayModeLayer().Switch(kFullScreen);
            seen.defaultAfter = CurrentDisplayModeLayer().Current();
        }
        _exit(write(ends[1], &seen, sizeof seen) == sizeof seen ? 0 : 1);
    }
    close(ends[1]);
    Seen seen;
    const bool read = ::read(ends[0], &seen, sizeof seen) == sizeof seen;
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(read && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    return seen;
}

// 640x480 is offered on X here: only the X11 layer switches to it; the default layer never does.
TEST(LayerChoice, OnXTheX11LayerSwitchesAndTheDefaultOneDoesNot) {
    TestScreen screen;
    ASSERT_TRUE(screen.Open()) << "needs an X server with RandR: run under xvfb-run";
    screen.AddMode(640, 480, 60);

    const Seen seen = SeenOnQtPlatform("xcb");
    EXPECT_EQ(seen.made, (DisplayModeValue{1024, 768, 32}));
    EXPECT_TRUE(seen.madeSwitched);
    EXPECT_EQ(seen.madeAfter, (DisplayModeValue{640, 480, 32}));
    EXPECT_TRUE(seen.madeSwitchedBack);
    EXPECT_FALSE(seen.defaultSwitched);
    EXPECT_EQ(seen.defaultAfter.width, 1024);
    EXPECT_EQ(screen.Size(), (std::pair{1024, 768}));
}

// Elsewhere the screen is only reported: a switch to another size is refused, the present one
// is granted.
TEST(LayerChoice, OnAnotherPlatformTheScreenIsReportedAndNeverSwitched) {
    const Seen seen = SeenOnQtPlatform("offscreen");
    EXPECT_GT(seen.made.width, 640);
    EXPECT_GT(seen.made.height, 480);
    EXPECT_GT(seen.made.bitsPerPixel, 0);
    EXPECT_FALSE(seen.madeSwitched);
    EXPECT_EQ(seen.madeAfter, seen.made);
    EXPECT_TRUE(seen.madeSwitchedBack);
    EXPECT_FALSE(seen.defaultSwitched);
    EXPECT_EQ(seen.defaultAfter, seen.made);
}

TEST(DisplayModeRoutines, GoThroughTheLayerSetAndKeepTheirArgumentsInOrder) {
    class Recorder final : public DisplayModeLayer {
    public:
        explicit Recorder(DisplayModeValue& asked) : asked_(asked) {}
        DisplayModeValue Current() override { return {1280, 1024, 24}; }
        bool Switch(const DisplayModeValue& mode) override {
            asked_ = mode;
            return true;
        }

    private:
        DisplayModeValue& asked_;
    };
    DisplayModeValue asked;
    SetDisplayModeLayer(std::make_unique<Recorder>(asked));

    DisplayModeValue read;
    GetDisplayMode(read.width, read.height, read.bitsPerPixel);
    SetDisplayMode(640, 480, 16);
    SetDisplayModeLayer(nullptr);

    EXPECT_EQ(read, (DisplayModeValue{1280, 1024, 24}));
    EXPECT_EQ(asked, (DisplayModeValue{640, 480, 16}));
}

}  // namespace
}  // namespace grb::test
