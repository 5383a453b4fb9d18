// The display mode on an X server, over Xlib and RandR.
#include "DisplayModeX11.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace grb {
namespace {

template <auto Free>
struct XFreer {
    template <typename T>
    void operator()(T* pointer) const {
        Free(pointer);
    }
};
using ScreenResources = std::unique_ptr<XRRScreenResources, XFreer<XRRFreeScreenResources>>;
using OutputInfo = std::unique_ptr<XRROutputInfo, XFreer<XRRFreeOutputInfo>>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, XFreer<XRRFreeCrtcInfo>>;
using PixmapFormats = std::unique_ptr<XPixmapFormatValues, XFreer<XFree>>;

// Xlib's default error handler ends the program. While a trap lives, errors on its connection are
// noted instead (a refused request is an answer, not a fault); errors on other connections go on
// to the handler that was there before. Traps do not nest.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        trapped_ = display_;
        failed_ = false;
        previous_ = XSetErrorHandler(&Note);
    }
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
        trapped_ = nullptr;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Whether a request made so far was refused.
    bool Failed() const {
        XSync(display_, False);
        return failed_;
    }

private:
    static int Note(Display* display, XErrorEvent* event) {
        if (display == trapped_) {
            failed_ = true;
            return 0;
        }
        return previous_ != nullptr ? previous_(display, event) : 0;
    }

    static inline Display* trapped_ = nullptr;
    static inline bool failed_ = false;
    static inline XErrorHandler previous_ = nullptr;
    Display* display_;
};

// No other client changes the screen between our reading it and our changing it.
class ServerGrab {
public:
    explicit ServerGrab(Display* display) : display_(display) { XGrabServer(display_); }
    ~ServerGrab() {
        XUngrabServer(display_);
        XFlush(display_);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    Display* display_;
};

// Modes whose refresh rates differ by less than this count as the same rate (59.94 is not 60).
constexpr double kSameRate = 0.005;

double RefreshRate(const XRRModeInfo& mode) {
    double lines = mode.vTotal;
    if ((mode.modeFlags & RR_DoubleScan) != 0) {
        lines *= 2;
    }
    if ((mode.modeFlags & RR_Interlace) != 0) {
        lines /= 2;
    }
    if (mode.hTotal == 0 || lines <= 0) {
        return 0.0;
    }
    return static_cast<double>(mode.dotClock) / (mode.hTotal * lines);
}

const XRRModeInfo* FindModeInfo(const XRRScreenResources& resources, RRMode id) {
    for (int i = 0; i < resources.nmode; ++i) {
        if (resources.modes[i].id == id) {
            return &resources.modes[i];
        }
    }
    return nullptr;
}

std::int32_t BitsPerPixelOfDepth(Display* display, int depth) {
    int count = 0;
    const PixmapFormats formats(XListPixmapFormats(display, &count));
    for (int i = 0; formats && i < count; ++i) {
        if (formats.get()[i].depth == depth) {
            return formats.get()[i].bits_per_pixel;
        }
    }
    return depth;
}

class X11Layer final : public DisplayModeLayer {
public:
    explicit X11Layer(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
        const ErrorTrap trap(display_);
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        if (XRRQueryExtension(display_, &eventBase, &errorBase) &&
            XRRQueryVersion(display_, &major, &minor)) {
            randr12_ = major > 1 || (major == 1 && minor >= 2);
            randr13_ = major > 1 || (major == 1 && minor >= 3);
        }
        // XWayland shows its clients on a Wayland desktop, whose mode is the compositor's: its
        // RandR only pretends to switch. There the layer reads the screen and switches nothing.
        int opcode = 0;
        if (XQueryExtension(display_, "XWAYLAND", &opcode, &eventBase, &errorBase)) {
            randr12_ = false;
            randr13_ = false;
        }
        bitsPerPixel_ =
            BitsPerPixelOfDepth(display_, DefaultDepth(display_, DefaultScreen(display_)));
    }
    ~X11Layer() override { XCloseDisplay(display_); }
    X11Layer(const X11Layer&) = delete;
    X11Layer& operator=(const X11Layer&) = delete;

