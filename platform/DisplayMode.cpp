// The display mode: the layer the program uses and the game's two routines over it.
#include "DisplayMode.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <utility>

#include "DisplayModeGuard.h"

namespace grb {
namespace {

// Where the mode cannot be switched (Wayland, no X server, no display at all): reports the
// primary screen as Qt sees it, in device pixels, and never switches.
class ScreenOnlyLayer final : public DisplayModeLayer {
public:
    DisplayModeValue Current() override {
        const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        const QScreen* screen = app != nullptr ? QGuiApplication::primaryScreen() : nullptr;
        if (screen == nullptr) {
            return {};
        }
        const double ratio = screen->devicePixelRatio();
        return {static_cast<std::int32_t>(std::lround(screen->size().width() * ratio)),
                static_cast<std::int32_t>(std::lround(screen->size().height() * ratio)),
                static_cast<std::int32_t>(screen->depth())};
    }
    // The display runs in the mode only if it already did; the depth is not asked for, as on X11.
    bool Switch(const DisplayModeValue& mode) override {
        const DisplayModeValue now = Current();
        return now.width == mode.width && now.height == mode.height;
    }
};

std::unique_ptr<DisplayModeLayer>& TheLayer() {
    static std::unique_ptr<DisplayModeLayer> layer;
    return layer;
}

}  // namespace

std::unique_ptr<DisplayModeLayer> MakeScreenOnlyLayer() {
    return std::make_unique<ScreenOnlyLayer>();
}

// nullptr goes back to the layer that never switches.
void SetDisplayModeLayer(std::unique_ptr<DisplayModeLayer> layer) {
    TheLayer() = std::move(layer);
}

DisplayModeLayer& CurrentDisplayModeLayer() {
    auto& layer = TheLayer();
    if (!layer) {
        layer = std::make_unique<ScreenOnlyLayer>();
    }
    return *layer;
}

void GetDisplayMode(std::int32_t& width, std::int32_t& height, std::int32_t& bitsPerPixel) {
    const DisplayModeValue mode = CurrentDisplayModeLayer().Current();
    width = mode.width;
    height = mode.height;
    bitsPerPixel = mode.bitsPerPixel;
}

void SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) {
    CurrentDisplayModeLayer().Switch({width, height, bitsPerPixel});
}

SavedDisplayMode& SavedMode() {
    static SavedDisplayMode saved;
    return saved;
}

bool EnterDisplayMode(const DisplayModeValue& mode) {
    SavedDisplayMode& saved = SavedMode();
    GetDisplayMode(saved.lngOldWidth, saved.lngOldHeight, saved.lngOldBitsPerPixel);
    DisplayModeLayer& layer = CurrentDisplayModeLayer();
    if (!layer.Offers(mode)) {
        return false;
    }
    GuardDisplayMode({saved.lngOldWidth, saved.lngOldHeight, saved.lngOldBitsPerPixel});
    if (!layer.Switch(mode)) {
        ReleaseDisplayModeGuard();
        return false;
    }
    return true;
}

void LeaveDisplayMode() {
    const SavedDisplayMode& saved = SavedMode();
    if (saved.lngOldWidth > 0 && saved.lngOldHeight > 0) {
        SetDisplayMode(saved.lngOldWidth, saved.lngOldHeight, saved.lngOldBitsPerPixel);
    }
    ReleaseDisplayModeGuard();
}

}  // namespace grb
