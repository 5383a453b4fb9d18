// An empty caption on the window system, where it allows one.
#include "WindowCaption.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib's macros (None, Bool, Status) must come after Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace grb {

void ClearWindowCaption(QWidget* window) {
    if (window == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) {
        return;
    }
    // Qt's own connection: these requests come after the title Qt has just sent.
    const auto id = static_cast<Window>(window->winId());
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const unsigned char nothing[] = "";
    XChangeProperty(display, id, netName, utf8, 8, PropModeReplace, nothing, 0);
    XChangeProperty(display, id, XA_WM_NAME, XA_STRING, 8, PropModeReplace, nothing, 0);
    XFlush(display);
}

}  // namespace grb
