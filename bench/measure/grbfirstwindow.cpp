// Starts a program and tells how long it took until its first window was on the screen and
// painted: mapped, and its middle no longer showing the (white) screen behind it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

// Launches the program named on the command line and polls the X display every half millisecond
// for a viewable window whose _NET_WM_PID matches the child. The first poll that finds such a
// window gives the mapped time. The first poll where the screen pixel at that window's middle is
// not pure white gives the painted time. The child is then sent SIGTERM and reaped, and both times
// are printed in milliseconds since the spawn; it gives up if the child exits first or after 30
// seconds.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Empty when the window lacks the property or it is not a single 32-bit cardinal.
std::optional<long> WindowPid(Display* display, Window window) {
    // Interned once, on the first call, against the display passed then.
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<long> pid;
    if (items == 1 && format == 32) {
        // Xlib returns format-32 property items as longs, so the value is read as an unsigned
        // long.
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    XFree(data);
    return pid;
}

// A viewable window of the process, searched among the root's children and their children (a
// window manager puts a frame around each window).
std::optional<Window> FindWindow(Display* display, Window parent, long pid, int depth) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            continue;
        }
        // An empty optional never equals the pid, so windows without the property are searched
        // into.
        if (WindowPid(display, children[i]) == pid) {
            found = children[i];
        } else if (depth > 0) {
            // Called from main with depth 2, this checks windows up to three levels below the
            // root.
            found = FindWindow(display, children[i], pid, depth - 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

bool MiddleIsPainted(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return false;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    const Window root = DefaultRootWindow(display);
    // The window's middle in root coordinates: a 640×480 window whose inside starts at (100, 50)
    // gives (420, 290).
    XTranslateCoordinates(display, window, root, attributes.width / 2, attributes.height / 2, &x,
                          &y, &child);
    // Read from the root, not the window, so the pixel is what the screen shows there.
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    // Masked to 24 bits so padding or alpha bits cannot hide pure white.
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel != 0xFFFFFF;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: grbfirstwindow PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "grbfirstwindow: no display\n");
        return 2;
    }
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "grbfirstwindow: cannot start %s: %s\n", argv[1],
                     std::strerror(errno));
        return 2;
    }
    int status = 0;
    std::optional<double> mapped;
    std::optional<double> painted;
    while (!painted && Clock::now() - start < std::chrono::seconds(30)) {
        // With WNOHANG this returns 0 while the child runs; returning the pid means it ended and
        // is reaped.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "grbfirstwindow: %s ended before showing a window\n", argv[1]);
            return 1;
        }
        if (const std::optional<Window> window =
                FindWindow(display, DefaultRootWindow(display), pid, 2)) {
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // The first sighting is kept, while painted may only come on a later poll.
            if (!mapped) {
                mapped = ms;
            }
            if (MiddleIsPainted(display, *window)) {
                painted = ms;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // The child is stopped and reaped whether or not it painted.
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    if (!painted) {
        std::fprintf(stderr, "grbfirstwindow: no painted window within 30 s\n");
        return 1;
    }
    std::printf("mapped %.1f ms, painted %.1f ms\n", *mapped, *painted);
    XCloseDisplay(display);
    return 0;
}
