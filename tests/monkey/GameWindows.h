// The program's windows on the X server, found by its process id, and the places of its menus
// read from what the screen shows.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "WindowMetrics.h"

namespace grb::monkey {

// A window and its place on the screen.
struct Box {
    Window id = None;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Found() const { return id != None; }
    bool Contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// The main window's client size without its menu bar, and the two modal windows' sizes.
inline constexpr int kMainWidth = metrics::kMainWidth;
inline constexpr int kMainHeight = metrics::kMainClientHeight;
inline constexpr std::pair<int, int> kMessageSize{metrics::kMessageWidth, metrics::kMessageHeight};
inline constexpr std::pair<int, int> kInputSize{metrics::kInputWidth, metrics::kInputHeight};
// The splash window, as wide as the main window, is this high when windowed.
inline constexpr int kSplashWindowedHeight = 550;

struct GameWindows {
    Box main;
    Box message;
    Box input;
    std::vector<Box> menus;  // open menus

    // The menus are shown: the main window has grown by its menu bar.
    bool Started() const { return main.Found() && main.height > kMainHeight; }
    int MenuBarHeight() const { return main.height - kMainHeight; }
    bool ModalOpen() const { return message.Found() || input.Found(); }
};

class WindowFinder {
public:
    WindowFinder(Display* display, pid_t pid);
    // Until the main window is named, the main window is the one as wide as it and higher,
    // with its menu bar, than the splash window is not.
    GameWindows Find() const;
    void NameMain(Window window) { main_ = window; }
    // Whether the window that has the keyboard is one of the program's.
    bool HasKeyboard() const;

private:
    bool IsProgram(Window window) const;
    void Visit(Window window, int depth, GameWindows& found) const;

    Display* display_;
    pid_t pid_;
    Atom pidAtom_;
    Window main_ = None;
};

// Runs of marked places: [first, last] pairs, runs closer than `joinGap` joined.
std::vector<std::pair<int, int>> Runs(const std::vector<bool>& marked, int joinGap);

// The rows or columns of an area of the screen where lettering stands out of the background
// (the area's most common colour). Lines across the whole area (borders, separators) are not
// lettering: rows and columns of them are left out before the others are looked at.
class ScreenArea {
public:
    ScreenArea(Display* display, const Box& area);
    ~ScreenArea();
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    bool Read() const { return image_ != nullptr; }
    // Marks each row (or column) holding a pixel that differs from the background by at least
    // `difference` in some colour channel, lines left out.
    std::vector<bool> LetteringRows(int difference) const { return Lettering(difference, true); }
    std::vector<bool> LetteringColumns(int difference) const {
        return Lettering(difference, false);
    }
    // Writes the area as a PPM picture.
    bool Save(const char* path) const;

private:
    unsigned long Pixel(int x, int y) const;
    bool StandsOut(int x, int y, int difference) const;
    std::vector<bool> Lettering(int difference, bool rows) const;

    XImage* image_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    unsigned long background_ = 0;
};

}  // namespace grb::monkey
