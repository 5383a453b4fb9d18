// Helpers of the end-to-end tests: shell commands (xdotool), and screenshots of the X display.
#pragma once

// Xlib's macros (None, Bool, Status) must come after the test framework's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace grb::test {

inline std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    return output;
}

// Polls until the condition holds, or the time is up.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A screenshot of the whole screen.
class Screen {
public:
    explicit Screen(Display* display) {
        const Window root = DefaultRootWindow(display);
        XWindowAttributes attributes;
        XGetWindowAttributes(display, root, &attributes);
        image_ = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                           static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    }
    ~Screen() {
        if (image_ != nullptr) {
            XDestroyImage(image_);
        }
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    unsigned long Pixel(int x, int y) const { return XGetPixel(image_, x, y) & 0xFFFFFF; }
    int width() const { return image_->width; }
    int height() const { return image_->height; }

private:
    XImage* image_ = nullptr;
};

// Whether a window manager runs on the display (it names its window on the root).
inline bool WindowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        count > 0;
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

// Whether the keyboard's focus is on the window or inside it.
inline bool HasKeyboard(Display* display, Window window) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    while (focus != None && focus != PointerRoot) {
        if (focus == window) {
            return true;
        }
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count)) {
            return false;
        }
        if (children != nullptr) {
            XFree(children);
        }
        focus = parent == root ? None : parent;
    }
    return false;
}

// The name of the window that has the keyboard (_NET_WM_NAME, as the window manager reads it),
// or "" when none has.
inline std::string FocusedWindowName(Display* display) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) {
        return {};
    }
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, focus, name, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return text;
}

// Whether one of the game's message windows (named "Grubbleton") has the keyboard.
inline bool MessageHasKeyboard(Display* display) {
    return FocusedWindowName(display) == "Grubbleton";
}

// The visible windows of the game's program (its windows, menus and messages), as xdotool lists
// them.
inline int VisibleGameWindows() {
    const std::string list =
        RunCommand("xdotool search --onlyvisible --class grubbleton 2>/dev/null");
    int count = 0;
    for (const char c : list) {
        count += c == '\n' ? 1 : 0;
    }
    return count;
}

inline bool IsBrickRed(unsigned long rgb) {
    const unsigned long r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r >= 100 && r <= 160 && g < 40 && b < 40;
}

}  // namespace grb::test
