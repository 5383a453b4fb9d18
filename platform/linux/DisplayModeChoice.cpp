// The display mode layer on Linux: RandR where the program shows on an X server.
#include <QGuiApplication>
#include <cstdlib>

#include "DisplayMode.h"
#include "DisplayModeX11.h"

namespace grb {
namespace {

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt's platform says whether the program shows on an X server; before Qt starts, the
// environment does (a Wayland session's $DISPLAY is XWayland, which cannot switch modes).
bool OnX11() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        return QGuiApplication::platformName() == QLatin1String("xcb");
    }
    return HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY");
}

}  // namespace

std::unique_ptr<DisplayModeLayer> MakeDisplayModeLayer() {
    if (OnX11()) {
        if (auto layer = OpenX11DisplayModeLayer(nullptr)) {
            return layer;
        }
    }
    return MakeScreenOnlyLayer();
}

}  // namespace grb
