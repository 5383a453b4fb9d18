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

inline bool IsBrickRed(unsigned long rgb) {
    const unsigned long r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r >= 100 && r <= 160 && g < 40 && b < 40;
}

}  // namespace grb::test