    DisplayModeValue Current() override {
        const ErrorTrap trap(display_);
        DisplayModeValue value{0, 0, bitsPerPixel_};
        if (const auto head = FindHead()) {
            value.width = static_cast<std::int32_t>(head->crtcInfo->width);
            value.height = static_cast<std::int32_t>(head->crtcInfo->height);
        } else {
            std::tie(value.width, value.height) = ScreenSize();
        }
        return value;
    }

    bool Switch(const DisplayModeValue& mode) override {
        if (mode.width <= 0 || mode.height <= 0) {
            return false;
        }
        const ErrorTrap trap(display_);
        {
            // The server is held only for a switch that can be made.
            const auto head = FindHead();
            if (!head) {
                return ScreenSize() == std::pair{mode.width, mode.height};
            }
            if (RunsIn(*head, mode)) {
                return true;
            }
            if (!CanSwitch(*head, mode)) {
                return false;
            }
        }
        {
            const ServerGrab grab(display_);
            const auto head = FindHead();
            if (!head || !CanSwitch(*head, mode)) {
                return head && RunsIn(*head, mode);
            }
            if (!SwitchOnly(*head, mode, trap)) {
                return false;
            }
        }
        const auto after = FindHead();
        return after && RunsIn(*after, mode) && !trap.Failed();
    }

    bool Offers(const DisplayModeValue& mode) override {
        if (mode.width <= 0 || mode.height <= 0) {
            return false;
        }
        const ErrorTrap trap(display_);
        const auto head = FindHead();
        return head && !RunsIn(*head, mode) && CanSwitch(*head, mode);
    }

private:
    // The output the program's picture is on, its CRTC, and the screen resources they came from.
    struct Head {
        ScreenResources resources;
        OutputInfo outputInfo;
        RRCrtc crtc = None;
        CrtcInfo crtcInfo;
    };

    std::optional<Head> FindHead() const {
        if (!randr12_) {
            return std::nullopt;
        }
        Head head;
        head.resources.reset(randr13_ ? XRRGetScreenResourcesCurrent(display_, root_)
                                      : XRRGetScreenResources(display_, root_));
        if (!head.resources) {
            return std::nullopt;
        }
        const auto take = [&](RROutput output) {
            OutputInfo info(XRRGetOutputInfo(display_, head.resources.get(), output));
            if (!info || info->connection != RR_Connected || info->crtc == None) {
                return false;
            }
            CrtcInfo crtc(XRRGetCrtcInfo(display_, head.resources.get(), info->crtc));
            if (!crtc || crtc->mode == None) {
                return false;
            }
            head.crtc = info->crtc;
            head.outputInfo = std::move(info);
            head.crtcInfo = std::move(crtc);
            return true;
        };
        if (randr13_) {
            const RROutput primary = XRRGetOutputPrimary(display_, root_);
            if (primary != None && take(primary)) {
                return head;
            }
        }
        for (int i = 0; i < head.resources->noutput; ++i) {
            if (take(head.resources->outputs[i])) {
                return head;
            }
        }
        return std::nullopt;
    }

    static bool RunsIn(const Head& head, const DisplayModeValue& mode) {
        return static_cast<std::int32_t>(head.crtcInfo->width) == mode.width &&
               static_cast<std::int32_t>(head.crtcInfo->height) == mode.height;
    }

    int ActiveCrtcs(XRRScreenResources* resources) const {
        int active = 0;
        for (int i = 0; i < resources->ncrtc; ++i) {
            const CrtcInfo info(XRRGetCrtcInfo(display_, resources, resources->crtcs[i]));
            if (info && info->mode != None) {
                ++active;
            }
        }
        return active;
    }

