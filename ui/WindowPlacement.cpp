// PlaceWindow: puts a window above or below all others, shown and not activated.
#include "WindowPlacement.h"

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

}  // namespace grb
