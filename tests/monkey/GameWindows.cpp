// The program's windows on the X server, found by its process id, and the places of its menus
// read from what the screen shows.
#include "GameWindows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace grb::monkey {

namespace {

// Where a window stands on the screen.
std::pair<int, int> ScreenPosition(Display* display, Window window) {
    // The window's own (0, 0) translated into root-window coordinates gives its place on the
    // screen; child receives the root's child under that point and is not used.
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y};
}

// One 8-bit channel of a packed pixel; Save treats shift 16 as red, 8 as green and 0 as blue. For
// example, 0x3366CC with shift 8 gives 0x66.
int Channel(unsigned long pixel, int shift) {
    return static_cast<int>((pixel >> static_cast<unsigned>(shift)) & 0xFFU);
}

}  // namespace

// The atom is interned once here, and IsProgram reads _NET_WM_PID through it for every window it
// checks.
WindowFinder::WindowFinder(Display* display, pid_t pid)
    : display_(display), pid_(pid), pidAtom_(XInternAtom(display, "_NET_WM_PID", False)) {}

bool WindowFinder::IsProgram(Window window) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool ours = false;
    // Asks for one CARDINAL item; Xlib hands format-32 data back as longs, hence the unsigned long
    // read.
    if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        ours = format == 32 && count == 1 &&
               static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid_;
    }
    // data is freed whenever Xlib returned it, even when the checks above rejected it.
    if (data != nullptr) {
        XFree(data);
    }
    return ours;
}

void WindowFinder::Visit(Window window, int depth, GameWindows& found) const {
    XWindowAttributes attributes;
    // An unviewable window is skipped together with its whole subtree.
    if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return;
    }
    // A window carrying the program's pid is sorted here and its children are not searched.
    if (IsProgram(window)) {
        const auto [x, y] = ScreenPosition(display_, window);
        const Box box{window, x, y, attributes.width, attributes.height};
        const std::pair size{attributes.width, attributes.height};
        // Override-redirect windows of the program are taken as open menus, in the order the walk
        // finds them.
        if (attributes.override_redirect != 0) {
            found.menus.push_back(box);
        } else if (size == kMessageSize) {
            found.message = box;
        } else if (size == kInputSize) {
            found.input = box;
        } else if (attributes.width == kMainWidth &&
                   (main_ == None ? attributes.height > kMainHeight &&
                                        attributes.height < kSplashWindowedHeight
                                  : window == main_)) {
            found.main = box;
        }
        return;
    }
    // A window manager puts each window into a frame of its own, a few windows deep.
    if (depth >= 6) {
        return;
    }
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    // A failed query leaves this window's subtree unvisited.
    if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) {
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        Visit(children[i], depth + 1, found);
    }
    // children is freed only after the loop, since the loop reads from it.
    if (children != nullptr) {
        XFree(children);
    }
}

GameWindows WindowFinder::Find() const {
    GameWindows found;
    // A depth-first walk from the root; a later match for main, message or input replaces an
    // earlier one.
    Visit(DefaultRootWindow(display_), 0, found);
    return found;
}

bool WindowFinder::HasKeyboard() const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    const Window screenRoot = DefaultRootWindow(display_);
    // Climbs from the focus window through its parents; None, PointerRoot or the root end the walk
    // as not the program's.
    for (Window window = focus; window != None && window != PointerRoot && window != screenRoot;) {
        if (IsProgram(window)) {
            return true;
        }
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        // Only the parent is wanted; the child list that XQueryTree allocates is freed unread.
        if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) {
            return false;
        }
        if (children != nullptr) {
            XFree(children);
        }
        window = parent;
    }
    return false;
}

// A marked index extends the last run if it lies at most joinGap past that run's end, else it
// starts a new run. For example, marks at 1, 2 and 5 give {1,5} with joinGap 3, but {1,2} and
// {5,5} with joinGap 2.
std::vector<std::pair<int, int>> Runs(const std::vector<bool>& marked, int joinGap) {
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < static_cast<int>(marked.size()); ++i) {
        if (!marked[static_cast<std::size_t>(i)]) {
            continue;
        }
        if (!runs.empty() && i - runs.back().second <= joinGap) {
            runs.back().second = i;
        } else {
            runs.emplace_back(i, i);
        }
    }
    return runs;
}