    // The output's mode of that size (as the screen shows it, turned with the CRTC): one at the
    // present refresh rate if there is one, else the fastest.
    static RRMode PickMode(const Head& head, std::int32_t width, std::int32_t height) {
        const bool turned = (head.crtcInfo->rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0;
        const auto modeWidth = static_cast<unsigned>(turned ? height : width);
        const auto modeHeight = static_cast<unsigned>(turned ? width : height);
        const XRRModeInfo* now = FindModeInfo(*head.resources, head.crtcInfo->mode);
        const double nowRate = now != nullptr ? RefreshRate(*now) : 0.0;
        const XRRModeInfo* fastest = nullptr;
        for (int i = 0; i < head.outputInfo->nmode; ++i) {
            const XRRModeInfo* info = FindModeInfo(*head.resources, head.outputInfo->modes[i]);
            if (info == nullptr || info->width != modeWidth || info->height != modeHeight) {
                continue;
            }
            if (std::abs(RefreshRate(*info) - nowRate) < kSameRate) {
                return info->id;
            }
            if (fastest == nullptr || RefreshRate(*info) > RefreshRate(*fastest)) {
                fastest = info;
            }
        }
        return fastest != nullptr ? fastest->id : None;
    }

    // One monitor whose output offers a mode of that size, which the screen may take.
    bool CanSwitch(const Head& head, const DisplayModeValue& mode) const {
        if (ActiveCrtcs(head.resources.get()) != 1) {
            return false;  // several monitors: their layout is the user's, left alone
        }
        int minWidth = 0;
        int minHeight = 0;
        int maxWidth = 0;
        int maxHeight = 0;
        return PickMode(head, mode.width, mode.height) != None &&
               XRRGetScreenSizeRange(display_, root_, &minWidth, &minHeight, &maxWidth,
                                     &maxHeight) &&
               mode.width >= minWidth && mode.width <= maxWidth && mode.height >= minHeight &&
               mode.height <= maxHeight;
    }

    // The one CRTC shows the mode at the top left corner and the screen takes the mode's size. A
    // CRTC must fit the screen: a larger screen comes first, a smaller one after. CanSwitch holds.
    bool SwitchOnly(const Head& head, const DisplayModeValue& mode, const ErrorTrap& trap) {
        const RRMode wanted = PickMode(head, mode.width, mode.height);
        const std::pair screen = ScreenSize();
        const std::pair span{std::max(screen.first, mode.width),
                             std::max(screen.second, mode.height)};
        if (span != screen && (!SetScreenSize(span) || trap.Failed())) {
            SetScreenSize(screen);
            return false;
        }
        const Status status = XRRSetCrtcConfig(display_, head.resources.get(), head.crtc,
                                               CurrentTime, 0, 0, wanted, head.crtcInfo->rotation,
                                               head.crtcInfo->outputs, head.crtcInfo->noutput);
        if (status != RRSetConfigSuccess || trap.Failed()) {
            if (span != screen) {
                SetScreenSize(screen);
            }
            return false;
        }
        if (span != std::pair{mode.width, mode.height}) {
            SetScreenSize({mode.width, mode.height});
        }
        return true;
    }

    // The root window's size now (Xlib's DisplayWidth is the size at connection time).
    std::pair<std::int32_t, std::int32_t> ScreenSize() const {
        Window root = None;
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        if (!XGetGeometry(display_, root_, &root, &x, &y, &width, &height, &border, &depth)) {
            return {0, 0};
        }
        return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    }

    // Keeps the screen's dots per millimetre, as xrandr does.
    bool SetScreenSize(std::pair<std::int32_t, std::int32_t> size) {
        const int screen = DefaultScreen(display_);
        const auto millimetres = [](int pixels, int knownPixels, int knownMillimetres) {
            const double perPixel = knownPixels > 0 && knownMillimetres > 0
                                        ? static_cast<double>(knownMillimetres) / knownPixels
                                        : 25.4 / 96.0;
            return static_cast<int>(std::lround(pixels * perPixel));
        };
        XRRSetScreenSize(display_, root_, size.first, size.second,
                         millimetres(size.first, DisplayWidth(display_, screen),
                                     DisplayWidthMM(display_, screen)),
                         millimetres(size.second, DisplayHeight(display_, screen),
                                     DisplayHeightMM(display_, screen)));
        return ScreenSize() == size;
    }

    Display* display_;
    Window root_;
    bool randr12_ = false;  // CRTCs and outputs
    bool randr13_ = false;  // the primary output, and reading the resources without probing
    std::int32_t bitsPerPixel_ = 0;
};

}  // namespace

std::unique_ptr<DisplayModeLayer> OpenX11DisplayModeLayer(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) {
        return nullptr;
    }
    return std::make_unique<X11Layer>(display);
}

}  // namespace grb
