// PlaceWindow: puts a window above or below all others, shown and not activated.
#include "WindowPlacement.h"

#include <algorithm>

#include <QWidget>
#include <QWindow>

namespace grb {

void PlaceWindow(QWidget* window, ZPlace zPlace) {
    if (window == nullptr) {
        return;
    }
    const bool topmost = zPlace == HWND_TOPMOST;
    if (!window->isVisible()) {
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    } else if (QWindow* native = window->windowHandle()) {
        // Set on the native window, the hint changes the stacking state in place; set on the
        // widget it would re-create the window, and hide a modal one, ending its loop.
        native->setFlag(Qt::WindowStaysOnTopHint, topmost);
    }
    if (topmost) {
        window->raise();
    } else {
        window->lower();
    }
}

QPoint OpeningPlace(std::optional<QPoint> kept, int copy, QSize size, const QList<QRect>& screens) {
    // A strip along the window's top this wide on a screen is enough to drag the window by.
    constexpr int kGrip = 100;
    constexpr int kGripHeight = 16;
    QPoint place(0, 0);
    if (kept) {
        const QRect top(*kept, QSize(size.width(), kGripHeight));
        for (const QRect& screen : screens) {
            const QRect seen = top & screen;
            if (seen.width() >= std::min(kGrip, size.width()) && seen.height() == kGripHeight) {
                place = *kept;
                break;
            }
        }
    }
    return place + QPoint(kCopyStep, kCopyStep) * std::max(0, copy);
}

}  // namespace grb
