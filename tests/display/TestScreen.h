// The test's own view of the X server's screen, and modes added to its output for a test.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <string>
#include <utility>
#include <vector>

namespace grb::test {

// Xvfb offers one mode, its screen's size; a test adds the modes it switches to. On leaving,
// the screen goes back to the mode it had and the added modes are removed.
class TestScreen {
public:
    TestScreen() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            return;
        }
        XSetErrorHandler(&IgnoreError);
        root_ = DefaultRootWindow(display_);
        Resources resources(display_, root_);
        for (int i = 0; resources.get() != nullptr && i < resources.get()->noutput; ++i) {
            XRROutputInfo* info =
                XRRGetOutputInfo(display_, resources.get(), resources.get()->outputs[i]);
            if (info->crtc != None) {
                output_ = resources.get()->outputs[i];
                crtc_ = info->crtc;
            }
            XRRFreeOutputInfo(info);
        }
        initialMode_ = CrtcMode();
        initialSize_ = Size();
    }
    ~TestScreen() {
        if (display_ == nullptr) {
            return;
        }
        if (CrtcMode() != initialMode_) {
            // The screen's own size first: the larger mode must fit it.
            XRRSetScreenSize(display_, root_, initialSize_.first, initialSize_.second,
                             DisplayWidthMM(display_, 0), DisplayHeightMM(display_, 0));
            Resources resources(display_, root_);
            RROutput output = output_;
            XRRSetCrtcConfig(display_, resources.get(), crtc_, CurrentTime, 0, 0, initialMode_,
                             RR_Rotate_0, &output, 1);
        }
        for (const RRMode mode : added_) {
            XRRDeleteOutputMode(display_, output_, mode);
            XRRDestroyMode(display_, mode);
        }
        XCloseDisplay(display_);
    }
    TestScreen(const TestScreen&) = delete;
    TestScreen& operator=(const TestScreen&) = delete;

    bool Open() const { return display_ != nullptr && crtc_ != None; }

    // The root window's size now.
    std::pair<int, int> Size() {
        Window root = None;
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        XGetGeometry(display_, root_, &root, &x, &y, &width, &height, &border, &depth);
        return {static_cast<int>(width), static_cast<int>(height)};
    }

    RRMode CrtcMode() {
        Resources resources(display_, root_);
        XRRCrtcInfo* info = XRRGetCrtcInfo(display_, resources.get(), crtc_);
        const RRMode mode = info != nullptr ? info->mode : None;
        XRRFreeCrtcInfo(info);
        return mode;
    }

    RRMode InitialMode() const { return initialMode_; }
    std::pair<int, int> InitialSize() const { return initialSize_; }

    // Offers the output a mode of that size and refresh rate.
    RRMode AddMode(int width, int height, int refresh) {
        std::string name = std::to_string(width) + "x" + std::to_string(height) + "@" +
                           std::to_string(refresh) + "-test";
        XRRModeInfo info{};
        info.width = static_cast<unsigned>(width);
        info.height = static_cast<unsigned>(height);
        info.hTotal = info.width + 160;
        info.hSyncStart = info.width + 16;
        info.hSyncEnd = info.width + 112;
        info.vTotal = info.height + 45;
        info.vSyncStart = info.height + 10;
        info.vSyncEnd = info.height + 12;
        info.dotClock = static_cast<unsigned long>(refresh) * info.hTotal * info.vTotal;
        info.name = name.data();
        info.nameLength = static_cast<unsigned>(name.size());
        const RRMode mode = XRRCreateMode(display_, root_, &info);
        XRRAddOutputMode(display_, output_, mode);
        XSync(display_, False);
        added_.push_back(mode);
        return mode;
    }

private:
    class Resources {
    public:
        Resources(Display* display, Window root)
            : resources_(XRRGetScreenResourcesCurrent(display, root)) {}
        ~Resources() {
            if (resources_ != nullptr) {
                XRRFreeScreenResources(resources_);
            }
        }
        Resources(const Resources&) = delete;
        Resources& operator=(const Resources&) = delete;
        XRRScreenResources* get() const { return resources_; }

    private:
        XRRScreenResources* resources_;
    };

    static int IgnoreError(Display*, XErrorEvent*) { return 0; }

    Display* display_;
    Window root_ = None;
    RROutput output_ = None;
    RRCrtc crtc_ = None;
    RRMode initialMode_ = None;
    std::pair<int, int> initialSize_;
    std::vector<RRMode> added_;
};

}  // namespace grb::test