ScreenArea::ScreenArea(Display* display, const Box& area) {
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    // The area is clipped to the root window on all sides; e.g. x -10 and width 100 give left 0
    // and a width of 90.
    const int left = std::max(0, area.x);
    const int top = std::max(0, area.y);
    width_ = std::min(area.x + area.width, root.width) - left;
    height_ = std::min(area.y + area.height, root.height) - top;
    // An area wholly off the screen leaves image_ null, so Read() is false and Lettering returns
    // an empty vector.
    if (width_ <= 0 || height_ <= 0) {
        return;
    }
    image_ =
        XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(width_),
                  static_cast<unsigned>(height_), AllPlanes, ZPixmap);
    if (image_ == nullptr) {
        return;
    }
    // The background is the most common pixel value; on a tie, max_element keeps the first, which
    // is the lowest value since the map is ordered.
    std::map<unsigned long, int> counts;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            ++counts[Pixel(x, y)];
        }
    }
    background_ = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                  })->first;
}

ScreenArea::~ScreenArea() {
    if (image_ != nullptr) {
        XDestroyImage(image_);
    }
}

// Only the low 24 bits, the three 8-bit channels, are kept.
unsigned long ScreenArea::Pixel(int x, int y) const {
    return XGetPixel(image_, x, y) & 0xFFFFFFUL;
}

bool ScreenArea::StandsOut(int x, int y, int difference) const {
    const unsigned long pixel = Pixel(x, y);
    for (const int shift : {0, 8, 16}) {
        // A pixel stands out if any one channel differs from the background's by difference or
        // more.
        if (std::abs(Channel(pixel, shift) - Channel(background_, shift)) >= difference) {
            return true;
        }
    }
    return false;
}

std::vector<bool> ScreenArea::Lettering(int difference, bool rows) const {
    if (image_ == nullptr) {
        return {};
    }
    // A line crosses nine tenths of the area or more.
    const auto isLine = [&](int count, int length) { return count * 10 >= length * 9; };
    std::vector<bool> lineRow(static_cast<std::size_t>(height_), false);
    std::vector<bool> lineColumn(static_cast<std::size_t>(width_), false);
    for (int y = 0; y < height_; ++y) {
        int count = 0;
        for (int x = 0; x < width_; ++x) {
            count += StandsOut(x, y, difference) ? 1 : 0;
        }
        lineRow[static_cast<std::size_t>(y)] = isLine(count, width_);
    }
    for (int x = 0; x < width_; ++x) {
        int count = 0;
        for (int y = 0; y < height_; ++y) {
            count += StandsOut(x, y, difference) ? 1 : 0;
        }
        lineColumn[static_cast<std::size_t>(x)] = isLine(count, height_);
    }
    std::vector<bool> marked(static_cast<std::size_t>(rows ? height_ : width_), false);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Pixels on a line row or a line column are skipped, so a border does not mark every
            // row or column it crosses.
            if (lineRow[static_cast<std::size_t>(y)] || lineColumn[static_cast<std::size_t>(x)] ||
                !StandsOut(x, y, difference)) {
                continue;
            }
            marked[static_cast<std::size_t>(rows ? y : x)] = true;
        }
    }
    return marked;
}

bool ScreenArea::Save(const char* path) const {
    if (image_ == nullptr) {
        return false;
    }
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    // A binary PPM header, giving the magic P6, the width and height and a maximum of 255,
    // followed by three bytes for each pixel.
    std::fprintf(out, "P6\n%d %d\n255\n", width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const unsigned long pixel = Pixel(x, y);
            // Red, green and blue in that order, taken from shifts 16, 8 and 0.
            const unsigned char rgb[3] = {static_cast<unsigned char>(Channel(pixel, 16)),
                                          static_cast<unsigned char>(Channel(pixel, 8)),
                                          static_cast<unsigned char>(Channel(pixel, 0))};
            std::fwrite(rgb, 1, 3, out);
        }
    }
    // fclose's result is returned, so a failure on the final flush is reported too.
    return std::fclose(out) == 0;
}

}  // namespace grb::monkey
